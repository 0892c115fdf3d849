// Base of a worker thread that repeats one unit of work (Run) until it is told to stop or Run
// returns 0. OnBegin and OnEnd bracket the work on the worker thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/critical_section.h"
#include "platform/base/event.h"
#include "platform/base/thread.h"

class nThread {
public:
    nThread();
    virtual ~nThread();
    nThread(const nThread&) = delete;
    nThread& operator=(const nThread&) = delete;

    // Starts the worker; a running one is stopped and joined first. 1 on success, 0 on failure.
    int Create();
    // Signals the stop event and joins. Does nothing when no thread is held. Never call it on the
    // worker thread itself.
    void Destroy();
    // Windows-style priority: -2 lowest .. 2 highest, -1 below normal. A request that may do nothing.
    void SetPriority(int priority);

    bool IsRunning() const { return thread_ && thread_->IsRunning(); }
    std::uint32_t ThreadId() const { return threadId_; }

protected:
    virtual void OnBegin() = 0;
    virtual void OnEnd() = 0;
    // One unit of work; 0 ends the thread.
    virtual int Run() = 0;

private:
    void ThreadProc();

    // Kept until after the join, so a stop request never meets a closed event even when Run ended
    // the thread on its own.
    std::unique_ptr<plat::Event> stopEvent_;
    std::unique_ptr<plat::Thread> thread_;
    std::uint32_t threadId_ = 0;
    plat::CriticalSection lock_;
};

// The running system answers as an NT 5.x release: version class 4.
int GetWindowsVersion();
bool IsWindows2000OrLater();

class CWindowsVersion {
public:
    virtual ~CWindowsVersion() = default;
};
