#include "platform/base/temp_file.h"

#include "platform/base/paths.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {
std::atomic<unsigned> tempCounter{0};
}

TempFile::TempFile(const std::string& target) : target_(target) {
    for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
        std::string candidate =
            target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(tempCounter++);
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        path_ = candidate;
        file_.reset(fdopen(fd, "wb"));
        if (!file_)
            close(fd);
    }
}

TempFile::~TempFile() {
    file_.reset();
    if (!path_.empty())
        unlink(path_.c_str());
}

bool TempFile::Commit() {
    if (!file_)
        return false;
    bool written = std::fflush(file_.get()) == 0 && fsync(fileno(file_.get())) == 0;
    written = std::fclose(file_.release()) == 0 && written;
    if (!written || !ReplaceFile(path_, target_))
        return false;
    path_.clear();
    return true;
}

} // namespace plat
