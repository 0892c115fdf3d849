/*
 * Wraps std::thread with a timed join, a running check and a priority made from nice values. The
 * new thread and its owner share State: the thread publishes its ids and later sets finished under
 * the mutex, and Start and JoinFor wait on changed for these. A thread whose entry has returned
 * stays joinable until Join or JoinFor collects it, and Start returns false until then.
 */
#include "platform/base/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat {

ThreadId CurrentThreadId() {
    thread_local const ThreadId id = static_cast<ThreadId>(::syscall(SYS_gettid));
    return id;
}

// The lambda on the new thread holds a plain pointer to this object, so it must outlive the
// thread; ~Thread joins before state_ is destroyed.
struct Thread::State {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::atomic<ThreadId> id{0};
    std::atomic<pid_t> tid{0};
};

Thread::Thread() : state_(std::make_unique<State>()) {}

Thread::~Thread() {
    Join();
}

bool Thread::Start(std::function<void()> entry) {
    if (state_->thread.joinable())
        return false;
    {
        std::lock_guard lock(state_->mutex);
        // Cleared before the new thread exists, so that the wait at the end of Start cannot take
        // the id of an earlier run for the new one.
        state_->finished = false;
        state_->id = 0;
        state_->tid = 0;
    }
    State* s = state_.get();
    try {
        s->thread = std::thread([s, entry = std::move(entry)] {
            {
                std::lock_guard lock(s->mutex);
                s->tid = static_cast<pid_t>(::syscall(SYS_gettid));
                s->id = CurrentThreadId();
            }
            s->changed.notify_all();
            // An exception that leaves entry ends the program through std::terminate, as in any
            // std::thread.
            entry();
            std::lock_guard lock(s->mutex);
            s->finished = true;
            s->changed.notify_all();
        });
    } catch (...) {
        return false;
    }
    // Callers read Id() right after Start: wait until the new thread has published it.
    std::unique_lock lock(s->mutex);
    s->changed.wait(lock, [s] { return s->id != 0; });
    return true;
}

bool Thread::Join() {
    if (!state_->thread.joinable())
        return true;
    if (state_->thread.get_id() == std::this_thread::get_id())
        return false; // a thread cannot join itself
    state_->thread.join();
    return true;
}

bool Thread::JoinFor(std::uint32_t ms) {
    if (!state_->thread.joinable())
        return true;
    {
        std::unique_lock lock(state_->mutex);
        if (!state_->changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return state_->finished; }))
            return false;
    }
    // finished is set just before the lambda returns, so this join waits only for the thread's
    // last steps.
    return Join();
}

bool Thread::IsRunning() const {
    if (!state_->thread.joinable())
        return false;
    std::lock_guard lock(state_->mutex);
    return !state_->finished;
}

ThreadId Thread::Id() const {
    // Keeps the id of a thread that has ended until the next Start resets it.
    return state_->id;
}

bool Thread::SetPriority(ThreadPriority priority) {
    pid_t tid = state_->tid;
    if (tid == 0)
        return false;
    int nice = 0;
    switch (priority) {
    case ThreadPriority::Lowest:
        nice = 10;
        break;
    case ThreadPriority::BelowNormal:
        nice = 5;
        break;
    case ThreadPriority::Normal:
        nice = 0;
        break;
    case ThreadPriority::AboveNormal:
        nice = -5;
        break;
    case ThreadPriority::Highest:
        nice = -10;
        break;
    }
    // Linux schedules threads as tasks, so a per-thread nice value is the priority; raising it
    // needs privileges and simply fails otherwise.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

} // namespace plat
