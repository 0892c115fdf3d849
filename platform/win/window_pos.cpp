// Showing, enabling, placing, sizing and z-order.
#include "platform/win/window_pos.h"

#include <algorithm>
#include <cstring>

#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/internal/text_copy.h"
#include "platform/win/internal/visual.h"

namespace win {
namespace {

// Right and bottom are exclusive: an origin of 100, 50 and a size of 200 by 80 give 100, 50, 300,
// 130.
RECT ScreenRect(const WindowPtr& w) {
    const POINT o = ScreenOrigin(w);
    return RECT{o.x, o.y, o.x + Width(*w), o.y + Height(*w)};
}

// What a window covered (screen coordinates) must be painted again by whatever lies beneath it.
void Uncover(const WindowPtr& w, RECT screen) {
    if (!w->parent)
        return; // top-level windows are separate display windows
    // If the top-level window is out of sight there is nothing to repaint now; ShowInternal
    // invalidates the whole tree when it appears.
    if (WindowPtr top = TopLevelRecord(w); top && IsVisibleChain(top))
        InvalidateScreenArea(top, screen);
}

// Asked from the default branch of ShowWindow. The minimizing commands and SW_RESTORE have
// branches of their own there.
bool ActivatesOnShow(int command) {
    switch (command) {
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return true;
    default:
        return false;
    }
}

// A window that goes out of sight takes the mouse capture of its tree with it: its release can no longer
// reach the holder, which hears WM_CAPTURECHANGED and ends its gesture.
void DropCaptureWithin(const WindowPtr& w) {
    bool within = false;
    {
        std::lock_guard lock(TreeMutex());
        // The lock covers the query alone. ReleaseCapture runs after it is released, because the
        // holder's WM_CAPTURECHANGED handler is window code.
        within = IsSelfOrDescendant(Ui().capture, w->handle);
    }
    if (within)
        ReleaseCapture();
}

// The order matters: the window hears WM_SHOWWINDOW while still hidden, then becomes visible, is
// marked for painting and is activated last. Children, disabled windows and those with
// WS_EX_NOACTIVATE are not activated, whatever the caller asks for.
void ShowInternal(const WindowPtr& w, bool activate) {
    SendMessage(w->handle, WM_SHOWWINDOW, TRUE, 0);
    w->style |= WS_VISIBLE;
    if (!w->parent)
        DisplayShow(w, true);
    InvalidateTree(w, nullptr, true, true);
    if (!w->parent && activate && !(w->exStyle & WS_EX_NOACTIVATE) && !(w->style & WS_DISABLED))
        ActivateTopLevel(w->handle, WA_ACTIVE);
}

// Counterpart of ShowInternal: the window gives up the capture, then its focus or activation, and
// what lay beneath it is repainted.
void HideInternal(const WindowPtr& w) {
    SendMessage(w->handle, WM_SHOWWINDOW, FALSE, 0);
    // Measured after the message, because its handler may still move the window.
    const RECT area = ScreenRect(w);
    w->style &= ~WS_VISIBLE;
    DropCaptureWithin(w);
    HWND lostFocus = nullptr;
    {
        std::lock_guard lock(TreeMutex());
        // For a child, the focus is cleared under the lock and the loser is told after it, so its
        // WM_KILLFOCUS handler runs unlocked and already finds no focus. A top-level window takes
        // the HandOffActivation branch below.
        if (IsSelfOrDescendant(Ui().focus, w->handle) && w->parent) {
            lostFocus = Ui().focus;
            Ui().focus = nullptr;
        }
    }
    if (lostFocus)
        SendMessage(lostFocus, WM_KILLFOCUS, 0, 0);
    if (w->parent) {
        Uncover(w, area);
    } else {
        DisplayShow(w, false);
        HandOffActivation(w->handle);
    }
}

// Does nothing when the state already matches, so a repeated minimize sends no second WM_SIZE.
void SetMinimized(const WindowPtr& w, bool minimize) {
    if (((w->style & WS_MINIMIZE) != 0) == minimize)
        return;
    if (minimize) {
        w->style |= WS_MINIMIZE;
        DropCaptureWithin(w);
    } else {
        w->style &= ~WS_MINIMIZE;
    }
    if (!w->parent)
        DisplayMinimize(w, minimize);
    // Minimizing leaves the rectangle alone, so the message carries the normal size: 640 by 480
    // gives SIZE_MINIMIZED with 640 in the low word and 480 in the high word. Receivers must look
    // at wParam and not expect a size of zero.
    SendMessage(w->handle, WM_SIZE, minimize ? SIZE_MINIMIZED : SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(Width(*w)), static_cast<WORD>(Height(*w))));
    if (minimize) {
        HandOffActivation(w->handle);
    } else {
        InvalidateTree(w, nullptr, true, true);
    }
}

// The front of a list is the top. The window is taken out and put back in its new place under one
// lock. Moving C after A in A, B, C first leaves A, B and then gives A, C, B.
void ApplyZOrder(const WindowPtr& w, HWND after) {
    std::lock_guard lock(TreeMutex());
    if (w->parent) {
        WindowPtr parent = Rec(w->parent);
        if (!parent)
            return;
        auto& list = parent->children;
        std::erase(list, w->handle);
        if (after == HWND_BOTTOM) {
            // For a child, the markers other than HWND_BOTTOM are not in the list, so they end in
            // the last branch and put it on top of its siblings, as does a handle that is no
            // sibling.
            list.push_back(w->handle);
        } else if (auto it = std::find(list.begin(), list.end(), after); it != list.end()) {
            list.insert(it + 1, w->handle);
        } else {
            list.insert(list.begin(), w->handle);
        }
        return;
    }
    auto& order = TopLevelOrder();
    std::erase(order, w->handle);
    // The top-level list has two bands, topmost windows in front and normal ones behind. The three
    // markers tested here also change WS_EX_TOPMOST, so that the style agrees with the band the
    // window lands in.
    if (after == HWND_TOPMOST) {
        w->exStyle |= WS_EX_TOPMOST;
        order.insert(order.begin(), w->handle);
    } else if (after == HWND_NOTOPMOST) {
        w->exStyle &= ~WS_EX_TOPMOST;
        // Finds the highest normal window; inserting before it puts this one just below the
        // topmost band. If all the others are topmost, the search yields the end and the window
        // goes last.
        auto firstNormal = std::find_if(order.begin(), order.end(), [](HWND h) {
            WindowPtr o = Rec(h);
            return o && !(o->exStyle & WS_EX_TOPMOST);
        });
        order.insert(firstNormal, w->handle);
    } else if (after == HWND_BOTTOM) {
        w->exStyle &= ~WS_EX_TOPMOST;
        // HWND_TOP is null, so the test of after keeps it out of this branch. A handle that is not
        // in the list falls through and is treated like HWND_TOP.
        order.push_back(w->handle);
    } else if (auto it = std::find(order.begin(), order.end(), after); after && it != order.end()) {
        order.insert(it + 1, w->handle);
    } else {
        // HWND_TOP: first of its band.
        const bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
        auto pos = topmost ? order.begin() : std::find_if(order.begin(), order.end(), [](HWND h) {
            WindowPtr o = Rec(h);
            return o && !(o->exStyle & WS_EX_TOPMOST);
        });
        order.insert(pos, w->handle);
    }
    // Still under the lock, so other threads do not see the order before it is normalized.
    NormalizeTopLevelOrder();
}

} // namespace

// Restacks a top-level window within its band and ignores children. It sends no activation itself;
// activateOnDisplay is just handed to DisplayRaise.
void BringToTopOfBand(HWND hwnd, bool activateOnDisplay) {
    if (WindowPtr w = Rec(hwnd); w && !w->parent) {
        ApplyZOrder(w, HWND_TOP);
        DisplayRaise(w, activateOnDisplay);
    }
}

} // namespace win

using namespace win;

// Windows without a visual are refused. The result is the visibility sampled before any change, so
// FALSE does not mean failure.
BOOL ShowWindow(HWND hwnd, int command) {
    WindowPtr w = Rec(hwnd);
    if (!w || !w->visual)
        return FALSE;
    const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        if (wasVisible)
            HideInternal(w);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // A hidden window is shown first, without activation, so that it ends up both visible and
        // minimized.
        if (!wasVisible)
            ShowInternal(w, false);
        SetMinimized(w, true);
        break;
    case SW_RESTORE:
        // Shown without activation because the call below activates it once, after the minimized
        // state is gone.
        if (!wasVisible)
            ShowInternal(w, false);
        SetMinimized(w, false);
        if (!w->parent)
            ActivateTopLevel(hwnd, WA_ACTIVE);
        break;
    default:
        if (!wasVisible)
            ShowInternal(w, ActivatesOnShow(command));
        else if (!w->parent && ActivatesOnShow(command))
            ActivateTopLevel(hwnd, WA_ACTIVE);
        break;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    return IsVisibleChain(Rec(hwnd)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    WindowPtr w = Rec(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    WindowPtr w = Rec(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// A call that changes nothing sends no messages.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // The negation turns enable into 0 or 1, so an enable of 5 gives 0 and equals wasDisabled when
    // the window is already enabled.
    if (wasDisabled == !enable)
        return wasDisabled;
    if (!enable) {
        // Sent before the style changes, so that a drag or similar mode ends while the window
        // still counts as enabled.
        SendMessage(hwnd, WM_CANCELMODE, 0, 0);
        w->style |= WS_DISABLED;
        // The focus may lie in a descendant, which is cut off from input together with this
        // window.
        if (IsSelfOrDescendant(GetFocus(), hwnd))
            SetFocus(nullptr);
    } else {
        w->style &= ~WS_DISABLED;
    }
    // Comes after the style change, so a handler that asks IsWindowEnabled gets the new state.
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowPtr w = Rec(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Runs in fixed steps: new rectangle, stacking, repainting, showing or hiding, activation and
// finally WM_WINDOWPOSCHANGED. Handlers of that message thus see the finished state.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowPtr w = Rec(hwnd);
    if (!w || !w->visual)
        return FALSE;
    // Needed for Uncover below, and no longer available once the new rectangle is stored.
    const RECT oldScreen = ScreenRect(w);
    RECT next = w->rect;
    // Shifts all four edges, which keeps the size: going from left 10 to x = 30 adds 20 to left
    // and right.
    if (!(flags & SWP_NOMOVE))
        OffsetRect(&next, x - next.left, y - next.top);
    if (!(flags & SWP_NOSIZE)) {
        // Negative sizes become 0, so right and bottom do not end up before left and top.
        next.right = next.left + std::max(0, cx);
        next.bottom = next.top + std::max(0, cy);
    }
    // Compared before the rectangle is stored. Passing the current position or size again counts
    // as no change.
    const bool moved = next.left != w->rect.left || next.top != w->rect.top;
    const bool sized = Width(*w) != next.right - next.left || Height(*w) != next.bottom - next.top;
    const bool visible = IsVisibleChain(w);
    {
        std::lock_guard lock(TreeMutex());
        w->rect = next;
    }
    if (!w->parent && (moved || sized))
        DisplayGeometry(w);
    if (!(flags & SWP_NOZORDER)) {
        ApplyZOrder(w, insertAfter);
        // Only restacked: the activation below (unless SWP_NOACTIVATE) asks for the keyboard.
        if (!w->parent)
            DisplayRaise(w, false);
    }
    if (visible && !(flags & SWP_NOREDRAW)) {
        // A child shares its top-level window's surface, so moving, sizing or restacking it
        // repaints both the area it left and itself. A top-level window is a display window of its
        // own and is repainted here only when its size changes.
        if (w->parent && (moved || sized || !(flags & SWP_NOZORDER))) {
            Uncover(w, oldScreen);
            InvalidateTree(w, nullptr, true, true);
        } else if (!w->parent && sized) {
            InvalidateTree(w, nullptr, true, true);
        }
    }
    // Shown without activation, since the step below decides that from the flags.
    if (flags & SWP_SHOWWINDOW && !(w->style & WS_VISIBLE))
        ShowInternal(w, false);
    if (flags & SWP_HIDEWINDOW && (w->style & WS_VISIBLE))
        HideInternal(w);
    // Reads the styles again after showing or hiding: a window just shown can be activated, one
    // just hidden cannot.
    if (!(flags & SWP_NOACTIVATE) && !w->parent && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
        !(w->exStyle & WS_EX_NOACTIVATE))
        ActivateTopLevel(hwnd, WA_ACTIVE);
    // A pure restack sends no message.
    if (moved || sized) {
        WINDOWPOS pos;
        pos.hwnd = hwnd;
        pos.hwndInsertAfter = insertAfter;
        pos.x = next.left;
        pos.y = next.top;
        pos.cx = next.right - next.left;
        pos.cy = next.bottom - next.top;
        // Tells the receiver what really changed: a call with flags 0 that alters only the size
        // reports SWP_NOMOVE. The structure lives on this stack, so handlers must not keep the
        // pointer.
        pos.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
        SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
    return TRUE;
}

// Keeps stacking and activation as they are. Without repaint, the caller has to invalidate the
// window and the area it left.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The zeros are ignored because of the two flags. SWP_NOACTIVATE is not among them, so a visible,
// enabled top-level window is also activated unless it has WS_EX_NOACTIVATE.
BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowPtr w = Rec(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowPtr w = Rec(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{0, 0, Width(*w), Height(*w)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    WindowPtr w = Rec(hwnd);
    if (!w || !point)
        return FALSE;
    const POINT o = ScreenOrigin(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    WindowPtr w = Rec(hwnd);
    if (!w || !point)
        return FALSE;
    const POINT o = ScreenOrigin(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Adds the difference of the two origins: from 100, 100 to 30, 40 adds 70 and 60. An unknown
// handle counts as the screen, like null. With null points only the offset is worked out.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{}, b{};
    if (WindowPtr f = Rec(from))
        a = ScreenOrigin(f);
    if (WindowPtr t = Rec(to))
        b = ScreenOrigin(t);
    const int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Each offset keeps 16 bits, x in the low word. A dx of -5 is stored as 0xFFFB, so callers
    // must read the words as signed.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Goes through WM_SETTEXT so that a window procedure can take part. The record is looked up again
// afterwards, because a handler may have destroyed the window.
BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!IsWindow(hwnd))
        return FALSE;
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    if (WindowPtr w = Rec(hwnd); w && !w->parent)
        DisplayGeometry(w); // the title
    return TRUE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // Ends the string before the lookup, so the buffer holds an empty string even when the window
    // is unknown.
    buffer[0] = '\0';
    WindowPtr w = Rec(hwnd);
    if (!w)
        return 0;
    if (w->thread == plat::CurrentThreadId())
        return static_cast<int>(
            SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
    // Another thread's window: its stored text, without a message (as on Windows).
    std::lock_guard lock(TreeMutex());
    return static_cast<int>(CopyText(w->text, buffer, static_cast<size_t>(size)));
}

// Chooses between message and stored text just as GetWindowText does, so that length and text come
// from the same source.
int GetWindowTextLength(HWND hwnd) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return 0;
    if (w->thread == plat::CurrentThreadId())
        return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::lock_guard lock(TreeMutex());
    return static_cast<int>(w->text.size());
}

int GetSystemMetrics(int index) {
    // These values stand if DisplayScreenSize leaves them untouched.
    int width = 1024, height = 768;
    DisplayScreenSize(&width, &height);
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return height;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CMONITORS:
        return 1;
    default:
        // This also answers SM_XVIRTUALSCREEN and SM_YVIRTUALSCREEN: with one monitor the virtual
        // screen starts at 0, 0.
        return 0;
    }
}
