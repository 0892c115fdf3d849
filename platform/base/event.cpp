/*
 * Implements events as flags guarded by one process-wide mutex, with one condition variable shared
 * by their waiters. Set raises a flag and wakes the waiters, which recheck their own events
 * through TryConsumeLocked. Test and reset happen under the same lock, so one signal of an
 * auto-reset event satisfies a single wait.
 */
#include "platform/base/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace plat {

namespace {
// One lock and one condition for every event keeps WaitAny simple and free of lost wake-ups; the
// program has a handful of events, so the shared wake-up costs nothing measurable.
std::mutex& EventMutex() {
    // Built on first use, so an Event with static lifetime in another source file can already rely
    // on it.
    static std::mutex m;
    return m;
}
std::condition_variable& EventCondition() {
    static std::condition_variable c;
    return c;
}

template <class Ready>
bool WaitLocked(std::unique_lock<std::mutex>& lock, DWORD timeoutMs, Ready ready) {
    if (timeoutMs == INFINITE) {
        EventCondition().wait(lock, ready);
        return true;
    }
    // The predicate runs before any sleep and again at the time-out, so a time of 0 still tests
    // the events.
    return EventCondition().wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}
} // namespace

Event::Event(bool manualReset, bool initiallySet) : manual_(manualReset), signalled_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
    {
        std::lock_guard lock(EventMutex());
        // Signals are not counted: two calls before a Wait release one auto-reset waiter, not two.
        signalled_ = true;
    }
    // Waiters for different events share the condition, so notify_one could wake a thread waiting
    // for another event and leave the right one asleep.
    EventCondition().notify_all();
}

void Event::Reset() {
    std::lock_guard lock(EventMutex());
    signalled_ = false;
}

// The caller must hold EventMutex.
bool Event::TryConsumeLocked() {
    if (!signalled_)
        return false;
    if (!manual_)
        signalled_ = false;
    return true;
}

bool Event::Wait(DWORD timeoutMs) {
    std::unique_lock lock(EventMutex());
    bool got = false;
    WaitLocked(lock, timeoutMs, [&] { return got = TryConsumeLocked(); });
    return got;
}

bool Event::IsSet() const {
    std::lock_guard lock(EventMutex());
    return signalled_;
}

int Event::WaitAny(std::initializer_list<Event*> events, DWORD timeoutMs) {
    std::unique_lock lock(EventMutex());
    int index = -1;
    WaitLocked(lock, timeoutMs, [&] {
        int i = 0;
        // List order is priority: the scan stops at the first signalled event and leaves later
        // ones unconsumed. A null entry is skipped but keeps its place, so {null, b} yields 1 for
        // b.
        for (Event* e : events) {
            if (e && e->TryConsumeLocked()) {
                index = i;
                return true;
            }
            ++i;
        }
        return false;
    });
    return index;
}

} // namespace plat
