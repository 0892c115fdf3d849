// An invisible container around the controls of one setting: hovering any of them lights them all,
// and enabling the group enables every control in it.
#pragma once

#include "widgets/yui_wnd.h"

class YUIRegionWnd : public YUIWnd {
public:
    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    void OnHover(BOOL hovering) override;
    void EnableWnd(BOOL enable) override;

    int enabled = 1; // the state last passed to EnableWnd
};
