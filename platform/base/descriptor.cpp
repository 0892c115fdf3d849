/*
 * Closes an owned descriptor with its object and writes whole buffers. Both public writers hand a
 * shared loop a callable that makes one system call, and the loop repeats it on the remaining
 * bytes. An empty buffer succeeds without a call.
 */
#include "platform/base/descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace plat {

Descriptor::~Descriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

namespace {

// `write` is one of ::write at the descriptor's offset or ::pwrite at a given one, from `done` bytes on.
template <typename Write>
bool WriteEvery(std::string_view bytes, const Write& write) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(bytes.data() + done, bytes.size() - done, done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A zero return does not set errno, and retrying it might never end, so it is reported
            // as EIO.
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool WriteAll(int fd, std::string_view bytes) {
    return WriteEvery(
        bytes, [fd](const char* from, std::size_t size, std::size_t) { return ::write(fd, from, size); });
}

bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset) {
    // pwrite does not move the descriptor's offset, so the progress is added here: with offset 100
    // and 30 bytes written, the next call starts at 130.
    return WriteEvery(bytes, [fd, offset](const char* from, std::size_t size, std::size_t done) {
        return ::pwrite(fd, from, size, static_cast<off_t>(offset + done));
    });
}

} // namespace plat
