/*
 * Runs a worker thread that calls Run repeatedly between one OnBegin and one OnEnd. The loop ends
 * when Run returns 0 or when Destroy sets the stop event.
 */
#include "core/thread/nthread.h"

#include "platform/base/debug.h"

nThread::nThread() = default;

nThread::~nThread() {
    Destroy();
}

int nThread::Create() {
    plat::CriticalSectionLock guard(lock_);
    Destroy();
    // Made before the thread starts, because ThreadProc tests it at once.
    stopEvent_ = std::make_unique<plat::Event>(true, false);
    thread_ = std::make_unique<plat::Thread>();
    if (!thread_->Start([this] { ThreadProc(); })) {
        // Cleared so that a later Destroy does not try to join a thread that never ran.
        thread_.reset();
        stopEvent_.reset();
        return 0;
    }
    threadId_ = static_cast<std::uint32_t>(thread_->Id());
    plat::DebugOut("this = %p, Thread Created, Handle = %p, Id = %x, nThread\n", static_cast<void*>(this),
                   static_cast<void*>(thread_.get()), threadId_);
    return 1;
}

void nThread::Destroy() {
    if (!thread_)
        return;
    stopEvent_->Set();
    // The event is read by the thread until its loop ends, so it is released only after this join.
    // A Run that does not return holds up the caller here.
    thread_->Join();
    plat::DebugOut("this = %p, Thread Destory, Handle = %p, Id = %x, nThread\n", static_cast<void*>(this),
                   static_cast<void*>(thread_.get()), threadId_);
    thread_.reset();
    stopEvent_.reset();
}

void nThread::SetPriority(int priority) {
    // Without a thread the request is dropped, not kept for the next Create.
    if (!thread_)
        return;
    plat::ThreadPriority p = plat::ThreadPriority::Normal;
    if (priority <= -2)
        p = plat::ThreadPriority::Lowest;
    else if (priority == -1)
        p = plat::ThreadPriority::BelowNormal;
    else if (priority == 1)
        p = plat::ThreadPriority::AboveNormal;
    else if (priority >= 2)
        p = plat::ThreadPriority::Highest;
    thread_->SetPriority(p);
}

void nThread::ThreadProc() {
    OnBegin();
    while (!stopEvent_->Wait(0)) {
        if (Run() == 0)
            break;
    }
    OnEnd();
}

int GetWindowsVersion() {
    return 4;
}

bool IsWindows2000OrLater() {
    return true;
}
