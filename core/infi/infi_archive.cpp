#include "core/infi/infi_archive.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_set>
#include <vector>

#include "platform/base/regular_file.h"

namespace {

// Packages are named by users too (preset files and lists on the command line, dropped or in a
// list): opened without waiting and only as regular files, so that a FIFO or a device never holds
// the reader. The cap is what the directory's 32-bit offsets and sizes can reach.
constexpr std::uint64_t kPackageFileCap = std::uint64_t{2} << 32;

infi::FileHandle OpenPackageFile(const char* path) {
    return infi::FileHandle(plat::RegularFile::Open(path, kPackageFileCap).ReleaseToStream());
}

struct Header {
    std::uint32_t bucketCount = 0;
    std::uint16_t entryCount = 0;
};

bool ReadExact(std::FILE* file, void* buffer, std::size_t n) {
    return std::fread(buffer, 1, n, file) == n;
}

// A name is read a byte at a time up to its NUL; a file that ends first, or a name longer than a
// CShortString holds, fails.
bool ReadName(std::FILE* file, std::string& scratch, CShortString& name) {
    scratch.clear();
    for (;;) {
        int c = std::getc(file);
        if (c == EOF)
            return false;
        if (c == 0)
            break;
        if (scratch.size() >= CShortString::kMaxLength)
            return false;
        scratch.push_back(static_cast<char>(c));
    }
    return name.Assign(scratch.c_str());
}

bool ReadHeader(std::FILE* file, std::uint64_t fileLength, Header& header) {
    unsigned char bytes[infi::kDirectoryStart];
    if (!ReadExact(file, bytes, 4) || std::memcmp(bytes, infi::kMagic, 4) != 0)
        return false;
    if (!ReadExact(file, bytes + 4, 2) || infi::Get16(bytes + 4) != infi::kHeaderLength)
        return false;
    if (!ReadExact(file, bytes + 6, infi::kHeaderLength - 2))
        return false;
    header.bucketCount = infi::Get32(bytes + 6);
    header.entryCount = infi::Get16(bytes + 10);
    if (header.bucketCount == 0 || header.bucketCount > infi::kMaxBuckets || header.entryCount == 0)
        return false;
    // Every directory entry takes at least its two NULs and the fixed bytes.
    std::uint64_t smallest =
        infi::kDirectoryStart + std::uint64_t{header.entryCount} * (2 + infi::kEntryFixedBytes);
    return smallest <= fileLength;
}

bool ReadEntry(std::FILE* file, std::uint64_t fileLength, std::string& scratch, InFiEntry& entry) {
    unsigned char fixed[infi::kEntryFixedBytes];
    if (!ReadName(file, scratch, entry.name) || !ReadName(file, scratch, entry.sourceName) ||
        !ReadExact(file, fixed, sizeof fixed))
        return false;
    entry.flags = infi::Get16(fixed);
    std::memcpy(entry.block, fixed + 2, infi::kBlockSize);
    entry.dataOffset = infi::Get32(fixed + 2 + infi::kBlockSize);
    entry.dataSize = infi::Get32(fixed + 2 + infi::kBlockSize + 4);
    // Entries of no size are dropped anyway; the others must lie inside the file.
    return entry.dataSize == 0 || std::uint64_t{entry.dataOffset} + entry.dataSize <= fileLength;
}

// The whole directory, read before anything is built from it so that a damaged file costs nothing.
bool ReadDirectory(const char* path, Header& header, std::vector<InFiEntry>& entries) {
    infi::FileHandle file(OpenPackageFile(path));
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0)
        return false;
    off_t length = ftello(file.get());
    if (length < 0 || fseeko(file.get(), 0, SEEK_SET) != 0)
        return false;
    std::uint64_t fileLength = static_cast<std::uint64_t>(length);
    if (!ReadHeader(file.get(), fileLength, header))
        return false;
    entries.resize(header.entryCount);
    std::string scratch;
    for (InFiEntry& entry : entries) {
        if (!ReadEntry(file.get(), fileLength, scratch, entry))
            return false;
    }
    return true;
}

// Whether an entry takes part in the index: of several with one name only the first does, and one
// without bytes or without a name never does.
std::vector<bool> IndexedEntries(const std::vector<InFiEntry>& entries) {
    std::vector<bool> indexed(entries.size(), false);
    std::unordered_set<std::string_view> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const InFiEntry& entry = entries[i];
        if (entry.dataSize != 0 && entry.name.GetLength() != 0)
            indexed[i] = names.insert(std::string_view(entry.name.c_str(), entry.name.GetLength())).second;
    }
    return indexed;
}

// The writer lays every entry's bytes behind the one before. Entries that share bytes would let a
// small file stand for many large ones (each read of an entry is a copy of its own), so a package
// whose indexed entries overlap is damaged.
bool EntriesOverlap(const std::vector<InFiEntry>& entries, const std::vector<bool>& indexed) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (indexed[i])
            ranges.emplace_back(entries[i].dataOffset,
                                std::uint64_t{entries[i].dataOffset} + entries[i].dataSize);
    }
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].first < ranges[i - 1].second)
            return true;
    }
    return false;
}

} // namespace

int CInFiArchive::Open(const char* path) {
    if (!path)
        return 0;
    Close();
    Header header;
    std::vector<InFiEntry> entries;
    if (!ReadDirectory(path, header, entries))
        return 0;
    const std::vector<bool> indexed = IndexedEntries(entries);
    if (EntriesOverlap(entries, indexed) || !path_.Assign(path))
        return 0;
    SetBucketCount(static_cast<int>(header.bucketCount));
    openStreams_.Clear();
    openStreams_.ReserveNodes(header.entryCount);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Of several entries with one name the first wins; the others are dropped silently. An empty
        // name is never indexed, whatever the bucket count.
        if (indexed[i])
            AddEntry(entries[i]);
    }
    isOpen_ = 1;
    return 1;
}

void CInFiArchive::Close() {
    path_.Assign("");
    isOpen_ = 0;
    openStreams_.Clear();
    Clear();
}

InFiStream* CInFiArchive::OpenEntry(const char* name) {
    if (!isOpen_)
        return nullptr;
    const InFiEntry* entry = FindEntry(name);
    if (!entry)
        return nullptr;
    infi::FileHandle file(OpenPackageFile(path_.c_str()));
    if (!file)
        return nullptr;
    std::unique_ptr<InFiStream> stream(new InFiStream(std::move(file), entry));
    if (stream->Seek(0, 0) != 1)
        return nullptr;
    InFiStream* handle = stream.get();
    openStreams_.Add(std::move(stream));
    return handle;
}

int CInFiArchive::CloseEntry(InFiStream* stream) {
    if (!stream)
        return 0;
    plat::CriticalSectionLock hold(openStreams_.GetLock());
    if (!openStreams_.Find([stream](const std::unique_ptr<InFiStream>& s) { return s.get() == stream; }))
        return 0;
    openStreams_.RemoveAtCursor();
    return 1;
}
