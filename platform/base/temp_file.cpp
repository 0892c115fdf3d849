/*
 * Writes a file under a unique name beside its target and moves it into the target's place only
 * after the data has been flushed, synced and closed without error. path_ is non-empty while there
 * is a temporary file that the destructor must remove, so Commit clears it only after the rename.
 * If the constructor failed, file_ is null and Commit returns false.
 */
#include "platform/base/temp_file.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/paths.h"

namespace plat {

namespace {

std::atomic<unsigned> tempCounter{0};

// Puts errno back as it was when the scope began.
class ErrnoKeeper {
public:
    ErrnoKeeper() = default;
    ~ErrnoKeeper() { errno = saved_; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    int saved_ = errno;
};

} // namespace

TempFile::TempFile(const std::string& target) : target_(target) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = target + std::string(kTempFileMark) + std::to_string(getpid()) + "-" +
                                std::to_string(tempCounter++);
        // O_EXCL makes open fail with EEXIST rather than reuse a file that is already there; the
        // next attempt then has a new counter value.
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return;
        }
        file_.reset(fdopen(fd, "wb"));
        if (!file_) {
            // The name was made: it must not stay behind as an orphan.
            const ErrnoKeeper keep;
            close(fd);
            unlink(candidate.c_str());
            return;
        }
        path_ = std::move(candidate);
        return;
    }
}

TempFile::~TempFile() {
    const ErrnoKeeper keep;
    file_.reset();
    if (!path_.empty()) {
        unlink(path_.c_str());
    }
}

bool TempFile::Commit() {
    if (!file_) {
        return false;
    }
    bool written = std::fflush(file_.get()) == 0 && fsync(fileno(file_.get())) == 0;
    int error = written ? 0 : errno;
    // release() empties file_ first, so the destructor cannot close the stream again. The close
    // runs even after a failed flush, but the first error is the one kept.
    if (std::fclose(file_.release()) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && !ReplaceFile(path_, target_)) {
        written = false;
        error = errno;
    }
    if (!written) {
        errno = error;
        return false;
    }
    path_.clear();
    return true;
}

} // namespace plat
