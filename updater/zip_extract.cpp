/*
 * Unpacks a zip archive held in memory, using minizip with callbacks that read from a
 * MemoryArchive instead of a file. ExtractArchive walks the entries in order: it checks the name,
 * kind and announced size of each, opens the entry's folders one at a time from the root
 * descriptor, and has WriteEntry create the file there. A running total of written bytes is
 * carried across entries to enforce the cap. The first failure ends the run, and what was
 * extracted before it stays in the folder for the caller to deal with.
 */
#include "updater/zip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/debug.h"
#include "updater/unique_fd.h"

namespace updater {

namespace {

constexpr std::size_t kMaxNameBytes = 1024;
// "Version made by" host system of archives written on Unix, whose attributes carry a file mode.
constexpr uLong kHostUnix = 3;

// The archive is read from memory: the bytes that were verified are the bytes that are unpacked.
struct MemoryArchive {
    std::string_view bytes;
    ZPOS64_T position = 0;
};

// The stream handed back is the MemoryArchive itself, so nothing is allocated here and MemClose
// has nothing to free. Any mode but plain reading is refused, which is why MemWrite can be a stub.
voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) {
        return nullptr;
    }
    auto* archive = static_cast<MemoryArchive*>(opaque);
    archive->position = 0;
    return archive;
}

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    // MemSeek never moves the position past the end, so this subtraction cannot wrap. At the end
    // the read returns 0 bytes.
    const ZPOS64_T left = archive->bytes.size() - archive->position;
    const uLong n = static_cast<uLong>(size < left ? size : left);
    std::memcpy(buffer, archive->bytes.data() + archive->position, n);
    archive->position += n;
    return n;
}

uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) {
    return static_cast<MemoryArchive*>(stream)->position;
}

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    const ZPOS64_T size = archive->bytes.size();
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = archive->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = size;
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
        return -1;
    }
    // Written without base + offset, which could wrap. With 100 bytes and base 90, offset 10
    // passes (90 > 90 is false) and lands on the end; offset 11 fails (90 > 89). As offsets are
    // unsigned, a seek from the end only accepts 0.
    if (offset > size || base > size - offset) {
        return -1;
    }
    archive->position = base + offset;
    return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK MemError(voidpf, voidpf) {
    return 0;
}

struct UnzipCloser {
    void operator()(void* file) const { unzClose(static_cast<unzFile>(file)); }
};
using UnzipHandle = std::unique_ptr<void, UnzipCloser>;

// Opens (creating when missing) each folder of `parts` below `root`, never through a link.
UniqueFd OpenFolders(int root, const std::vector<std::string>& parts) {
    // Working on a duplicate leaves the caller's root descriptor open; with no parts, the
    // duplicate is the result.
    UniqueFd current(dup(root));
    for (const std::string& part : parts) {
        if (!current.Valid()) {
            break;
        }
        // An existing name is accepted here because several entries may share a folder. Whether it
        // really is a folder is settled by the open that follows, which fails on a link or a file.
        if (mkdirat(current.Get(), part.c_str(), 0700) != 0 && errno != EEXIST) {
            return UniqueFd();
        }
        current =
            UniqueFd(openat(current.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return current;
}

std::vector<std::string> SplitName(std::string_view name) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part); // empty for a folder entry
    return parts;
}

// Kinds an entry's attributes may give: plain file, folder, or something refused.
enum class EntryKind { File, Folder, Refused };

EntryKind KindOf(std::string_view name, const unz_file_info64& info) {
    // The name must not be empty; ExtractArchive calls this only after IsSafeEntryName has passed
    // it.
    const bool folderName = name.back() == '/' || name.back() == '\\';
    if ((info.version >> 8) == kHostUnix) {
        // Some tools store permissions without the file type; then the name decides.
        const mode_t mode = static_cast<mode_t>((info.external_fa >> 16) & 0xFFFF);
        if ((mode & S_IFMT) != 0) {
            // A folder mode without a trailing separator is refused, because the last component
            // would otherwise be taken for a file name. Links, devices and pipes fall to the
            // regular-file test below.
            if (S_ISDIR(mode)) {
                return folderName ? EntryKind::Folder : EntryKind::Refused;
            }
            if (!S_ISREG(mode)) {
                return EntryKind::Refused;
            }
        }
    }
    return folderName ? EntryKind::Folder : EntryKind::File;
}

// Writes the current entry to `name` below `folderFd`; adds the bytes written to `total`.
bool WriteEntry(unzFile zip, int folderFd, const std::string& name, std::uint64_t declared, std::uint64_t cap,
                std::uint64_t& total) {
    // O_EXCL makes a second entry of the same name fail instead of overwriting the first.
    UniqueFd out(openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.Valid()) {
        plat::DebugOut("updater: cannot create %s: %s\n", name.c_str(), std::strerror(errno));
        return false;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    std::uint64_t written = 0;
    bool ok = true;
    for (;;) {
        const int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n == 0) {
            break;
        }
        // A negative count is a read error: it adds nothing here, and the n < 0 test comes first
        // below so that it is never converted to a huge length for write. A short write also
        // counts as failure.
        written += n > 0 ? static_cast<std::uint64_t>(n) : 0;
        // More than the entry announced, or past the cap on all entries: stop reading at once.
        if (n < 0 || written > declared || total + written > cap ||
            write(out.Get(), buffer.data(), static_cast<std::size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    // Closing checks the entry's checksum once all of it was read.
    const int closed = unzCloseCurrentFile(zip);
    // Added only after the loop, because the cap test inside it already sums total and written.
    total += written;
    return ok && closed == UNZ_OK && written == declared && out.Close();
}

} // namespace

// SplitName does the splitting both here and in ExtractArchive, so the components checked are the
// ones later created.
bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name.find('\0') != std::string_view::npos) {
        return false;
    }
    const std::vector<std::string> parts = SplitName(name);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const bool last = i + 1 == parts.size();
        // Only a folder entry's trailing separator leaves an empty last part.
        if ((part.empty() && !(last && i > 0)) || part == "." || part == "..") {
            return false;
        }
        if (i == 0 && part.size() >= 2 && part[1] == ':') {
            return false; // a drive letter
        }
    }
    return true;
}

bool ExtractArchive(std::string_view archive, const std::string& folder, const ExtractLimits& limits,
                    const ExtractObserver& observer) {
    // Declared before the zip handle and so destroyed after it: closing the archive may still use
    // this object.
    MemoryArchive memory{archive};
    zlib_filefunc64_def io{};
    io.zopen64_file = &MemOpen;
    io.zread_file = &MemRead;
    io.zwrite_file = &MemWrite;
    io.ztell64_file = &MemTell;
    io.zseek64_file = &MemSeek;
    io.zclose_file = &MemClose;
    io.zerror_file = &MemError;
    io.opaque = &memory;
    // The file name is only a label, since MemOpen ignores it.
    const UnzipHandle zip(unzOpen2_64("update.zip", &io));
    if (!zip) {
        plat::DebugOut("updater: the archive cannot be opened\n");
        return false;
    }
    unzFile file = static_cast<unzFile>(zip.get());
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(file, &global) != UNZ_OK || global.number_entry > limits.maxEntries) {
        plat::DebugOut("updater: the archive has too many entries\n");
        return false;
    }
    if (observer.opened) {
        observer.opened(global.number_entry);
    }
    const UniqueFd root(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root.Valid()) {
        return false;
    }
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < global.number_entry; ++i) {
        // Opening the archive already stands on the first entry, so the first round must not
        // advance.
        if (i > 0 && unzGoToNextFile(file) != UNZ_OK) {
            return false;
        }
        unz_file_info64 info{};
        std::vector<char> rawName(kMaxNameBytes + 1, '\0');
        // The buffer holds the longest accepted name and a NUL. A longer name would arrive cut
        // off, so it is refused by its stored length before the view over the buffer is made.
        if (unzGetCurrentFileInfo64(file, &info, rawName.data(), static_cast<uLong>(rawName.size()), nullptr,
                                    0, nullptr, 0) != UNZ_OK ||
            info.size_filename > kMaxNameBytes) {
            return false;
        }
        // The stored length counts any NUL inside the name, which the check below refuses.
        const std::string_view name(rawName.data(), info.size_filename);
        const EntryKind kind = IsSafeEntryName(name) ? KindOf(name, info) : EntryKind::Refused;
        // The total never passes the cap after a successful entry, so the subtraction cannot wrap.
        // With a cap of 100 and 90 written, an entry announcing 11 is refused before anything of
        // it is created; WriteEntry checks the real bytes again.
        if (kind == EntryKind::Refused || info.uncompressed_size > limits.maxTotalBytes - total) {
            plat::DebugOut("updater: refusing archive entry %.*s\n", static_cast<int>(name.size()),
                           name.data());
            return false;
        }
        std::vector<std::string> parts = SplitName(name);
        const std::string leaf = parts.back();
        parts.pop_back();
        // This path is only for the observer; the files themselves are reached through
        // descriptors.
        if (observer.entry) {
            std::string path = folder;
            for (const std::string& part : parts) {
                path += "/" + part;
            }
            observer.entry(i, leaf.empty() ? path : path + "/" + leaf);
        }
        // For a folder entry this call does all the work: "a/b/" leaves the parts "a" and "b" and
        // an empty leaf, so both folders are made and no file is written. For a file it also
        // creates parent folders that have no entry of their own.
        const UniqueFd parent = OpenFolders(root.Get(), parts);
        if (!parent.Valid()) {
            return false;
        }
        if (kind == EntryKind::File &&
            !WriteEntry(file, parent.Get(), leaf, info.uncompressed_size, limits.maxTotalBytes, total)) {
            plat::DebugOut("updater: cannot extract %s\n", leaf.c_str());
            return false;
        }
    }
    return true;
}

} // namespace updater
