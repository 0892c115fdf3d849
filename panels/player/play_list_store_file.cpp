#include "panels/player/play_list_store_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/regular_file.h"

std::optional<StoredFileIdentity> StoredFileIdentity::Of(const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_size < 0) {
        return std::nullopt;
    }
    return StoredFileIdentity{info.st_dev, info.st_ino, static_cast<std::uint64_t>(info.st_size),
                              info.st_mtim};
}

bool StoredFileIdentity::operator==(const StoredFileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<StoredFileIdentity> StoredFileIdentityAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return StoredFileIdentity::Of(info);
}

plat::Descriptor OpenOwnFileToAppend(const std::string& target, const StoredFileIdentity& own) {
    // O_PATH opens no file for reading or writing: a FIFO does not block and a device is not opened.
    const plat::Descriptor look(::open(target.c_str(), O_PATH | O_CLOEXEC));
    struct stat info {};
    if (look.Get() < 0 || ::fstat(look.Get(), &info) != 0) {
        return plat::Descriptor();
    }
    if (StoredFileIdentity::Of(info) != own) {
        errno = 0;
        return plat::Descriptor();
    }
    // The link under /proc leads to the inode just looked at, whatever took the name since.
    const std::string self = "/proc/self/fd/" + std::to_string(look.Get());
    const int fd = ::open(self.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat opened {};
    // Another program may have written to it between the look and the open.
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || StoredFileIdentity::Of(opened) != own)) {
        ::close(fd);
        errno = 0;
        return plat::Descriptor();
    }
    return plat::Descriptor(fd);
}

bool MayReplaceStoredFile(const std::string& path, const std::string& target, std::uint64_t cap,
                          const std::optional<StoredFileIdentity>& own) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT;
    }
    const std::optional<StoredFileIdentity> there = StoredFileIdentityAt(target);
    if (there && own && *there == *own) {
        return true;
    }
    // As the other settings writers do: what could not be read back is never written over.
    return plat::RegularFile::Open(target, cap).IsOpen();
}
