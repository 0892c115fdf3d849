// Recursive critical section: the same thread may enter again; every Enter needs its Leave.
// Satisfies the standard Lockable requirements, so std::lock_guard and std::unique_lock work.
#pragma once

#include <mutex>

namespace plat {

class CriticalSection {
public:
    void Enter() { mutex_.lock(); }
    bool TryEnter() { return mutex_.try_lock(); }
    void Leave() { mutex_.unlock(); }

    void lock() { Enter(); }
    bool try_lock() { return TryEnter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mutex_;
};

using CriticalSectionLock = std::lock_guard<CriticalSection>;

} // namespace plat
