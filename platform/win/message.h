// The message core: per-thread message queues, window procedures, sent and posted messages, and
// timers by id. Windows-compatible names, values and semantics; our own declarations. Nothing here
// needs a display: message-only and hidden windows work without any video back end.
#pragma once

#include "platform/base/types.h"
#include "platform/base/handles.h"
#include "platform/win/message_ids.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
};

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Sends: same thread calls the window procedure directly; another thread blocks until the window's
// thread handles the message (it does so whenever it pumps or waits in a send of its own). 0 when the
// window does not exist or its thread ended before handling the message.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Thread-safe from any thread. A null window posts to the calling thread's queue. FALSE when the
// window does not exist.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Order of retrieval: sent messages are handled first, then posted messages, the quit request, input,
// WM_PAINT and last WM_TIMER. A filter range of 0, 0 takes every message; WM_QUIT is taken whatever
// the filter. GetMessage answers 0 for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Blocks until the calling thread's queue has something new (handling incoming sends meanwhile).
BOOL WaitMessage();
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
// Time and screen position of the message last taken from the queue.
DWORD GetMessageTime();
DWORD GetMessagePos();

// Timers by id per window: SetTimer replaces a timer of the same id; WM_TIMER arrives only when the
// queue is otherwise idle (at most one pending per timer); arming from another thread is allowed. A
// null window makes a thread timer with a fresh id (its WM_TIMER has no window; dispatching it calls
// the procedure). Returns the id, 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
