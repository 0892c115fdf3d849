/*
 * Cuts the rectangle stored for the current state, 0 or 1, out of the sheet and copies it to the
 * display. SetStateRect has to fill both rectangles first, since a state change draws at once.
 */
#include "widgets/pic_wnd.h"

#include "core/image/image_helpers.h"
#include "platform/win/paint.h"

BOOL YUIPicWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                       HWND parent, UINT id) {
    return CreateOfClass("YUIPicWnd", windowName, style, left, top, right, bottom, parent, id);
}

int YUIPicWnd::SetStateRect(int which, int left, int top, int right, int bottom) {
    if (which < 0 || which > 1) {
        return 0;
    }
    stateRects[which] = RECT{left, top, right, bottom};
    return 1;
}

bool YUIPicWnd::ShowStateRect() {
    std::unique_ptr<YImage> cut = CutImage(sheet, stateRects[state]);
    return cut && CopyToDisplay(cut.get());
}

int YUIPicWnd::SetState(int newState, BOOL force) {
    // Force redraws the current state, which is needed after its rectangle or the sheet has
    // changed.
    if (!force && newState == state) {
        return 0;
    }
    if (newState < 0 || newState > 1) {
        return 0;
    }
    state = newState;
    ShowStateRect();
    return 1;
}

void YUIPicWnd::SetHighlight(BOOL on) {
    state = on ? 1 : 0;
    ShowStateRect();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}
