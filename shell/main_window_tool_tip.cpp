// The main window's shared tool tip: made once at start-up, fed the mouse messages of the loop.
#include "platform/win/windows.h"
#include "shell/main_window.h"

int CKLV::CreateToolTip() {
    // Style bits 0x81: always shown, whichever program is active; the close bit means nothing for a
    // plain box.
    ToolTip.Create(nullptr, WS_POPUP | 0x81);
    ToolTip.SetMaxTipWidth(200);
    ToolTip.SetTipBkColor(RGB(255, 255, 225));
    ToolTip.SetTipTextColor(RGB(0, 0, 0));
    ToolTip.Activate(TRUE);
    if (ToolTip.Window()) {
        SetWindowPos(ToolTip.Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return 1;
}
