// A count that other threads raise and a test waits on, without sleeping.
#pragma once

#include <condition_variable>
#include <mutex>

namespace testsupport {

class Counter {
public:
    void Add() {
        std::lock_guard lock(mutex_);
        ++value_;
        changed_.notify_all();
    }
    int Get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    // Waits until the count reaches `target`.
    void WaitFor(int target) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return value_ >= target; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int value_ = 0;
};

} // namespace testsupport
