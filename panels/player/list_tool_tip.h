// The hover tip of a thumbnail list: the name of the cell under the pointer (a colour's red, green
// and blue for the colour lists). A tip never stays under the pointer, and the wheel turned over it
// pages the preset panel as it would over the list.
#pragma once

#include "widgets/tooltip_wnd.h"

class UIListWnd;

class UIToolTip : public YUIToolTipWnd {
public:
    // The preset panel's window, which takes the wheel turned over a tip.
    static HWND WheelTarget;

    // Hidden, forgetting the position it was shown for and the one waiting for it.
    void HideTip();

    UIListWnd* ownerList = nullptr;
    // The position whose tip is shown, the position under the pointer that waits for one, and
    // whether the tip is shown.
    int shownPosition = -1;
    int pendingPosition = -1;
    int shown = 0;

protected:
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
};
