// The player's message loop: what the main window does with a message before it is dispatched. As a
// frame does for its views, it takes the messages of the windows inside it (the start page once
// clicked) that are the player's: its shortcuts, the wheel, and the focus on a press elsewhere.
#include "platform/win/windows.h"
#include "shell/main_window.h"

BOOL CKLV::PreTranslateMessage(MSG* msg) {
    ToolTip.RelayEvent(msg);
    return hwnd_ && msg && TranslateForViews(*msg) ? TRUE : FALSE;
}

void CKLV::HandleLoopMessage(MSG& msg) {
    if (!PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

bool CKLV::TranslateForViews(const MSG& msg) {
    // Every message of the loop comes here: only the few below look the window up in the tree.
    const auto inside = [&] { return IsChild(hwnd_, msg.hwnd) != FALSE; };
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The main window's own keys (and the render windows') go through the chain in their window
        // procedures. A view inside it gets a key only when the chain has no use for it.
        return inside() && RunShortcutKey(msg.message, msg.wParam) == ShortcutUse::Used;
    case WM_MOUSEWHEEL:
        // The wheel comes to the window with the focus; the main window sends it by the pointer.
        if (!inside()) {
            return false;
        }
        SendMessage(hwnd_, msg.message, msg.wParam, msg.lParam);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        // A press on the player outside the view that holds the keys hands them back to the main
        // window; the press itself goes on to where it was aimed.
        HWND focus = GetFocus();
        if ((msg.hwnd == hwnd_ || inside()) && focus && IsChild(hwnd_, focus) && msg.hwnd != focus &&
            !IsChild(focus, msg.hwnd)) {
            SetFocus(hwnd_);
        }
        return false;
    }
    default:
        return false;
    }
}
