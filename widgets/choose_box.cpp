/*
 * Runs a drop-down selector made of two windows: the face, which draws the chosen text, and a
 * popup, which draws the rows. Pressing the face places and shows the popup, moving over the popup
 * sets its highlighted row, and pressing there hands that row's address to the face. The face then
 * copies the row's text and value, closes the popup and raises the change event. The face's
 * popupOpen and chosenIndex and the popup's highlightedRow tie the two together, and both windows
 * write them.
 */
#include "widgets/choose_box.h"

#include "core/image/image_helpers.h"
#include "platform/win/windows.h"

namespace {

constexpr COLORREF kHighlightRow = RGB(159, 218, 251);
constexpr int kRowsTop = 5;
constexpr int kRowGap = 3;

} // namespace

// Each row is allocated on its own, so its address stays the same while the list grows;
// OnNotifyFromChild knows a row by that address. A null text becomes an empty one, as std::string
// can't be built from null.
int YUIComboBtnPopup::AddItem(const char* text, const PropValue& value) {
    auto item = std::make_unique<YUIChooseItem>();
    item->text = text ? text : "";
    item->value = value;
    item->secondValue = PropValue("");
    rows.push_back(std::move(item));
    return 1;
}

YUIChooseItem* YUIComboBtnPopup::GetItem(int index) const {
    return index >= 0 && index < Count() ? rows[static_cast<std::size_t>(index)].get() : nullptr;
}

// When there is no such row, `out` is left as it was.
BOOL YUIComboBtnPopup::GetItemText(int index, std::string& out) const {
    const YUIChooseItem* item = GetItem(index);
    if (!item) {
        return FALSE;
    }
    out = item->text;
    return TRUE;
}

int YUIComboBtnPopup::SetHighlightRow(int index) {
    highlightedRow = index;
    return 1;
}

// A pick runs this twice, from the owner's OnNotifyFromChild and again from the popup's
// OnLButtonDown, so it has to bear repeating.
void YUIComboBtnPopup::ClosePopup() {
    if (owner) {
        owner->popupOpen = 0;
        owner->SetGroupHighlight(1);
        owner->OnHover(FALSE);
    }
    ShowWindow(m_hWnd, SW_HIDE);
}

int YUIComboBtnPopup::RemoveAllItems() {
    rows.clear();
    return 1;
}

int YUIComboBtnPopup::RowAt(int y) const {
    const int pitch = rowHeight + kRowGap;
    // Integer division rounds towards zero, so without this test y = 3 would give row 0. With
    // 9-pixel rows the pitch is 12: y = 30 gives 25 / 12, row 2.
    if (y < kRowsTop || pitch <= 0) {
        return -1;
    }
    const int row = (y - kRowsTop) / pitch;
    return row < Count() ? row : -1;
}

int YUIComboBtnPopup::Render(YImage* target, int left, int top, int right, int bottom) {
    const RECT area{left, top, right, bottom};
    target->FillSolidRect(&area, RGB(255, 255, 255));
    target->SetBkMode(TRANSPARENT);
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int pitch = rowHeight + kRowGap;
    for (int i = 0; i < Count(); ++i) {
        // The gap belongs to the row above it, so the rows touch and match RowAt: at a pitch of
        // 12, row 0 covers y 5 to 16.
        const RECT row{0, kRowsTop + i * pitch, width, kRowsTop + (i + 1) * pitch};
        target->FillSolidRect(&row, i == highlightedRow ? kHighlightRow : RGB(255, 255, 255));
        target->SetTextColor(RGB(0, 0, 0));
        // The text's rectangle begins a pixel above the row; the clip keeps the text from reaching
        // the neighbouring row.
        target->SetClipRect(row.left, row.top, row.right, row.bottom);
        DrawTextFitted(target, rows[static_cast<std::size_t>(i)]->text,
                       RECT{0, row.top - 1, width, row.bottom}, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                       fontName, 500, rowHeight);
        target->ResetClip();
    }
    return 1;
}

void YUIComboBtnPopup::OnMouseMove(UINT flags, POINT point) {
    if (ClientHolds(point)) {
        const int row = RowAt(point.y);
        // Over the margins the last highlighted row stays lit.
        if (row >= 0) {
            highlightedRow = row;
            Redraw();
        }
    }
    YUIWnd::OnMouseMove(flags, point);
}

void YUIComboBtnPopup::OnLButtonDown(UINT flags, POINT point) {
    // The highlighted row is picked, not the one under the click, so a press in the margin takes
    // it too. chosenIndex is set here because OnNotifyFromChild receives just the row's address.
    if (YUIChooseItem* picked = owner ? GetItem(highlightedRow) : nullptr) {
        owner->chosenIndex = highlightedRow;
        owner->OnNotifyFromChild(reinterpret_cast<std::intptr_t>(picked));
    }
    ClosePopup();
    YUIWnd::OnLButtonDown(flags, point);
}

void YUIComboBtnPopup::OnSetFocus(HWND previous) {
    if (owner) {
        owner->OnHover(TRUE);
    }
    YUIWnd::OnSetFocus(previous);
}

BOOL YUIComboBtnWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                            HWND parent, UINT id) {
    if (!CreateOfClass("YUIComboBtnWnd", windowName, style, left, top, right, bottom, parent, id)) {
        return FALSE;
    }
    // The popup is created second because it needs this window's handle. Its owner is set last,
    // and until then its methods skip their calls to the face.
    if (!popup.Create("ChooseBox Popup", WS_POPUP, 0, 0, 0, 0, m_hWnd, 0)) {
        return FALSE;
    }
    popup.owner = this;
    return TRUE;
}

BOOL YUIComboBtnWnd::AddItem(const char* text, const PropValue& value) {
    popup.AddItem(text, value);
    popupExtraHeight += 10;
    return TRUE;
}

BOOL YUIComboBtnWnd::SetImage(int slot, YImage* image) {
    if (slot < 0 || slot >= kSlotCount) {
        return FALSE;
    }
    // Just the pointer is kept and it is read at every drawing, so the picture must outlive its
    // use here. Slots 0 to 8 hold the disabled frame, 9 to 17 the normal one, 27 and 28 the
    // buttons.
    faces[slot] = image;
    return TRUE;
}

void YUIComboBtnWnd::SetFaceSize(int width, int height) {
    faceWidth = width;
    faceHeight = height;
}

// An index without a row is still stored, but the chosen text and value stay. Nothing is redrawn
// and no event is raised; the caller does that.
int YUIComboBtnWnd::Select(int index) {
    popup.highlightedRow = index;
    if (const YUIChooseItem* item = popup.GetItem(index)) {
        chosenText = item->text;
        chosenValue = item->value;
    }
    chosenIndex = index;
    return 1;
}

int YUIComboBtnWnd::SetPopupHighlight(int index) {
    popup.highlightedRow = index;
    return 1;
}

bool YUIComboBtnWnd::Disabled() const {
    return m_hWnd && !IsWindowEnabled(m_hWnd);
}

int YUIComboBtnWnd::Render(YImage* target, int left, int top, int right, int bottom) {
    const RECT area{left, top, right, bottom};
    target->FillSolidRect(&area, RGB(0, 0, 0));
    const bool disabled = Disabled();
    YImage* pieces[9];
    for (int i = 0; i < 9; ++i) {
        pieces[i] = faces[(disabled ? kDisabledFrame : kNormalFrame) + i];
    }
    YImage* button = faces[disabled ? kDisabledButton : kNormalButton];
    // Whole tiles decide the text area: a face width of 60 with 8-pixel tiles gives 7 columns, so
    // after a 4-pixel left piece the text spans 4 to 60 and the button starts at 61.
    const int columns = GetImageWidth(pieces[1]) == 0 ? 0 : faceWidth / GetImageWidth(pieces[1]);
    const int rowCount = GetImageHeight(pieces[3]) == 0 ? 0 : faceHeight / GetImageHeight(pieces[3]);
    DrawFrameImage(target, 0, 0, faceWidth, faceHeight, pieces);
    const int textLeft = GetImageWidth(pieces[3]);
    const int textTop = GetImageHeight(pieces[1]);
    const int textRight = textLeft + columns * GetImageWidth(pieces[4]);
    const int textBottom = textTop + rowCount * GetImageHeight(pieces[4]);
    DrawImage(target, button, textRight + 1, 0);
    target->SetBkMode(TRANSPARENT);
    target->SetTextColor(disabled ? textColours[2] : textColours[0]);
    target->SetClipRect(textLeft, textTop, textRight, textBottom);
    DrawTextFitted(target, chosenText, RECT{textLeft, textTop, textRight, textBottom + 1},
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE, fontName, 500, -1);
    target->ResetClip();
    return 1;
}

RECT YUIComboBtnWnd::PopupRect() const {
    RECT face{};
    GetWindowRect(m_hWnd, &face);
    const bool disabled = Disabled();
    YImage* corner = faces[disabled ? kDisabledFrame : kNormalFrame];
    YImage* edge = faces[(disabled ? kDisabledFrame : kNormalFrame) + 1];
    YImage* button = faces[disabled ? kDisabledButton : kNormalButton];
    // The list lies between the left corner and the button. Three entries raise popupExtraHeight
    // from 2 to 32, so it ends 62 pixels below the face.
    return RECT{face.left + GetImageWidth(corner), face.top + GetImageHeight(edge) - 2,
                face.right - GetImageWidth(button), face.bottom + popupExtraHeight + 30};
}

void YUIComboBtnWnd::OnLButtonDown(UINT flags, POINT point) {
    if (popupOpen) {
        popup.ClosePopup();
    } else {
        popupOpen = 1;
        // Starting from the chosen row, a press without any move picks the same entry again.
        popup.highlightedRow = chosenIndex;
        const RECT rc = PopupRect();
        // The list's size follows its entries: its buffers are made again at the new size.
        popup.displayBuffer.Release();
        popup.workBuffer.Release();
        SetWindowPos(popup.m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_SHOWWINDOW);
        popup.Redraw();
        OnHover(TRUE);
        SetGroupHighlight(0);
    }
    RaiseEvent(YUIN_CHOOSE_CLICK);
    YUIWnd::OnLButtonDown(flags, point);
}

// The number is compared with the rows' addresses and never dereferenced, so one from another
// child is harmlessly ignored.
void YUIComboBtnWnd::OnNotifyFromChild(std::intptr_t data) {
    // Only a row of this box's own popup is taken.
    const YUIChooseItem* picked = nullptr;
    for (const auto& row : popup.rows) {
        if (reinterpret_cast<std::intptr_t>(row.get()) == data) {
            picked = row.get();
        }
    }
    if (!picked) {
        return;
    }
    chosenText = picked->text;
    chosenValue = picked->value;
    Redraw();
    popup.ClosePopup();
    RaiseEvent(YUIN_CHOOSE_CHANGED);
}

BOOL YUIComboBtnWnd::OnMouseWheel(UINT flags, short delta, POINT point) {
    // A turn towards the user goes one row down, whatever the size of delta. Past either end no
    // row is found and the selection stays, yet the event below is still raised.
    const int row = delta < 0 ? popup.highlightedRow + 1 : popup.highlightedRow - 1;
    std::string text;
    if (popup.GetItemText(row, text)) {
        Select(row);
        Redraw();
    }
    RaiseEvent(YUIN_CHOOSE_CHANGED);
    return YUIWnd::OnMouseWheel(flags, delta, point);
}

void YUIComboBtnWnd::OnMouseMove(UINT flags, POINT point) {
    if (!IsPointUncovered(point)) {
        return;
    }
    const bool inside = ClientHolds(point);
    if (inside && !popupOpen) {
        OnHover(TRUE);
        TrackLeave();
        if (hoverCapture && !HoldsCapture()) {
            ShowHoverCursor();
            SetCapture(m_hWnd);
        }
    } else {
        // While the popup is open the face keeps its hover look, but the capture is let go so that
        // the popup gets the mouse.
        if (!inside && !popupOpen) {
            OnHover(FALSE);
        }
        if (HoldsCapture()) {
            RestoreSavedCursor();
            ReleaseCapture();
        }
    }
    YUIWnd::OnMouseMove(flags, point);
}

void YUIComboBtnWnd::OnMouseLeave() {
    if (!popupOpen) {
        OnHover(FALSE);
    }
}

void YUIComboBtnWnd::CancelHover() {
    if (HoldsCapture()) {
        ReleaseCapture();
        RestoreSavedCursor();
    }
}
