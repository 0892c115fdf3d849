#include "platform/base/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

RegularFile RegularFile::Open(std::string_view path, std::uint64_t cap) {
    RegularFile file;
    file.cap_ = cap;
    const std::string name(path);
    if (name.empty() || name.find('\0') != std::string::npos) {
        return file;
    }
    // Looked at before opening: opening some devices has effects of its own, and a FIFO must not be
    // opened at all when it can be avoided.
    struct stat before {};
    if (::stat(name.c_str(), &before) != 0) {
        return file;
    }
    if (!S_ISREG(before.st_mode)) {
        file.refusal_ = FileRefusal::NotRegular;
        return file;
    }
    // Non-blocking, because the name may be replaced by a FIFO between the look and the open; what
    // was opened is looked at again below.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return file;
    }
    file.fd_ = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        file.Close();
        file.refusal_ = FileRefusal::CannotOpen;
        return file;
    }
    if (!S_ISREG(info.st_mode)) {
        file.Close();
        file.refusal_ = FileRefusal::NotRegular;
        return file;
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > cap) {
        file.Close();
        file.refusal_ = FileRefusal::TooLarge;
        return file;
    }
    // A regular file never blocks; readers that use the stream expect ordinary reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    file.size_ = static_cast<std::uint64_t>(info.st_size);
    file.refusal_ = FileRefusal::None;
    return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), cap_(other.cap_), refusal_(other.refusal_) {
    other.fd_ = -1;
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        size_ = other.size_;
        cap_ = other.cap_;
        refusal_ = other.refusal_;
        other.fd_ = -1;
    }
    return *this;
}

RegularFile::~RegularFile() {
    Close();
}

void RegularFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::FILE* RegularFile::ReleaseToStream() {
    if (fd_ < 0) {
        return nullptr;
    }
    std::FILE* stream = ::fdopen(fd_, "rb");
    if (stream == nullptr) {
        Close();
        return nullptr;
    }
    fd_ = -1;
    return stream;
}

bool RegularFile::ReadAll(std::string& bytes) {
    bytes.clear();
    if (fd_ < 0) {
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(size_));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // A file that grows while it is read is held to the same cap as at the open.
        if (bytes.size() + static_cast<std::size_t>(got) > cap_) {
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    bytes.clear();
    refusal_ = FileRefusal::ReadFailed;
    return false;
}

bool ReadRegularFile(std::string_view path, std::uint64_t cap, std::string& bytes, FileRefusal* why) {
    bytes.clear();
    RegularFile file = RegularFile::Open(path, cap);
    const bool read = file.IsOpen() && file.ReadAll(bytes);
    if (why != nullptr) {
        *why = file.Refusal();
    }
    return read;
}

const char* RefusalText(FileRefusal refusal) {
    switch (refusal) {
    case FileRefusal::None:
        return "opened";
    case FileRefusal::CannotOpen:
        return "cannot be opened";
    case FileRefusal::NotRegular:
        return "not a regular file";
    case FileRefusal::TooLarge:
        return "too large";
    case FileRefusal::ReadFailed:
        return "cannot be read";
    }
    return "cannot be opened";
}

} // namespace plat
