// Where window objects get and lose their display state, and the default handling of the visual
// messages.
#include "platform/win/cursor.h"
#include "platform/win/focus.h"
#include "platform/win/icon.h"
#include "platform/win/input.h"
#include "platform/win/internal/visual.h"
#include "platform/win/internal/visual_link.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"

namespace win {

void WindowVisualDeleter::operator()(WindowVisual* v) const {
    delete v;
}

// Gives the window its display state and rectangle, with negative sizes raised to 0. A window
// without a parent enters the order at the front, and normalizing then puts it below topmost
// windows if it is not topmost itself.
void VisualAttach(const WindowPtr& w, int x, int y, int width, int height) {
    InstallPump();
    std::lock_guard lock(TreeMutex());
    w->visual.reset(new WindowVisual);
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    if (!w->parent) {
        TopLevelOrder().insert(TopLevelOrder().begin(), w->handle);
        NormalizeTopLevelOrder();
    }
}

// Tells the new window its position and size. The flags lack SWP_NOMOVE and SWP_NOSIZE, so the
// default handling below goes on to send WM_MOVE and WM_SIZE.
void VisualCreated(const WindowPtr& w) {
    WINDOWPOS pos;
    pos.hwnd = w->handle;
    pos.x = w->rect.left;
    pos.y = w->rect.top;
    pos.cx = Width(*w);
    pos.cy = Height(*w);
    pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    SendMessage(w->handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (w->style & WS_VISIBLE) {
        // The bit is cleared first so that ShowWindow finds a hidden window to show, not one
        // already marked visible.
        w->style &= ~WS_VISIBLE;
        ShowWindow(w->handle, SW_SHOW);
    }
}

// Drops capture, mouse tracking and focus held by the window or a descendant. The fields are
// cleared under the lock, but the messages go out after it is released, because they run window
// procedures that may call back into this code or wait for another thread.
void ForgetWindowState(HWND hwnd) {
    HWND lostCapture = nullptr, lostFocus = nullptr;
    {
        std::lock_guard lock(TreeMutex());
        UiState& ui = Ui();
        if (IsSelfOrDescendant(ui.capture, hwnd)) {
            lostCapture = ui.capture;
            ui.capture = nullptr;
        }
        if (IsSelfOrDescendant(ui.tracking, hwnd))
            ui.tracking = nullptr;
        if (IsSelfOrDescendant(ui.focus, hwnd)) {
            lostFocus = ui.focus;
            ui.focus = nullptr;
        }
    }
    if (lostCapture)
        SendMessage(lostCapture, WM_CAPTURECHANGED, 0, 0);
    if (lostFocus)
        SendMessage(lostFocus, WM_KILLFOCUS, 0, 0);
}

// Visibility, top level and screen area are taken first: once WS_VISIBLE is cleared,
// IsVisibleChain would answer false and the uncovered area would not be repainted.
void VisualDestroying(const WindowPtr& w) {
    const bool wasVisible = IsVisibleChain(w);
    WindowPtr top = TopLevelRecord(w);
    RECT area{};
    {
        std::lock_guard lock(TreeMutex());
        const POINT o = ScreenOrigin(w);
        area = RECT{o.x, o.y, o.x + Width(*w), o.y + Height(*w)};
        w->style &= ~WS_VISIBLE;
    }
    // Runs after the window is hidden and before activation is handed on, so capture and focus no
    // longer point into the window at that time.
    ForgetWindowState(w->handle);
    if (!w->parent) {
        DisplayShow(w, false);
        HandOffActivation(w->handle);
    } else if (wasVisible && top) {
        // A child shares its top level's surface, so the area it covered must be painted again.
        // The area is in screen coordinates: a 30 by 40 child whose origin is (110, 70) gives
        // (110, 70) to (140, 110).
        InvalidateScreenArea(top, area);
    }
}

// The state is moved out under the lock, so other threads see either all of it or null, and the
// display part is destroyed after the lock is released. The memory itself goes when `v` leaves
// scope. A second call finds null and destroys nothing.
void VisualDetach(const WindowPtr& w) {
    std::unique_ptr<WindowVisual, WindowVisualDeleter> v;
    {
        std::lock_guard lock(TreeMutex());
        v = std::move(w->visual);
        UiState& ui = Ui();
        if (ui.active == w->handle)
            ui.active = nullptr;
    }
    if (v)
        DisplayDestroy(*v);
}

// Returns true when the message was handled, with the answer in `*result`; false leaves it to the
// caller. An unknown window returns false without touching `*result`.
bool VisualDefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    WindowPtr w = Rec(hwnd);
    if (!w)
        return false;
    *result = 0;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty BeginPaint and EndPaint pair marks the window as painted; without it WM_PAINT
        // would keep coming back.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return true;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->background;
        // Without a class brush the answer stays 0, which says that the background was not erased.
        if (!brush)
            return true;
        RECT rc{0, 0, Width(*w), Height(*w)};
        FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
        *result = 1;
        return true;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return true;
        // Move is reported before size, each only if its flag does not rule it out. The casts to
        // WORD keep negative positions within their half of lParam: -5 travels as 0xFFFB.
        if (!(pos->flags & SWP_NOMOVE))
            SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pos->x), static_cast<WORD>(pos->y)));
        if (!(pos->flags & SWP_NOSIZE)) {
            const WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
            SendMessage(hwnd, WM_SIZE, kind,
                        MAKELPARAM(static_cast<WORD>(pos->cx), static_cast<WORD>(pos->cy)));
        }
        return true;
    }
    // Each parent using this default asks its own parent in turn, so the outermost window gets the
    // first say and a non-zero answer stops the others from setting a cursor.
    case WM_SETCURSOR: {
        // The parent decides first; otherwise the class cursor shows over the client area.
        if (w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
            *result = TRUE;
        else if (static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))) == HTCLIENT &&
                 w->cls->cursor)
            SetCursor(w->cls->cursor);
        return true;
    }
    case WM_MOUSEACTIVATE:
        *result = w->parent ? SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam) : 0;
        // 0 means that no parent decided, so the click activates the window.
        if (!*result)
            *result = MA_ACTIVATE;
        return true;
    // Passed up from parent to parent until a window handles it; at a window without a parent the
    // answer stays 0.
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        if (w->parent)
            *result = SendMessage(w->parent, msg, wParam, lParam);
        return true;
    // The button message holds client coordinates while WM_CONTEXTMENU carries screen coordinates,
    // so the point is converted first.
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &pt);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                    MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        return true;
    }
    // Focus that is already on the window or one of its children is left alone, so activation does
    // not take it from a child.
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE) &&
            !IsSelfOrDescendant(GetFocus(), hwnd))
            SetFocus(hwnd);
        return true;
    // The whole window counts as client area, with no caption or border to hit.
    case WM_NCHITTEST:
        *result = HTCLIENT;
        return true;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held. The command goes to the top-level window, so
        // Alt+F4 in a child closes the whole window.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessage(TopLevelRecord(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case WM_SYSCOMMAND:
        // The low four bits are reserved for the system and must be masked off before comparing:
        // 0xF063 becomes 0xF060, SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return true;
    case WM_SETICON: {
        {
            std::lock_guard lock(TreeMutex());
            if (!w->visual)
                return true;
            // Any kind other than ICON_BIG uses the small slot. The icon that was there before is
            // the answer.
            HICON& slot = wParam == ICON_BIG ? w->visual->bigIcon : w->visual->smallIcon;
            *result = reinterpret_cast<LRESULT>(slot);
            slot = reinterpret_cast<HICON>(lParam);
        }
        // Runs outside the inner block, so the lock is already released when the display is told.
        if (!w->parent)
            DisplayIconChanged(w);
        return true;
    }
    case WM_GETICON: {
        std::lock_guard lock(TreeMutex());
        if (!w->visual)
            return true;
        HICON icon = wParam == ICON_BIG ? w->visual->bigIcon : w->visual->smallIcon;
        // Only ICON_SMALL2 falls back to the big icon; ICON_SMALL answers 0 when no small icon is
        // set.
        if (!icon && wParam == ICON_SMALL2)
            icon = w->visual->bigIcon;
        *result = reinterpret_cast<LRESULT>(icon);
        return true;
    }
    case WM_QUERYDRAGICON:
        *result = reinterpret_cast<LRESULT>(w->cls->icon);
        return true;
    case WM_CANCELMODE:
        // Capture held by another window is not touched.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return true;
    default:
        return false;
    }
}

} // namespace win
