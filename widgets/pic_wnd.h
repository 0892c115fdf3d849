// A passive picture with a normal and a lit look cut from a skin sheet: the caption of a setting,
// lit together with its group.
#pragma once

#include "widgets/yui_wnd.h"

class YUIPicWnd : public YUIWnd {
public:
    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    // State 0 or 1; 1.
    int SetStateRect(int state, int left, int top, int right, int bottom);
    // 0 when not forced and the state is current, or for another state; the owner repaints.
    int SetState(int state, BOOL force);
    void SetHighlight(BOOL on) override;

    RECT stateRects[2]{};
    YImage* sheet = nullptr; // not owned
    int state = 0;

private:
    bool ShowStateRect();
};
