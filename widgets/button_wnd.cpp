/*
 * Turns mouse messages into button states and events, and shows the picture that belongs to the
 * current state and frame. The shared base decides when the look changes and calls the virtual
 * SetState or SetFrame; the two derived classes find the picture, by cutting it from a sheet or
 * taking it from a list, copy it to the display and invalidate the window. Hovering takes the
 * mouse capture, so that moves outside the button still arrive and can end the hover. The base's
 * handlers and the derived classes share the state and frame fields.
 */
#include "widgets/button_wnd.h"

#include "core/image/image_helpers.h"
#include "platform/win/windows.h"

namespace {

// The picture at an index of a list; null outside it.
template <typename List>
auto At(const List& list, int index) -> decltype(&list[0]) {
    // The sign is tested before the cast, which would turn -1 into a huge index. The pointer leads
    // into the list itself and may dangle once the list grows.
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)]
                                                               : nullptr;
}

} // namespace

// With three normal frames the order is 0, 1, 2, 0. The state is kept, so a hovered button goes on
// to the next hover picture, although the normal frames set the count.
void YUIButtonBase::NextFrame() {
    const int count = NormalFrameCount();
    const int next = count > 0 && frame + 1 < count ? frame + 1 : 0;
    SetFrame(next, -1, FALSE);
}

void YUIButtonBase::EnableWnd(BOOL enable) {
    // TRUE is 1; any other value disables. Hovering is switched off along with the window and
    // comes back as hoverAllowedWhenEnabled says.
    if (enable == 1) {
        hoverAllowed = hoverAllowedWhenEnabled;
        SetState(0, -1, FALSE);
        EnableWindow(m_hWnd, TRUE);
    } else {
        hoverAllowed = 0;
        EnableWindow(m_hWnd, FALSE);
        SetState(2, -1, FALSE);
    }
}

void YUIButtonBase::SetHighlight(BOOL on) {
    if (externalHighlight != 1) {
        return;
    }
    if (!on) {
        SetState(0, -1, FALSE);
    } else if (hoverAllowed) {
        // EnableWnd clears hoverAllowed, so a button it disabled does not light up with its group.
        SetState(1, -1, FALSE);
    }
}

void YUIButtonBase::CancelHover() {
    if (!HoldsCapture()) {
        return;
    }
    SetState(0, -1, FALSE);
    OnHover(FALSE);
    // ReleaseCapture sends WM_CAPTURECHANGED to this window, so WindowProc clears buttonDown on
    // the way.
    ReleaseCapture();
    RestoreSavedCursor();
}

LRESULT YUIButtonBase::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A press keeps the capture until its release (see OnMouseMove). A press whose capture is taken
    // away, as when its window is minimised or hidden, will never see its release: the press is
    // over, or the button would keep the capture and take every later click of its window.
    if (msg == WM_CAPTURECHANGED) {
        buttonDown = 0;
    }
    return YUIWnd::WindowProc(msg, wParam, lParam);
}

void YUIButtonBase::OnLButtonDown(UINT flags, POINT point) {
    YUIWnd::OnLButtonDown(flags, point);
    if (!clickable) {
        return;
    }
    // The frame moves on before the event is raised, so the handler finds the new frame already
    // set.
    if (cycleOnClick) {
        NextFrame();
    }
    YUIPointEventRecord record;
    record.x = point.x;
    record.y = point.y;
    RaiseEvent(&record, YUIN_BTN_DOWN);
    if (userData) {
        NotifyParent(reinterpret_cast<std::intptr_t>(userData.get()));
    }
}

// The capture brings in releases outside the button too, and the point is not tested here: x and y
// can lie outside the client area, even below zero.
void YUIButtonBase::OnLButtonUp(UINT flags, POINT point) {
    YUIWnd::OnLButtonUp(flags, point);
    if (clickable) {
        YUIPointEventRecord record;
        record.x = point.x;
        record.y = point.y;
        RaiseEvent(&record, releaseTag_);
    }
}

void YUIButtonBase::OnMouseMove(UINT flags, POINT point) {
    if (!IsPointUncovered(point)) {
        buttonDown = 0;
        return;
    }
    // A disabled button must keep its disabled face; going on would replace it with the normal or
    // hover one.
    if (!IsWindowEnabled(m_hWnd)) {
        return;
    }
    if (ClientHolds(point)) {
        if (hoverAllowed) {
            // Tested here because SetState, given frame -1, does not see an unchanged state as
            // current and would draw again at every move.
            if (state != 1) {
                SetState(1, -1, FALSE);
            }
            ShowHoverCursor();
            TakeCapture();
        }
        OnHover(TRUE);
        TrackLeave();
    } else {
        if (state != 0) {
            SetState(0, -1, FALSE);
        }
        // A press that leaves the button keeps the capture, so that its release is still reported.
        if (HoldsCapture() && !buttonDown) {
            RestoreSavedCursor();
            ReleaseCapture();
        }
        OnHover(FALSE);
    }
    YUIWnd::OnMouseMove(flags, point);
}

void YUIButtonBase::OnMouseLeave() {
    if (!IsWindowEnabled(m_hWnd)) {
        return;
    }
    OnHover(FALSE);
    if (state != 0) {
        SetState(0, -1, FALSE);
    }
}

BOOL YUIBtnWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                       HWND parent, UINT id) {
    return CreateOfClass("YUIBtnWnd", windowName, style, left, top, right, bottom, parent, id);
}

int YUIBtnWnd::AddStateRect(int newState, int left, int top, int right, int bottom, int index) {
    const RECT rect{left, top, right, bottom};
    if (newState == 2) {
        disabledRect = rect;
        return 1;
    }
    if (newState != 0 && newState != 1) {
        return 0;
    }
    // Replacing needs an existing index: with two hover frames, 1 replaces the second and 2 is
    // refused. Nothing is redrawn until the next state or frame change.
    std::vector<RECT>& frames = newState == 0 ? normalFrames : hoverFrames;
    if (index == -1) {
        frames.push_back(rect);
        return 1;
    }
    if (index < 0 || index >= static_cast<int>(frames.size())) {
        return 0;
    }
    frames[static_cast<std::size_t>(index)] = rect;
    return 1;
}

const RECT* YUIBtnWnd::FrameRect(int whichState, int whichFrame) const {
    switch (whichState) {
    case 0:
        return At(normalFrames, whichFrame);
    case 1:
        return At(hoverFrames, whichFrame);
    case 2:
        return &disabledRect;
    default:
        return nullptr;
    }
}

bool YUIBtnWnd::ShowRect(const RECT* rect) {
    std::unique_ptr<YImage> cut = rect ? CutImage(sheet, *rect) : nullptr;
    if (!cut) {
        // A frame that can't be cut falls back to the normal frame of the same index.
        const RECT* normal = At(normalFrames, frame);
        cut = normal ? CutImage(sheet, *normal) : nullptr;
    }
    if (!cut || !CopyToDisplay(cut.get())) {
        return false;
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return true;
}

// State and frame are stored before drawing and stay stored when nothing can be shown and 0 is
// returned. From normal frame 2, SetState(1, -1, FALSE) shows hover frame 2, or normal frame 2 if
// that can't be cut.
int YUIBtnWnd::SetState(int newState, int newFrame, BOOL force) {
    if (!force && IsCurrent(newState, newFrame)) {
        return 0;
    }
    if (newState < 0 || newState > 2) {
        return 0;
    }
    state = newState;
    if (newFrame != -1) {
        frame = newFrame;
    }
    return ShowRect(FrameRect(state, frame)) ? 1 : 0;
}

int YUIBtnWnd::SetFrame(int newFrame, int newState, BOOL force) {
    // Just the frame is compared: a new state with the same frame number is ignored unless forced.
    if (!force && newFrame == frame) {
        return 0;
    }
    frame = newFrame;
    if (newState != -1) {
        state = newState;
    }
    // A disabled button remembers the frame without drawing it; a later SetState(0, -1, FALSE)
    // shows it.
    if (state != 0 && state != 1) {
        return 0;
    }
    const RECT* rect = FrameRect(state, frame);
    std::unique_ptr<YImage> cut = rect ? CutImage(sheet, *rect) : nullptr;
    if (!cut || !CopyToDisplay(cut.get())) {
        return 0;
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return 1;
}

bool YUIBtnWnd2::Show(YImage* image) {
    if (!CopyToDisplay(image)) {
        return false;
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return true;
}

int YUIBtnWnd2::SetState(int newState, int newFrame, BOOL force) {
    if (!force && IsCurrent(newState, newFrame)) {
        return 0;
    }
    if (newState < 0 || newState > 2) {
        return 0;
    }
    state = newState;
    if (newFrame != -1) {
        frame = newFrame;
    }
    auto image = [](const std::unique_ptr<YImage>* slot) { return slot ? slot->get() : nullptr; };
    switch (state) {
    case 2:
        if (Show(disabledImage.get())) {
            return 1;
        }
        // The disabled look falls back to the first normal picture, whatever the current frame is.
        return Show(image(At(normalImages, 0))) ? 1 : 0;
    case 1:
        return Show(image(At(hoverImages, frame))) ? 1 : 0;
    default:
        if (Show(image(At(normalImages, frame)))) {
            return 1;
        }
        // A missing frame falls back to frame 0. Asked for frame 5 of 2, the second call stores
        // frame 0 and shows it; if that fails too, the third finds state 0 and frame 0 current and
        // returns 0, which ends the recursion.
        return newFrame != -1 ? SetState(0, 0, FALSE) : 0;
    }
}

int YUIBtnWnd2::SetFrame(int newFrame, int newState, BOOL force) {
    if (!force && newFrame == frame) {
        return 0;
    }
    frame = newFrame;
    if (newState != -1) {
        state = newState;
    }
    if (state != 0 && state != 1) {
        return 0;
    }
    const std::unique_ptr<YImage>* slot = At(state == 0 ? normalImages : hoverImages, frame);
    return slot && Show(slot->get()) ? 1 : 0;
}
