// Activation of top-level windows and the keyboard focus.
#include "platform/win/focus.h"

#include "platform/win/internal/visual.h"
#include "platform/win/window_pos.h"

namespace win {

// Accepts a child too and activates its top-level window. Only Ui().active changes here, not
// Ui().focus. The old window hears of its loss before the new one is raised and told of its gain.
void ActivateTopLevel(HWND hwnd, WORD how, bool askDisplay) {
    WindowPtr w = TopLevelRecord(Rec(hwnd));
    if (!w || !w->visual || (w->style & WS_DISABLED))
        return;
    HWND old;
    {
        // The new window is recorded before the messages go out, so a handler that activates it
        // again returns at once. The lock is released first because handlers may call back into
        // these functions.
        std::lock_guard lock(TreeMutex());
        old = Ui().active;
        if (old == w->handle)
            return;
        Ui().active = w->handle;
    }
    const WORD oldMinimized = IsIconic(old) ? 1 : 0;
    // old may be null or already destroyed.
    if (IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMinimized),
                    reinterpret_cast<LPARAM>(w->handle));
    }
    // Asking the desktop back when it gave the keyboard itself would answer a late focus event of a
    // window left a moment ago with a request for it, and the two windows would take the focus
    // from each other for ever.
    BringToTopOfBand(w->handle, askDisplay);
    const WORD minimized = (w->style & WS_MINIMIZE) ? 1 : 0;
    SendMessage(w->handle, WM_NCACTIVATE, TRUE, 0);
    SendMessage(w->handle, WM_ACTIVATE, MAKEWPARAM(how, minimized), reinterpret_cast<LPARAM>(old));
}

// The active window is going away (hidden, minimised, destroyed): its owner takes over when it can,
// else the next visible window in z-order; with none left nothing is active and nothing has focus.
void HandOffActivation(HWND leaving) {
    HWND next = nullptr;
    {
        std::lock_guard lock(TreeMutex());
        // Losing a window that wasn't active changes nothing.
        if (Ui().active != leaving)
            return;
        auto usable = [&](const WindowPtr& c) {
            return c && c->handle != leaving && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) &&
                   !(c->style & WS_MINIMIZE) && !(c->exStyle & WS_EX_NOACTIVATE) && c->visual;
        };
        WindowPtr w = Rec(leaving);
        // The owner is taken whatever its thread; the search through the z-order below keeps to
        // windows of the calling thread.
        if (WindowPtr owner = w ? Rec(w->owner) : nullptr; usable(owner)) {
            next = owner->handle;
        } else {
            for (HWND h : TopLevelOrder())
                if (WindowPtr c = Rec(h); usable(c) && c->thread == plat::CurrentThreadId()) {
                    next = h;
                    break;
                }
        }
    }
    // Runs after the lock is released, since activation sends messages. It also tells the leaving
    // window, if it still exists, that it is inactive.
    if (next) {
        ActivateTopLevel(next, WA_ACTIVE);
        return;
    }
    HWND focus;
    {
        // Both fields are cleared together, so the handlers called below already see neither an
        // active nor a focused window.
        std::lock_guard lock(TreeMutex());
        Ui().active = nullptr;
        focus = Ui().focus;
        Ui().focus = nullptr;
    }
    if (IsWindow(leaving))
        SendMessage(leaving, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    if (focus)
        SendMessage(focus, WM_KILLFOCUS, 0, 0);
}

// Finds the window to use in place of owner: the active one if owner owns it, directly or through
// other owned windows, else the first fit one in the top-level order. Null when there is none.
HWND ActivePopupOf(HWND owner) {
    std::lock_guard lock(TreeMutex());
    auto ownedBy = [&](HWND h) {
        WindowPtr c = Rec(h);
        // Follows the owner links upwards, so a box owned by a dialog of owner counts as well. The
        // limit of 64 steps ends the walk even if the links form a ring.
        for (int depth = 0; c && depth < 64; ++depth, c = Rec(c->owner))
            if (c->owner == owner)
                return true;
        return false;
    };
    auto usable = [](const WindowPtr& c) {
        return c && c->visual && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) &&
               !(c->exStyle & WS_EX_NOACTIVATE);
    };
    if (HWND active = Ui().active; active && ownedBy(active) && usable(Rec(active)))
        return active;
    for (HWND h : TopLevelOrder())
        if (usable(Rec(h)) && ownedBy(h))
            return h;
    return nullptr;
}

// Differs from GetActiveWindow in giving null when the active window belongs to another thread.
HWND ThreadActiveWindow() {
    std::lock_guard lock(TreeMutex());
    WindowPtr w = Rec(Ui().active);
    return w && w->thread == plat::CurrentThreadId() ? w->handle : nullptr;
}

// Does nothing for a child window or one without a visual.
void MarkModal(HWND top) {
    if (WindowPtr w = Rec(top); w && w->visual && !w->parent)
        w->visual->modal = true;
}

} // namespace win

using namespace win;

// A null hwnd takes the focus away from the current window and gives it to none.
HWND SetFocus(HWND hwnd) {
    if (hwnd) {
        WindowPtr w = Rec(hwnd);
        if (!w || !w->visual)
            return nullptr;
        WindowPtr top = TopLevelRecord(w);
        if (GetActiveWindow() != top->handle)
            ActivateTopLevel(top->handle, WA_ACTIVE);
    }
    // Read after the activation above, whose handlers may have moved the focus themselves. If they
    // already put it on hwnd, no further messages are sent.
    HWND old;
    {
        std::lock_guard lock(TreeMutex());
        old = Ui().focus;
        if (old == hwnd)
            return old;
        Ui().focus = hwnd;
    }
    if (IsWindow(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus again; hwnd is then no longer the focus
    // window and must not be told that it is.
    if (hwnd && GetFocus() == hwnd)
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    std::lock_guard lock(TreeMutex());
    return Ui().focus;
}

// Returns the window that was active before, even if hwnd is disabled and the activation is
// refused.
HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    ActivateTopLevel(hwnd, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    std::lock_guard lock(TreeMutex());
    return Ui().active;
}

// TRUE means that the handle is a live window, not that it became active.
BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd))
        return FALSE;
    ActivateTopLevel(hwnd, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}
