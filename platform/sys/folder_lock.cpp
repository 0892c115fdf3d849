/*
 * Locks a folder by opening it and putting an exclusive flock on the descriptor. Take stores the
 * descriptor in fd_ only once the lock is held, so fd_ alone says whether this object has it, and
 * closing it gives the lock up.
 */
#include "platform/sys/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/debug.h"

namespace plat {

FolderLock::~FolderLock() {
    Release();
}

void FolderLock::Release() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

FolderLock::Result FolderLock::Take(const std::string& folder, std::string* why) {
    // Needed even for the same folder: a second descriptor would meet this object's own lock and
    // answer Held.
    Release();
    const auto fail = [&folder, why](const char* what, int error) {
        DebugOut("lock: cannot %s %s: %s\n", what, folder.c_str(), std::strerror(error));
        if (why) {
            *why = std::string("cannot ") + what + " " + folder + ": " + std::strerror(error);
        }
        return Result::Failed;
    };
    // Close-on-exec: a program the player starts must not keep the folder locked after the player
    // has ended.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return fail("open", errno);
    }
    int result;
    while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        // Kept first, because close may change errno.
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::Held : fail("lock", error);
    }
    fd_ = fd;
    return Result::Taken;
}

} // namespace plat
