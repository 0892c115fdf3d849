/*
 * Hides the tip when the mouse moves over it, and resends wheel turns to one shared target window
 * before the base class gets them.
 */
#include "panels/player/list_tool_tip.h"

#include "platform/win/windows.h"

HWND UIToolTip::WheelTarget = nullptr;

void UIToolTip::HideTip() {
    if (m_hWnd) {
        ShowWindow(m_hWnd, SW_HIDE);
    }
    shown = 0;
    // -1 stands for no position.
    shownPosition = -1;
    pendingPosition = -1;
}

BOOL UIToolTip::OnMouseWheel(UINT flags, short delta, POINT point) {
    if (ownerList && WheelTarget) {
        // The casts keep the sign bits: a delta of -120 travels as 0xFF88 and reads back as -120.
        SendMessage(WheelTarget, WM_MOUSEWHEEL,
                    MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(delta)),
                    MAKELPARAM(LOWORD(point.x), LOWORD(point.y)));
    }
    return YUIToolTipWnd::OnMouseWheel(flags, delta, point);
}

void UIToolTip::OnMouseMove(UINT flags, POINT point) {
    // The next hover waits the list's delay again.
    HideTip();
    YUIToolTipWnd::OnMouseMove(flags, point);
}
