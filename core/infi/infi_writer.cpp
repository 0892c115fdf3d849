/*
 * Collects descriptions of entries in the hash table and turns them into one package file.
 * AddEntry keeps names, flags and size, but of the bytes themselves only a pointer or a path,
 * which Write follows later. Write fixes one order of records, works out from it where the data of
 * each will lie, and then puts header, directory and data into a temporary file that is committed
 * last.
 */
#include "core/infi/infi_writer.h"

#include "core/infi/infi_archive.h"
#include "platform/base/regular_file.h"
#include "platform/base/temp_file.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Bits beyond a field's width are masked off, so a field cannot spill into its neighbour.
// Arguments 1, 5, 1, 2 give 1 | 10 | 256 | 1024 = 0x50B.
std::uint16_t FlagWord(int flag0, int flags1to3, int flag8, int flags9to11) {
    return static_cast<std::uint16_t>((flag0 & 1) | (flags1to3 & 7) << 1 | (flag8 & 1) << 8 |
                                      (flags9to11 & 7) << 9);
}

void AppendDirectoryEntry(std::vector<unsigned char>& out, const InFiWriterRecord& record,
                          std::uint32_t offset) {
    // The + 1 copies the terminating NUL, which is what separates the names in the directory.
    out.insert(out.end(), record.name.c_str(), record.name.c_str() + record.name.GetLength() + 1);
    const char* source = record.sourceName.c_str() ? record.sourceName.c_str() : "";
    out.insert(out.end(), source, source + std::strlen(source) + 1);
    unsigned char fixed[infi::kEntryFixedBytes];
    unsigned char* p = infi::Put16(fixed, record.flags);
    std::memcpy(p, record.block, infi::kBlockSize);
    p = infi::Put32(p + infi::kBlockSize, offset);
    infi::Put32(p, record.size);
    out.insert(out.end(), fixed, fixed + sizeof fixed);
}

// Copies exactly `size` bytes in blocks; `read` fills a block and says whether it could.
template <class ReadBlock>
bool CopyBlocks(std::FILE* out, std::uint32_t size, ReadBlock read) {
    unsigned char buffer[infi::kCopyBlock];
    for (std::uint32_t left = size; left > 0;) {
        // A size of 2500 goes out as blocks of 1024, 1024 and 452 bytes.
        unsigned n = left < infi::kCopyBlock ? left : infi::kCopyBlock;
        if (!read(buffer, n) || std::fwrite(buffer, 1, n, out) != n)
            return false;
        left -= n;
    }
    return true;
}

// The entry is looked up by name, not by sourceName. The local archive owns the stream and closes
// it on return. A record size larger than the source entry makes a Read fail and with it the whole
// copy; a smaller one copies only the first bytes.
bool CopyFromPackage(std::FILE* out, const InFiWriterRecord& record) {
    CInFiArchive source;
    if (!source.Open(record.sourcePath.c_str()))
        return false;
    InFiStream* stream = source.OpenEntry(record.name.c_str());
    if (!stream)
        return false;
    return CopyBlocks(out, record.size, [&](unsigned char* buffer, unsigned n) {
        return stream->Read(buffer, n) == static_cast<int>(n);
    });
}

bool CopyFromFile(std::FILE* out, const InFiWriterRecord& record) {
    // Only a regular file, opened without waiting; its entry is never more than 32 bits of bytes.
    infi::FileHandle source(
        plat::RegularFile::Open(record.sourcePath.c_str(), std::uint64_t{0xFFFFFFFF}).ReleaseToStream());
    if (!source)
        return false;
    return CopyBlocks(out, record.size, [&](unsigned char* buffer, unsigned n) {
        return std::fread(buffer, 1, n, source.get()) == n;
    });
}

bool WriteData(std::FILE* out, const InFiWriterRecord& record) {
    // Memory wins: with data set, sourcePath and fromPackage are not looked at.
    if (record.data)
        return std::fwrite(record.data, 1, record.size, out) == record.size;
    return record.fromPackage ? CopyFromPackage(out, record) : CopyFromFile(out, record);
}

} // namespace

int CInFiWriter::AddEntry(int fromPackage, const char* sourcePath, const char* name, const char* sourceName,
                          int flag0, int flags1to3, int flag8, int flags9to11, const void* block,
                          unsigned size, const void* data) {
    bool hasSource = data || (sourcePath && *sourcePath);
    if (!name || !*name || !hasSource || size == 0)
        return 0;
    InFiWriterRecord record;
    record.fromPackage = fromPackage;
    if (!record.sourcePath.Assign(sourcePath ? sourcePath : "") || !record.name.Assign(name) ||
        !record.sourceName.Assign(sourceName ? sourceName : ""))
        return 0;
    record.flags = FlagWord(flag0, flags1to3, flag8, flags9to11);
    // Without a block the record keeps the zeros it was initialised with.
    if (block)
        std::memcpy(record.block, block, infi::kBlockSize);
    record.size = size;
    record.data = data;
    // The header counts entries in 16 bits: refuse a new one rather than write a wrong count.
    if (!Find(name) && added_ >= static_cast<int>(infi::kMaxEntries))
        return 0;
    // Only a record that Insert kept is counted, so a repeated name uses up none of the 65535
    // places.
    if (Insert(name, std::move(record)))
        ++added_;
    return 1;
}

int CInFiWriter::Write(const char* path) {
    // These point into the table's own items, so the table must not be cleared or given new
    // buckets before Write returns.
    std::vector<InFiWriterRecord*> records;
    ForEach([&](const char*, InFiWriterRecord& record) { records.push_back(&record); });
    if (!path || GetBucketCount() <= 0 || records.empty() || records.size() > infi::kMaxEntries)
        return 0;

    unsigned char header[infi::kDirectoryStart];
    std::memcpy(header, infi::kMagic, 4);
    // Each Put call returns the position behind what it wrote, so the innermost runs first: header
    // length at bytes 4 and 5, bucket count at 6 to 9, entry count at 10 and 11.
    infi::Put16(infi::Put32(infi::Put16(header + 4, infi::kHeaderLength),
                            static_cast<std::uint32_t>(GetBucketCount())),
                static_cast<std::uint16_t>(records.size()));

    // The data starts behind the whole directory, so its length is summed before any offset is
    // given out. It must match what AppendDirectoryEntry emits: a single entry "a.txt" with an
    // empty source name takes 5 + 0 + 2 + 42 = 49 bytes, and its data starts at 12 + 49 = 61.
    std::uint64_t offset = infi::kDirectoryStart;
    for (const InFiWriterRecord* record : records)
        offset +=
            record->name.GetLength() + std::strlen(record->sourceName.c_str()) + 2 + infi::kEntryFixedBytes;
    std::vector<unsigned char> directory;
    for (const InFiWriterRecord* record : records) {
        // Offsets are 32 bits in the directory; a package that would need more is not written.
        if (offset > UINT32_MAX)
            return 0;
        AppendDirectoryEntry(directory, *record, static_cast<std::uint32_t>(offset));
        offset += record->size;
    }

    plat::TempFile temp(path);
    std::FILE* out = temp.File();
    if (!out || std::fwrite(header, 1, sizeof header, out) != sizeof header ||
        std::fwrite(directory.data(), 1, directory.size(), out) != directory.size())
        return 0;
    // Same order as the directory, and exactly record->size bytes each, or the offsets already
    // written would point at the wrong data.
    for (const InFiWriterRecord* record : records) {
        if (!WriteData(out, *record))
            return 0;
    }
    return temp.Commit() ? 1 : 0;
}
