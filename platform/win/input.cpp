// Input: raw records from the display (or tests) are turned into window messages one at a time when
// the owning thread takes input from its queue, so targets and client coordinates are those of that
// moment (a window dragged by its own moves does not overshoot).
#include "platform/win/input.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string>

#include "platform/base/clock.h"
#include "platform/win/focus.h"
#include "platform/win/internal/cursor_pos.h"
#include "platform/win/internal/keys.h"
#include "platform/win/internal/queue.h"
#include "platform/win/internal/text_copy.h"
#include "platform/win/internal/visual.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace win {
namespace {

constexpr DWORD kDoubleClickMs = 500;
// Allowed on either side of the first press, on each axis.
constexpr int kDoubleClickSlop = 2; // half of SM_CXDOUBLECLK

enum class RawKind { Move, Button, Wheel, Key, Leave, Drop };

// One event as it arrived, before it has a target window. pt is in screen coordinates; delta
// belongs to Wheel, vk to Key and files to Drop. A time of 0 makes Push stamp the record.
struct RawInput {
    RawKind kind = RawKind::Move;
    POINT pt{};
    plat::win::MouseButton button = plat::win::MouseButton::Left;
    bool down = false;
    int delta = 0;
    UINT vk = 0;
    DWORD time = 0;
    std::vector<std::string> files;
};

// Shared by the threads and kept in order of arrival; the mutex guards records.
struct RawQueue {
    std::mutex mutex;
    std::deque<RawInput> records;
};

// Created on first use and not freed, so it remains usable while static objects are destroyed at
// exit. DropMutex and Drops work the same way.
RawQueue& Raw() {
    static auto* q = new RawQueue;
    return *q;
}

// What an HDROP points to: the paths, and the drop point in client coordinates of the receiving
// window.
struct DropData {
    std::vector<std::string> files;
    POINT pt{};
};

std::mutex& DropMutex() {
    static auto* m = new std::mutex;
    return *m;
}

// Handles given out and not yet finished, guarded by DropMutex. The drag functions look a handle
// up here before they follow it.
std::set<DropData*>& Drops() {
    static auto* drops = new std::set<DropData*>;
    return *drops;
}

// The last press that could begin a double click. A null hwnd matches no target.
struct LastClick {
    HWND hwnd = nullptr;
    UINT button = 0;
    DWORD time = 0;
    POINT pt{};
};
LastClick g_lastClick;

// Messages already made from raw records but not yet taken by this thread, for instance because a
// filter passed them over.
thread_local std::deque<MSG> t_resolved;

// Keeps the low 16 bits of each coordinate, so x = -1 travels as 0xFFFF and the reader must
// sign-extend it.
LPARAM PackPoint(POINT pt) {
    return MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

POINT ClientPoint(HWND hwnd, POINT screen) {
    ScreenToClient(hwnd, &screen);
    return screen;
}

UINT ButtonVk(plat::win::MouseButton b) {
    switch (b) {
    case plat::win::MouseButton::Right:
        return VK_RBUTTON;
    case plat::win::MouseButton::Middle:
        return VK_MBUTTON;
    default:
        return VK_LBUTTON;
    }
}

UINT ButtonMessage(plat::win::MouseButton b, bool down, bool doubleClick) {
    const UINT base = b == plat::win::MouseButton::Left    ? WM_LBUTTONDOWN
                      : b == plat::win::MouseButton::Right ? WM_RBUTTONDOWN
                                                           : WM_MBUTTONDOWN;
    // Relies on the message numbers of a button following each other: down, up, double click. For
    // the left button these are 0x0201, 0x0202 and 0x0203.
    return doubleClick ? base + 2 : (down ? base : base + 1);
}

bool BlockedByDisabled(HWND hwnd) {
    // A disabled window, or one whose top-level window is disabled (a modal box runs), gets no input.
    WindowPtr w = Rec(hwnd);
    if (!w || (w->style & WS_DISABLED))
        return true;
    WindowPtr top = TopLevelRecord(w);
    return !top || (top->style & WS_DISABLED);
}

// With no focus window the active one gets the keys, so its system keys still work.
HWND KeyTarget() {
    std::lock_guard lock(TreeMutex());
    return Ui().focus ? Ui().focus : Ui().active;
}

// The window a record goes to as things stand now (null when it goes nowhere).
HWND TargetOf(const RawInput& r) {
    switch (r.kind) {
    case RawKind::Move:
    case RawKind::Button: {
        // Capture takes moves and buttons wherever the pointer is.
        HWND capture = GetCapture();
        return capture ? capture : WindowAt(r.pt);
    }
    case RawKind::Wheel:
    case RawKind::Key:
        return KeyTarget();
    case RawKind::Drop:
        return WindowAt(r.pt);
    case RawKind::Leave:
        return nullptr;
    }
    return nullptr;
}

// Queues for the calling thread. m.pt is the pointer position, which for wheel and key records is
// where the last pointer record left it.
void Emit(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const RawInput& r) {
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = r.time;
    m.pt = Ui().pointer;
    t_resolved.push_back(m);
}

// No cursor is asked for during a capture, so the capturing window keeps the one it set.
void SendSetCursor(HWND target, UINT mouseMsg) {
    if (GetCapture() || !target)
        return;
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(HTCLIENT, static_cast<WORD>(mouseMsg)));
}

void MovePointer(POINT pt, bool inside) {
    {
        std::lock_guard lock(TreeMutex());
        Ui().pointer = pt;
        Ui().pointerInside = inside;
    }
    SetLastCursorPos(pt);
}

// Null once the pointer has left the display's windows, even though its last position is kept.
HWND UnderPointer() {
    std::lock_guard lock(TreeMutex());
    return Ui().pointerInside ? WindowAt(Ui().pointer) : nullptr;
}

// The pointer is updated first because CheckLeave compares the tracked window with the one now
// under it. A captured window gets its moves even while disabled.
void ResolveMove(const RawInput& r) {
    MovePointer(r.pt, true);
    CheckLeave(UnderPointer(), false);
    HWND target = TargetOf(r);
    if (!target || (!GetCapture() && BlockedByDisabled(target)))
        return;
    SendSetCursor(target, WM_MOUSEMOVE);
    // The WM_SETCURSOR handler may have destroyed the target.
    if (IsWindow(target))
        Emit(target, WM_MOUSEMOVE, MouseKeyFlags(), PackPoint(ClientPoint(target, r.pt)), r);
}

void ResolveButton(const RawInput& r) {
    MovePointer(r.pt, true);
    const UINT vk = ButtonVk(r.button);
    // Set before any early return, so the key state stays right for a click that reaches no
    // window, and MouseKeyFlags below already reflects this press or release.
    SetSyncKey(vk, r.down);
    HWND target = TargetOf(r);
    if (!target)
        return;
    const bool captured = GetCapture() != nullptr;
    if (!captured && BlockedByDisabled(target))
        return;
    // A press outside a capture may first activate the window. The target's answer to
    // WM_MOUSEACTIVATE decides two things separately: whether to activate, and whether the press
    // is swallowed.
    if (r.down && !captured) {
        WindowPtr top = TopLevelRecord(Rec(target));
        if (top && top->handle != GetActiveWindow() && !(top->exStyle & WS_EX_NOACTIVATE)) {
            const LRESULT how =
                SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                            MAKELPARAM(HTCLIENT, static_cast<WORD>(ButtonMessage(r.button, true, false))));
            if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT)
                ActivateTopLevel(top->handle, WA_CLICKACTIVE);
            // A swallowed press makes no message and doesn't count as the first half of a double
            // click.
            if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT)
                return;
        }
        SendSetCursor(target, ButtonMessage(r.button, true, false));
    }
    // The activation and cursor messages above run handlers that may destroy the target.
    if (!IsWindow(target))
        return;
    bool doubleClick = false;
    if (r.down) {
        WindowPtr w = Rec(target);
        const bool dblClass = w && (w->cls->style & CS_DBLCLKS);
        // Same window, same button, close in time and place. Presses at 1000 ms on (10,10) and
        // 1400 ms on (12,9) qualify: 400 <= 500, and the distances are 2 and 1. The unsigned time
        // difference also holds when the tick count wraps.
        doubleClick = dblClass && g_lastClick.hwnd == target && g_lastClick.button == vk &&
                      r.time - g_lastClick.time <= kDoubleClickMs &&
                      std::abs(r.pt.x - g_lastClick.pt.x) <= kDoubleClickSlop &&
                      std::abs(r.pt.y - g_lastClick.pt.y) <= kDoubleClickSlop;
        // Forgetting the press makes a third quick one a plain click, not a second double click.
        if (doubleClick)
            g_lastClick = LastClick{};
        else
            g_lastClick = LastClick{target, vk, r.time, r.pt};
    }
    Emit(target, ButtonMessage(r.button, r.down, doubleClick), MouseKeyFlags(),
         PackPoint(ClientPoint(target, r.pt)), r);
}

// The wheel goes to the keyboard's target, not to the window under the pointer, and lParam carries
// screen coordinates. A delta of -120 travels in the high word as 0xFF88.
void ResolveWheel(const RawInput& r) {
    HWND target = TargetOf(r);
    if (!target || BlockedByDisabled(target))
        return;
    Emit(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(r.delta)),
         PackPoint(r.pt), r);
}

void ResolveKey(const RawInput& r) {
    const UINT vk = GenericKey(r.vk);
    // Must be read before SetSyncKey overwrites it; it becomes the "was down" bit.
    const bool wasDown = SyncKeyDown(vk);
    SetSyncKey(r.vk, r.down);
    HWND target = KeyTarget();
    if (!target || BlockedByDisabled(target))
        return;
    const bool alt = SyncKeyDown(VK_MENU);
    const bool noFocus = GetFocus() == nullptr;
    // Alt makes a key a system key unless Ctrl is held too. F10, Alt itself and any key arriving
    // while nothing has the focus are system keys as well.
    const bool sys = noFocus || vk == VK_F10 || vk == VK_MENU || (alt && !SyncKeyDown(VK_CONTROL));
    // Repeat count 1 in the low word, bit 29 for Alt, bit 30 for previously down, bit 31 for a
    // release. Releasing a held A without Alt gives 0xC0000001; pressing it afresh with Alt gives
    // 0x20000001.
    LPARAM lp = 1;
    if (alt)
        lp |= 1 << 29;
    if (wasDown)
        lp |= 1 << 30;
    if (!r.down)
        lp |= static_cast<LPARAM>(1u << 31);
    const UINT msg = r.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    Emit(target, msg, vk, lp, r);
}

void ResolveDrop(const RawInput& r) {
    MovePointer(r.pt, true);
    HWND target = WindowAt(r.pt);
    // Climbs from the window under the drop to the nearest one that accepts files; if none does,
    // the drop is discarded.
    while (target) {
        WindowPtr w = Rec(target);
        if (!w)
            return;
        if (w->exStyle & WS_EX_ACCEPTFILES)
            break;
        target = w->parent;
    }
    if (!target)
        return;
    // The receiver owns this through the handle in wParam and must call DragFinish to free it.
    auto* drop = new DropData{r.files, ClientPoint(target, r.pt)};
    {
        // Registered before the message is queued, because the drag functions refuse a handle not
        // in the set.
        std::lock_guard lock(DropMutex());
        Drops().insert(drop);
    }
    Emit(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0, r);
}

void Resolve(const RawInput& r) {
    switch (r.kind) {
    case RawKind::Move:
        ResolveMove(r);
        break;
    case RawKind::Button:
        ResolveButton(r);
        break;
    case RawKind::Wheel:
        ResolveWheel(r);
        break;
    case RawKind::Key:
        ResolveKey(r);
        break;
    case RawKind::Leave:
        // Keeps the last position and only marks the pointer as outside, which makes UnderPointer
        // return null.
        MovePointer(Ui().pointer, false);
        CheckLeave(nullptr, false);
        break;
    case RawKind::Drop:
        ResolveDrop(r);
        break;
    }
}

// Entry point for input of every kind. The asynchronous key state changes here, the synchronous
// one later in ResolveButton and ResolveKey, when a thread takes the record.
void Push(RawInput r) {
    if (!r.time)
        r.time = plat::TickCount();
    // The asynchronous key state follows the input as it arrives.
    if (r.kind == RawKind::Key)
        SetAsyncKey(r.vk, r.down);
    if (r.kind == RawKind::Button)
        SetAsyncKey(ButtonVk(r.button), r.down);
    {
        std::lock_guard lock(Raw().mutex);
        Raw().records.push_back(std::move(r));
    }
    // Called after the queue's lock is released, so a woken thread can read the record at once.
    WakeWindowThreads();
}

} // namespace

// Ends the tracking when the pointer is no longer over the tracked window. under is null when it
// is over none.
void CheckLeave(HWND under, bool atCaptureEnd) {
    HWND leave = nullptr;
    {
        std::lock_guard lock(TreeMutex());
        UiState& ui = Ui();
        if (!ui.tracking || under == ui.tracking)
            return;
        // Held back from the capture window while a button is down; the capture's end delivers it.
        const bool buttonDown =
            AsyncKeyDown(VK_LBUTTON) || AsyncKeyDown(VK_RBUTTON) || AsyncKeyDown(VK_MBUTTON);
        if (!atCaptureEnd && ui.tracking == ui.capture && buttonDown)
            return;
        leave = ui.tracking;
        // Tracking is good for one leave; the window must call TrackMouseEvent again to get
        // another.
        ui.tracking = nullptr;
    }
    // Posted, not sent, so no handler runs in the middle of resolving a record.
    PostMessage(leave, WM_MOUSELEAVE, 0, 0);
}

// Wakes each thread that has a window with a visual, since the receiver is worked out only when a
// record is taken. The set wakes a thread once however many windows it has.
void WakeWindowThreads() {
    std::set<plat::ThreadId> threads;
    for (auto& w : AllWindowRecords())
        if (w->visual)
            threads.insert(w->thread);
    for (plat::ThreadId t : threads)
        if (auto q = QueueOfThread(t))
            WakeQueue(*q);
}

// Makes messages from raw records until this thread has one, then returns the first that passes
// the filter. If waiting messages exist but none passes, it returns false without touching further
// records.
bool TakeInput(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
    // Records that make no message for this thread (a click on no window) are used up on the way.
    while (t_resolved.empty()) {
        RawInput r;
        {
            std::lock_guard lock(Raw().mutex);
            if (Raw().records.empty())
                return false;
            // Only the front record is looked at, so input keeps its order across threads: later
            // records wait until the owner of the first has taken it. A record without a target
            // may be used up by any thread.
            HWND target = TargetOf(Raw().records.front());
            WindowPtr w = Rec(target);
            if (w && w->thread != plat::CurrentThreadId())
                return false; // another thread's input: it takes it
            r = std::move(Raw().records.front());
            Raw().records.pop_front();
        }
        // Runs without the queue's lock, because handlers called on the way may inject input,
        // which needs that lock.
        Resolve(r);
    }
    for (auto it = t_resolved.begin(); it != t_resolved.end(); ++it) {
        if (!PassesFilter(*it, filter, min, max))
            continue;
        *out = *it;
        // Without remove the message stays, and a later call can return it again.
        if (remove)
            t_resolved.erase(it);
        return true;
    }
    return false;
}

} // namespace win

using namespace win;

HWND SetCapture(HWND hwnd) {
    HWND old;
    {
        std::lock_guard lock(TreeMutex());
        old = Ui().capture;
        // An invalid handle ends the capture instead of storing a dead window.
        Ui().capture = IsWindow(hwnd) ? hwnd : nullptr;
    }
    // Sent after the lock is released and the new capture is stored, so the old window's handler
    // sees the new state.
    if (old && old != hwnd)
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        std::lock_guard lock(TreeMutex());
        old = Ui().capture;
        Ui().capture = nullptr;
    }
    if (old) {
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
        // Delivers a leave that was held back during the capture, if the pointer is now elsewhere.
        CheckLeave(UnderPointer(), true);
    }
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard lock(TreeMutex());
    return Ui().capture;
}

// There is one tracked window at a time: a new request replaces the earlier one. Requests without
// TME_LEAVE return TRUE and do nothing.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track)
        return FALSE;
    if (!(track->dwFlags & TME_LEAVE))
        return TRUE;
    if (track->dwFlags & TME_CANCEL) {
        std::lock_guard lock(TreeMutex());
        // A window can't cancel the tracking of another one.
        if (Ui().tracking == track->hwndTrack)
            Ui().tracking = nullptr;
        return TRUE;
    }
    if (!IsWindow(track->hwndTrack))
        return FALSE;
    {
        std::lock_guard lock(TreeMutex());
        Ui().tracking = track->hwndTrack;
    }
    // Asked while the pointer is already elsewhere: the leave comes at once.
    CheckLeave(UnderPointer(), false);
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    std::lock_guard lock(TreeMutex());
    *point = Ui().pointer;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    DisplayWarp(POINT{x, y});
    // The move passes through the raw queue like one from the display, so it is resolved against
    // the windows lying there at that time.
    plat::win::InjectMouseMove(x, y);
    return TRUE;
}

// Turns a key press into a character message using the synchronous key state, which belongs to the
// input already taken and not to keys pressed since. Returns FALSE for keys that make no
// character.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    const bool shift = SyncKeyDown(VK_SHIFT);
    const bool ctrl = SyncKeyDown(VK_CONTROL);
    int ch = 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives its control code, so Ctrl+C is 3. Otherwise adding 32 makes the
        // capital key code lower case.
        ch = ctrl ? static_cast<int>(vk - 'A' + 1) : static_cast<int>(shift ? vk : vk + 32);
    } else if (vk >= '0' && vk <= '9' && !ctrl) {
        static const char kShifted[] = ")!@#$%^&*(";
        // Indexed by digit: Shift+2 gives '@'. Digits with Ctrl don't reach this branch and make
        // no character.
        ch = shift ? kShifted[vk - '0'] : static_cast<int>(vk);
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        ch = static_cast<int>('0' + vk - VK_NUMPAD0);
    } else {
        switch (vk) {
        case VK_SPACE:
            ch = ' ';
            break;
        case VK_RETURN:
            ch = '\r';
            break;
        case VK_BACK:
            ch = '\b';
            break;
        case VK_TAB:
            ch = '\t';
            break;
        case VK_ESCAPE:
            ch = 0x1B;
            break;
        case VK_OEM_MINUS:
            ch = shift ? '_' : '-';
            break;
        case VK_OEM_PLUS:
            ch = shift ? '+' : '=';
            break;
        case VK_OEM_COMMA:
            ch = shift ? '<' : ',';
            break;
        case VK_OEM_PERIOD:
            ch = shift ? '>' : '.';
            break;
        case VK_OEM_2:
            ch = shift ? '?' : '/';
            break;
        case VK_OEM_1:
            ch = shift ? ':' : ';';
            break;
        case VK_OEM_7:
            ch = shift ? '"' : '\'';
            break;
        default:
            break;
        }
    }
    if (!ch)
        return FALSE;
    // Goes to the same window with the same lParam, so the receiver still sees the Alt and repeat
    // bits of the key.
    PostMessage(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch),
                msg->lParam);
    return TRUE;
}

// Sets or clears the style bit that ResolveDrop looks for.
void DragAcceptFiles(HWND hwnd, BOOL accept) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return;
    if (accept)
        w->exStyle |= WS_EX_ACCEPTFILES;
    else
        w->exStyle &= ~WS_EX_ACCEPTFILES;
}

// Index 0xFFFFFFFF asks for the number of files, and a null buffer for the length of the path
// without its null. An unknown handle or an index past the end gives 0.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    std::lock_guard lock(DropMutex());
    auto* d = reinterpret_cast<DropData*>(drop);
    if (!Drops().count(d))
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(d->files.size());
    if (index >= d->files.size())
        return 0;
    const std::string& path = d->files[index];
    if (!buffer)
        return static_cast<UINT>(path.size());
    return static_cast<UINT>(CopyText(path, buffer, size));
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    std::lock_guard lock(DropMutex());
    auto* d = reinterpret_cast<DropData*>(drop);
    if (!Drops().count(d) || !point)
        return FALSE;
    *point = d->pt;
    return TRUE;
}

// Frees the data once; a second call finds the handle gone from the set and does nothing.
void DragFinish(HDROP drop) {
    std::lock_guard lock(DropMutex());
    auto* d = reinterpret_cast<DropData*>(drop);
    if (Drops().erase(d))
        delete d;
}

namespace plat::win {

// Coordinates are those of the screen. Passing 0 as time lets Push stamp the current tick count;
// fixed times let a caller control double clicks.
void InjectMouseMove(int x, int y, DWORD time) {
    RawInput r;
    r.kind = RawKind::Move;
    r.pt = POINT{x, y};
    r.time = time;
    Push(std::move(r));
}

void InjectMouseButton(MouseButton button, bool down, int x, int y, DWORD time) {
    RawInput r;
    r.kind = RawKind::Button;
    r.button = button;
    r.down = down;
    r.pt = POINT{x, y};
    r.time = time;
    Push(std::move(r));
}

void InjectMouseWheel(int delta, int x, int y) {
    RawInput r;
    r.kind = RawKind::Wheel;
    r.delta = delta;
    r.pt = POINT{x, y};
    Push(std::move(r));
}

void InjectPointerLeft() {
    RawInput r;
    r.kind = RawKind::Leave;
    Push(std::move(r));
}

void InjectKey(UINT vk, bool down) {
    RawInput r;
    r.kind = RawKind::Key;
    r.vk = vk;
    r.down = down;
    Push(std::move(r));
}

// Copies the paths into the record; the DropData for the receiver is made when the drop is
// resolved.
void InjectDropFiles(int x, int y, const std::vector<std::string>& paths) {
    RawInput r;
    r.kind = RawKind::Drop;
    r.pt = POINT{x, y};
    r.files = paths;
    Push(std::move(r));
}

} // namespace plat::win
