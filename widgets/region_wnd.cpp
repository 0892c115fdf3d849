/*
 * Passes hover and enabling on to the child windows that FromHandle knows as controls.
 */
#include "widgets/region_wnd.h"

BOOL YUIRegionWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                          HWND parent, UINT id) {
    return CreateOfClass("YUIRegionWnd Class", windowName, style, left, top, right, bottom, parent, id);
}

void YUIRegionWnd::OnHover(BOOL hovering) {
    if (groupHighlight != 1) {
        return;
    }
    for (HWND child : SkinChildren()) {
        if (YUIWnd* control = FromHandle(child)) {
            control->SetHighlight(hovering);
        }
    }
}

void YUIRegionWnd::EnableWnd(BOOL enable) {
    // enabled doubles as a guard: repeating the same value isn't passed on, so a control switched
    // on its own meanwhile keeps its state.
    if (enable == enabled) {
        return;
    }
    for (HWND child : SkinChildren()) {
        if (YUIWnd* control = FromHandle(child)) {
            control->EnableWnd(enable);
        }
    }
    enabled = enable;
}
