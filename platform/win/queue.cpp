// Per-thread queues: posting, cross-thread sends, retrieval order and waiting.
#include "platform/win/internal/queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <unordered_map>

#include "platform/base/clock.h"
#include "platform/win/internal/cursor_pos.h"
#include "platform/win/internal/window_object.h"

namespace win {
namespace {

// Gives each thread a queue of posted messages, cross-thread sends, timers and a quit flag, made
// when the thread first needs it. Retrieval answers waiting sends, then tries posted messages,
// quit, input, painting and timers in that order. A sender sleeps on its own queue until the
// receiver stores the result, and answers incoming sends meanwhile, so two threads sending to each
// other do not block. Arrivals raise a serial number, which a waiter reads before looking for work
// so that nothing slips in unnoticed between looking and sleeping.
struct QueueRegistry {
    std::mutex mutex;
    std::unordered_map<plat::ThreadId, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& Queues() {
    static auto* registry = new QueueRegistry; // outlives every thread's exit handlers
    return *registry;
}

// Null until SetPumpHooks runs; the acquire load pairs with its release store, so a reader that
// sees the pointer also sees the filled-in hooks.
std::atomic<const PumpHooks*> g_hooks{nullptr};

const PumpHooks* Hooks() {
    return g_hooks.load(std::memory_order_acquire);
}

// Result and done are written under the sender's mutex because WaitForReply tests done under that
// same mutex; otherwise the wake could fall between its test and its sleep.
void Complete(const std::shared_ptr<SentMessage>& s, LRESULT result) {
    ThreadQueue& sender = *s->sender;
    std::lock_guard lock(sender.mutex);
    s->result = result;
    s->done = true;
    ++sender.serial;
    sender.wake.notify_all();
}

// A thread's exit ends its queue: senders still waiting on it are released with 0, and the windows it
// owned disappear (their records go without messages: the thread can no longer run their procedures).
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue)
            return;
        {
            // Leaving the registry comes first, so QueueOfThread stops handing the queue out.
            // Threads that already hold a pointer are turned away by the alive flag below.
            std::lock_guard lock(Queues().mutex);
            Queues().queues.erase(queue->thread);
        }
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            std::lock_guard lock(queue->mutex);
            queue->alive = false;
            // The sends are swapped out so that Complete, which locks each sender's mutex, never
            // runs while this queue's mutex is held.
            pending.swap(queue->sends);
            queue->posted.clear();
            queue->timers.clear();
        }
        for (auto& s : pending)
            Complete(s, 0);
        std::vector<WindowPtr> owned;
        for (auto& w : AllWindowRecords())
            if (w->thread == queue->thread)
                owned.push_back(w);
        for (auto& w : owned)
            UnregisterWindowRecord(w->handle);
    }
};

thread_local QueueHolder t_queue;

// Posted messages are stamped when posted; quit, paint and timer messages are made on retrieval
// and stamped then.
void Stamp(MSG* m) {
    m->time = plat::TickCount();
    m->pt = LastCursorPos();
}

void HandleOneSend(const std::shared_ptr<SentMessage>& s) {
    LRESULT result = 0;
    WindowPtr w = FindWindowRecord(s->hwnd);
    // The window may have gone since the send was queued. The result is then 0, but Complete must
    // still run or the sender would wait forever.
    if (w && w->thread == plat::CurrentThreadId())
        result = CallProc(w, s->msg, s->wParam, s->lParam);
    Complete(s, result);
}

// The lock is dropped around each call because the window procedure may post or send to this very
// queue. Sends that arrive during a call are handled before the loop ends.
void HandleSends(ThreadQueue& q) {
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard lock(q.mutex);
            if (q.sends.empty())
                return;
            s = std::move(q.sends.front());
            q.sends.pop_front();
        }
        HandleOneSend(s);
    }
}

bool TakeTimer(ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    MSG probe;
    probe.message = WM_TIMER;
    std::lock_guard lock(q.mutex);
    const std::uint64_t now = plat::TickCount64();
    for (Timer& t : q.timers) {
        probe.hwnd = t.hwnd;
        if (t.due > now || !PassesFilter(probe, filter, min, max))
            continue;
        *out = MSG{};
        out->hwnd = t.hwnd;
        out->message = WM_TIMER;
        out->wParam = t.id;
        out->lParam = reinterpret_cast<LPARAM>(t.proc);
        // The next due time counts from now, so missed ticks merge into one: interval 100, due at
        // 1000 and taken at 1250 gives 1350. A peek without removal leaves the timer due.
        if (remove)
            t.due = now + t.interval;
        return true;
    }
    return false;
}

bool PeekOnce(ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    HandleSends(q);
    const PumpHooks* hooks = Hooks();
    if (hooks && hooks->poll)
        hooks->poll();
    {
        std::lock_guard lock(q.mutex);
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!PassesFilter(*it, filter, min, max))
                continue;
            *out = *it;
            // Erasing invalidates the iterator, which is harmless only because the function
            // returns straight after.
            if (remove)
                q.posted.erase(it);
            return true;
        }
        // Quit ignores the filter and is reported only when no posted message matches it.
        if (q.quit) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(q.quitCode);
            Stamp(out);
            if (remove)
                q.quit = false;
            return true;
        }
    }
    if (hooks && hooks->input && hooks->input(out, filter, min, max, remove))
        return true;
    if (hooks && hooks->paint && hooks->paint(out, filter, min, max)) {
        Stamp(out);
        return true;
    }
    if (TakeTimer(q, out, filter, min, max, remove)) {
        Stamp(out);
        return true;
    }
    return false;
}

bool Peek(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    ThreadQueue& q = *CurrentQueue();
    if (!PeekOnce(q, out, filter, min, max, remove))
        return false;
    // Only removed messages are remembered, so peeking does not change what GetMessageTime and
    // GetMessagePos report.
    if (remove) {
        std::lock_guard lock(q.mutex);
        q.last = *out;
    }
    return true;
}

std::uint64_t Serial(ThreadQueue& q) {
    std::lock_guard lock(q.mutex);
    return q.serial;
}

// Sleeps until something arrives after `seen`, a timer falls due, or (on a thread with a display) the
// next platform poll is due.
void WaitForWork(ThreadQueue& q, std::uint64_t seen) {
    using Clock = std::chrono::steady_clock;
    const PumpHooks* hooks = Hooks();
    const bool polling = hooks && hooks->needsPolling && hooks->needsPolling();
    std::unique_lock lock(q.mutex);
    // Compares under the lock with the serial read before the caller's look: if anything arrived
    // since, the caller must look again instead of sleeping.
    if (q.serial != seen || !q.sends.empty())
        return;
    // The wait is the shortest of the 5 ms poll and the time to each timer: polling with a timer
    // due in 3 ms waits 3 ms. UINT64_MAX stands for no limit.
    std::uint64_t waitMs = polling ? 5 : UINT64_MAX;
    const std::uint64_t now = plat::TickCount64();
    for (const Timer& t : q.timers)
        waitMs = std::min<std::uint64_t>(waitMs, t.due > now ? t.due - now : 0);
    if (waitMs == 0)
        return;
    auto pred = [&] { return q.serial != seen || !q.sends.empty(); };
    // The unlimited case needs its own call, since adding UINT64_MAX milliseconds to the clock
    // would overflow.
    if (waitMs == UINT64_MAX)
        q.wake.wait(lock, pred);
    else
        q.wake.wait_until(lock, Clock::now() + std::chrono::milliseconds(waitMs), pred);
}

} // namespace

// A null window accepts messages for any window, and min and max both 0 accept every message
// number; otherwise both bounds are inclusive.
bool PassesFilter(const MSG& m, HWND filter, UINT min, UINT max) {
    if (filter && m.hwnd != filter)
        return false;
    return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

// The registry is locked only on a thread's first call. The returned reference is to the thread's
// own holder, so it lasts until the thread exits.
const std::shared_ptr<ThreadQueue>& CurrentQueue() {
    if (!t_queue.queue) {
        auto q = std::make_shared<ThreadQueue>();
        q->thread = plat::CurrentThreadId();
        std::lock_guard lock(Queues().mutex);
        Queues().queues[q->thread] = q;
        t_queue.queue = std::move(q);
    }
    return t_queue.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(plat::ThreadId thread) {
    std::lock_guard lock(Queues().mutex);
    auto it = Queues().queues.find(thread);
    return it == Queues().queues.end() ? nullptr : it->second;
}

// Sends stay queued: HandleOneSend answers them with 0 once the window's record is gone, which
// releases their senders.
void PurgeWindow(ThreadQueue& q, HWND hwnd) {
    std::lock_guard lock(q.mutex);
    std::erase_if(q.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(q.timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

void SetPumpHooks(const PumpHooks& hooks) {
    static PumpHooks stored;
    stored = hooks;
    g_hooks.store(&stored, std::memory_order_release);
}

void WakeQueue(ThreadQueue& q) {
    std::lock_guard lock(q.mutex);
    ++q.serial;
    q.wake.notify_all();
}

bool PostToQueue(ThreadQueue& q, const MSG& m) {
    std::lock_guard lock(q.mutex);
    if (!q.alive)
        return false;
    q.posted.push_back(m);
    ++q.serial;
    q.wake.notify_all();
    return true;
}

// Waits for a cross-thread send to finish, handling sends that arrive for this thread meanwhile.
LRESULT WaitForReply(ThreadQueue& me, const std::shared_ptr<SentMessage>& s) {
    // Must be called on the thread that owns `me`. The mutex is held except while sleeping or
    // running a procedure, so done cannot change unseen between the test and the wait.
    std::unique_lock lock(me.mutex);
    while (!s->done) {
        if (!me.sends.empty()) {
            auto incoming = std::move(me.sends.front());
            me.sends.pop_front();
            lock.unlock();
            HandleOneSend(incoming);
            lock.lock();
            continue;
        }
        me.wake.wait(lock);
    }
    return s->result;
}

} // namespace win

using namespace win;

// A window of the calling thread has its procedure called directly, without touching the queue.
// Otherwise the call blocks until the owner answers, and gives 0 if the window or its queue has
// gone.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = FindWindowRecord(hwnd);
    if (!w)
        return 0;
    if (w->thread == plat::CurrentThreadId())
        return CallProc(w, msg, wParam, lParam);
    std::shared_ptr<ThreadQueue> target = w->queue.lock();
    if (!target)
        return 0;
    auto s = std::make_shared<SentMessage>();
    s->hwnd = hwnd;
    s->msg = msg;
    s->wParam = wParam;
    s->lParam = lParam;
    s->sender = CurrentQueue();
    {
        std::lock_guard lock(target->mutex);
        // The test and the push share one lock with the queue's shutdown, so a send is either
        // refused here or found there and released with 0.
        if (!target->alive)
            return 0;
        target->sends.push_back(s);
        ++target->serial;
        target->wake.notify_all();
    }
    return WaitForReply(*s->sender, s);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    Stamp(&m);
    // Without a window the message goes to the calling thread's own queue.
    if (!hwnd)
        return PostToQueue(*CurrentQueue(), m) ? TRUE : FALSE;
    WindowPtr w = FindWindowRecord(hwnd);
    if (!w)
        return FALSE;
    std::shared_ptr<ThreadQueue> target = w->queue.lock();
    return target && PostToQueue(*target, m) ? TRUE : FALSE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    MSG local;
    if (!Peek(&local, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0))
        return FALSE;
    if (msg)
        *msg = local;
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    ThreadQueue& q = *CurrentQueue();
    MSG local;
    for (;;) {
        // Read before Peek: if it is 7 and a message arrives just after Peek found nothing, it
        // becomes 8 and WaitForWork returns at once.
        const std::uint64_t seen = Serial(q);
        if (Peek(&local, hwnd, filterMin, filterMax, true))
            break;
        WaitForWork(q, seen);
    }
    if (msg)
        *msg = local;
    return local.message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
    ThreadQueue& q = *CurrentQueue();
    const std::uint64_t seen = Serial(q);
    MSG probe;
    if (!Peek(&probe, nullptr, 0, 0, false))
        WaitForWork(q, seen);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    ThreadQueue& q = *CurrentQueue();
    std::lock_guard lock(q.mutex);
    // Quit is a flag and not a queued message, so posted messages that pass the filter go first,
    // and a repeated call just replaces the exit code.
    q.quit = true;
    q.quitCode = exitCode;
    ++q.serial;
    q.wake.notify_all();
}

DWORD GetMessageTime() {
    ThreadQueue& q = *CurrentQueue();
    std::lock_guard lock(q.mutex);
    return q.last.time;
}

DWORD GetMessagePos() {
    ThreadQueue& q = *CurrentQueue();
    std::lock_guard lock(q.mutex);
    // Each coordinate is cut to 16 bits, x in the low half. An x of -5 is stored as 0xFFFB, so
    // readers must sign-extend it.
    return MAKELONG(static_cast<WORD>(q.last.pt.x), static_cast<WORD>(q.last.pt.y));
}
