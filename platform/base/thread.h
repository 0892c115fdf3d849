// Threads of the program: start, join, a priority request, and the calling thread's identity.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

using ThreadId = std::uint64_t;

// Identity of the calling thread; never 0.
ThreadId CurrentThreadId();

class Thread {
public:
    Thread();
    ~Thread(); // joins a thread that is still running
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts `entry` on a new thread; its Id() is known when this returns. False when a thread is already
    // running or the start failed.
    bool Start(std::function<void()> entry);
    // Waits for the thread to end; true at once when none runs.
    bool Join();
    // Waits at most `ms` milliseconds; true when the thread has ended (and is joined).
    bool JoinFor(std::uint32_t ms);
    bool IsRunning() const;
    ThreadId Id() const;
    // A request only: it may do nothing (unprivileged processes cannot raise priority). True when taken.
    bool SetPriority(ThreadPriority priority);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace plat
