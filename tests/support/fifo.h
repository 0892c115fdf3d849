// A FIFO under a file name, for tests of readers that must refuse it without blocking. A reader that
// opens it the ordinary way waits for a writer for ever; so that such a fault fails its test instead
// of hanging the test program, a watchdog opens the FIFO for writing when the test has not ended it
// within a generous time, which lets a blocked reader go on, and Rescued() reports it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

class Fifo {
public:
    explicit Fifo(std::string path) : path_(std::move(path)) {
        made_ = mkfifo(path_.c_str(), 0600) == 0;
        watchdog_ = std::thread([this] { Watch(); });
    }
    ~Fifo() {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
        watchdog_.join();
        unlink(path_.c_str());
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }
    // True when a reader blocked on the FIFO until the watchdog let it go.
    bool Rescued() const {
        std::lock_guard lock(mutex_);
        return rescued_;
    }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!ended_) {
            if (changed_.wait_for(lock, std::chrono::seconds(10), [this] { return ended_; })) {
                return;
            }
            // Succeeds only while a reader waits in its open; then both sides close at once.
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                struct stat info {};
                rescued_ = rescued_ || (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode));
                close(fd);
            }
        }
    }

    std::string path_;
    bool made_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    bool rescued_ = false;
    std::thread watchdog_;
};

} // namespace testsupport
