// Timers by id: kept in the queue of the window's thread and turned into WM_TIMER when that queue is
// otherwise idle.
#include <algorithm>

#include "platform/base/clock.h"
#include "platform/win/internal/queue.h"
#include "platform/win/internal/window_object.h"

namespace win {
namespace {

// Shorter periods are raised to this, as on Windows; a 0 or 1 ms timer still waits for idle time.
constexpr UINT kMinimumIntervalMs = 10;

std::shared_ptr<ThreadQueue> TimerQueue(HWND hwnd) {
    if (!hwnd)
        return CurrentQueue();
    WindowPtr w = FindWindowRecord(hwnd);
    return w ? w->queue.lock() : nullptr;
}

} // namespace

// True when the queue of the calling thread holds this timer with this procedure: a WM_TIMER whose
// lParam names a procedure is only trusted when a live timer gave it.
bool IsLiveTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
    ThreadQueue& q = *CurrentQueue();
    std::lock_guard lock(q.mutex);
    return std::any_of(q.timers.begin(), q.timers.end(),
                       [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.proc == proc; });
}

} // namespace win

using namespace win;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    std::shared_ptr<ThreadQueue> q = TimerQueue(hwnd);
    if (!q)
        return 0;
    const UINT interval = std::max(elapseMs, kMinimumIntervalMs);
    std::lock_guard lock(q->mutex);
    if (!q->alive)
        return 0;
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) {
        Timer t;
        t.hwnd = hwnd;
        // A thread timer whose id matches none gets a fresh id.
        t.id = hwnd ? id : ++q->nextThreadTimer;
        q->timers.push_back(t);
        it = q->timers.end() - 1;
    }
    it->interval = interval;
    it->proc = proc;
    it->due = plat::TickCount64() + interval;
    ++q->serial;
    q->wake.notify_all();
    if (!hwnd)
        return it->id;
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::shared_ptr<ThreadQueue> q = TimerQueue(hwnd);
    if (!q)
        return FALSE;
    std::lock_guard lock(q->mutex);
    const auto removed =
        std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return removed ? TRUE : FALSE;
}
