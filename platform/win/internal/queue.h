// Per-thread message queues. Each thread that owns a window or touches the message functions gets one;
// it lives as long as the thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/thread.h"
#include "platform/win/message.h"

namespace win {

struct ThreadQueue;

// A message sent from another thread, waiting to be handled by the owner of its window.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t due = 0; // TickCount64 value
};

struct ThreadQueue {
    plat::ThreadId thread = 0;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sends;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    bool alive = true;
    std::uint64_t serial = 0; // bumped on every change a waiter may care about
    UINT_PTR nextThreadTimer = 0x7FFF0000;
    MSG last{};
};

// The calling thread's queue, created on first use.
const std::shared_ptr<ThreadQueue>& CurrentQueue();
// The queue of a thread, null when the thread has none (or has ended).
std::shared_ptr<ThreadQueue> QueueOfThread(plat::ThreadId thread);

// Whether a message passes a retrieval filter (window, and id range; 0, 0 takes every id).
bool PassesFilter(const MSG& m, HWND filter, UINT min, UINT max);

// Drops posted messages and timers of a window that is being destroyed.
void PurgeWindow(ThreadQueue& q, HWND hwnd);

// Hooks through which the visual window system adds its sources to a thread's retrieval order. Unset
// hooks mean a thread without a display: the core then works on its own.
struct PumpHooks {
    // Moves the platform's pending events into the layer's input state (UI thread).
    void (*poll)() = nullptr;
    // Takes (or peeks) the next input message that passes the filter.
    bool (*input)(MSG* out, HWND filter, UINT min, UINT max, bool remove) = nullptr;
    // Takes the next WM_PAINT that passes the filter.
    bool (*paint)(MSG* out, HWND filter, UINT min, UINT max) = nullptr;
    // True when the calling thread must poll the platform while it waits.
    bool (*needsPolling)() = nullptr;
};
void SetPumpHooks(const PumpHooks& hooks);
// Wakes a thread that waits in its message loop (after input or invalidation arrived for it).
void WakeQueue(ThreadQueue& q);

} // namespace win
