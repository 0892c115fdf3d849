/*
 * Keeps the entries in rows and refers to them elsewhere by index: selection, focus, current row,
 * anchor and top row. Input handlers change these numbers, then repaint through RedrawRows without
 * a full Render. Render measures the text area and DrawRows computes the button, thumb and bar
 * rectangles; the handlers hit-test against those stored values, so a paint has to come before the
 * first click. Code that moves or removes rows has to renumber the indexes.
 */
#include "widgets/playlist_wnd.h"

#include "core/image/image_helpers.h"
#include "platform/gdi/rect.h"
#include "platform/win/windows.h"
#include "widgets/list_wnd.h"
#include "widgets/shell_seam.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kColumnColour = RGB(96, 111, 109);
// Grey, since a row with a preset list gets a white band, on which the near-white default of
// currentTextColour could not be read.
constexpr COLORREF kCurrentWithPresetList = RGB(128, 128, 128);

// Where the scroll indicator stands at the two scales.
struct IndicatorPlace {
    int separatorX;
    int columnLeft;
    int columnRight;
    int secondSeparatorX;
    int tiles;
};
constexpr IndicatorPlace kStandardIndicator{395, 396, 399, 399, 234};
constexpr IndicatorPlace kMiniIndicator{221, 222, 225, 225, 70};

} // namespace

BOOL YUIPlayListWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                            HWND parent, UINT id) {
    if (!CreateOfClass("YUIPlayListWnd", windowName, style, left, top, right, bottom, parent, id)) {
        return FALSE;
    }
    // A piece one pixel wide and two high, cut once here, so the standard skin has to be loaded
    // before the list is created.
    separator = CutImage(GetWidgetShell().StandardSkinImage(), RECT{4, 5, 5, 7});
    return TRUE;
}

BOOL YUIPlayListWnd::SetImage(int slot, std::unique_ptr<YImage> image) {
    if (slot < 0 || slot >= kPieceCount) {
        return FALSE;
    }
    pieces[slot] = std::move(image);
    return TRUE;
}

int YUIPlayListWnd::AddItem(const char* title, const char* lengthText, const PropValue& path,
                            const PropValue& presetListPath) {
    auto row = std::make_unique<YUIChooseItem>();
    row->text = title ? title : "";
    row->secondText = lengthText ? lengthText : "";
    row->value = path;
    row->secondValue = presetListPath;
    rows.push_back(std::move(row));
    return 0;
}

void YUIPlayListWnd::SelectAll() {
    for (int r = 0; r < Count(); ++r) {
        selection.insert(r);
    }
    DrawRows(&displayBuffer, textArea, FALSE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void YUIPlayListWnd::RemoveAll() {
    rows.clear();
    currentRow = -1;
    focusRow = -1;
    selection.clear();
    Redraw();
}

// The slot stays so that the indexes of the other rows still hold while RemoveSelectedItems works
// through the selection.
void YUIPlayListWnd::DeleteItem(int row) {
    if (row >= 0 && row < Count()) {
        rows[static_cast<std::size_t>(row)].reset();
    }
}

void YUIPlayListWnd::RemoveSelectedItems() {
    // The current row is renumbered while the selection still holds the old indexes. With current
    // row 7 and rows 2, 5 and 9 selected, two removed rows lie above it, so it becomes 5.
    if (selection.count(currentRow)) {
        currentRow = -1;
    } else if (currentRow >= 0) {
        currentRow -= static_cast<int>(
            std::count_if(selection.begin(), selection.end(), [this](int s) { return s < currentRow; }));
    }
    for (int s : selection) {
        DeleteItem(s);
    }
    selection.clear();
    focusRow = -1;
    rows.erase(std::remove(rows.begin(), rows.end(), nullptr), rows.end());
    Redraw();
}

// Gives the share of the hidden rows scrolled past, in percent: 30 rows, 10 visible and top row 5
// give 5 * 100 / 20 = 25. A list that fits gets 0, which avoids dividing by zero.
void YUIPlayListWnd::UpdateRatio() {
    const int hidden = Count() - visibleRows;
    scrollRatio = hidden > 0 ? static_cast<float>(topRow) * 100.0f / static_cast<float>(hidden) : 0.0f;
}

int YUIPlayListWnd::Render(YImage* target, int left, int top, int right, int bottom) {
    const RECT area{left, top, right, bottom};
    target->FillSolidRect(&area, RGB(0, 0, 0));
    textArea = ClientRect();
    textArea.right -= 4;
    DrawRows(target, textArea, TRUE);
    return 1;
}

// Draws a gauge: the column is filled from the top down to the lower edge of thumbRect, which
// DrawRows has to set first.
void YUIPlayListWnd::DrawScrollIndicator(YImage* target) {
    const IndicatorPlace& place = GetWidgetShell().MiniScale() ? kMiniIndicator : kStandardIndicator;
    TileImage(target, separator.get(), place.separatorX, 0, 1, place.tiles);
    const RECT column{place.columnLeft, 0, place.columnRight, 235};
    target->FillSolidRect(&column, backgroundColour);
    const RECT filled{place.columnLeft, 0, place.columnRight, thumbRect.bottom};
    if (filled.bottom > 0) {
        target->FillSolidRect(&filled, kColumnColour);
    }
    TileImage(target, separator.get(), place.secondSeparatorX, 0, 1, place.tiles);
}

// Render passes TRUE to bring the current row into view; RedrawRows passes FALSE so that the
// user's scrolling isn't undone.
int YUIPlayListWnd::DrawRows(YImage* target, RECT area, BOOL keepCurrentInView) {
    target->FillSolidRect(&area, backgroundColour);
    const int count = Count();
    if (keepCurrentInView) {
        // With 10 visible rows and top row 5, current row 25 lies past row 14, so the top becomes
        // 25 - 10 + 1 = 16. A current row of -1 ends at top row 0 through the clamp below.
        if (currentRow < topRow) {
            topRow = currentRow;
        } else if (currentRow > topRow + visibleRows - 1) {
            topRow = currentRow - visibleRows + 1;
        }
        topRow = std::max(std::min(topRow, count - visibleRows), 0);
        UpdateRatio();
    }
    const int w = ClientRect().right;
    const int w9 = GetImageWidth(pieces[kUpButton].get()), h9 = GetImageHeight(pieces[kUpButton].get());
    const int w10 = GetImageWidth(pieces[kThumb].get()), h10 = GetImageHeight(pieces[kThumb].get());
    const int h11 = GetImageHeight(pieces[kDownButton].get());
    const int t = scrollTop;
    const int d = downOffset;
    upRect = RECT{w - w9 + 1, 0, w + 1, t + h9};
    downRect = RECT{w - w9 + 1, t + d, w + 1, t + d + h11};
    // The thumb runs between the buttons. With scrollTop 0, downOffset 200, buttons 10 high and a
    // thumb 20 high, travel is 170: ratio 50 puts the thumb at 95 to 115, ratio 100 at 180 to 200,
    // against the down button.
    const double travel = d - h10 - h11;
    const double s = travel * scrollRatio / 100.0;
    thumbRect =
        RECT{w - w9 + 1, static_cast<int>(s + h9 + t), w - w9 + w10 + 1, static_cast<int>(s + h10 + h9 + t)};
    // Spans both buttons and the way between them, so OnLButtonUp has to test the buttons first.
    barRect = RECT{upRect.left, upRect.top, upRect.right, downRect.bottom};
    DrawScrollIndicator(target);

    target->SetBkMode(TRANSPARENT);
    const int pitch = Pitch();
    for (int k = 0; k < visibleRows; ++k) {
        const int r = topRow + k;
        if (r < 0 || r >= count || !rows[static_cast<std::size_t>(r)]) {
            continue;
        }
        const YUIChooseItem& row = *rows[static_cast<std::size_t>(r)];
        // Has to agree with the test in RowAt, or clicks pick the wrong row. At font size 8 the
        // pitch is 14, and the third visible row (k = 2) covers y 29 to 42.
        const RECT band{area.left + 2, k * pitch + 1, area.right - 3, (k + 1) * pitch + 1};
        if (selection.count(r) || r == focusRow) {
            target->FillSolidRect(&band, selectionColour);
        }
        const char* presetList = row.secondValue.AsString();
        const bool hasPresetList = presetList && *presetList;
        if (r == currentRow) {
            target->SetTextColor(hasPresetList ? kCurrentWithPresetList : currentTextColour);
        } else {
            target->SetTextColor(textColour);
        }
        if (hasPresetList) {
            target->FillSolidRect(&band, RGB(255, 255, 255));
        }
        target->SetClipRect(band.left, band.top, band.right, band.bottom);
        const int split = static_cast<int>(static_cast<float>(band.right) * columnSplit);
        const std::string numbered = std::to_string(r + 1) + "." + row.text;
        DrawTextFitted(target, numbered, RECT{band.left, band.top, split, band.bottom - 1},
                       DT_VCENTER | DT_SINGLELINE, fontName, 500, 11);
        DrawTextFitted(target, row.secondText, RECT{split + 1, band.top, band.right, band.bottom - 1},
                       DT_RIGHT | DT_VCENTER | DT_SINGLELINE, fontName, 500, 11);
        target->ResetClip();
    }
    InvalidateRect(m_hWnd, &area, TRUE);
    InvalidateRect(m_hWnd, &barRect, TRUE);
    return 1;
}

// Keeps the scroll position. Without a picture in the buffer there is nothing to paint on, and
// textArea may not be measured yet, so Redraw takes over.
void YUIPlayListWnd::RedrawRows() {
    topRow = std::max(topRow, 0);
    if (!displayBuffer.HasPicture()) {
        Redraw();
        return;
    }
    DrawRows(&displayBuffer, textArea, FALSE);
}

// A drag gives up 3 more pixels at the right, as the painted bands do. A null slot still yields
// its index, so callers test the row before reading it.
int YUIPlayListWnd::RowAt(POINT point, bool dragging) const {
    const int right = dragging ? textArea.right - 3 : textArea.right;
    if (point.x < textArea.left || point.x >= right) {
        return -1;
    }
    const int pitch = Pitch();
    for (int k = 0; k < visibleRows; ++k) {
        if (point.y >= k * pitch + 1 && point.y < (k + 1) * pitch + 1) {
            return topRow + k <= Count() - 1 ? topRow + k : -1;
        }
    }
    return -1;
}

void YUIPlayListWnd::ScrollBy(int delta) {
    if (Count() > visibleRows) {
        topRow = std::clamp(topRow + delta, 0, Count() - visibleRows);
        UpdateRatio();
    } else {
        topRow = 0;
        scrollRatio = 0.0f;
    }
}

// With the up button ending at 10, the down button starting at 210 and a thumb 20 high, half is 10
// and length 190; y 105 gives 95 / 190 = 50 percent, and 30 rows with 10 visible then start at row
// 10. Callers check that Count() exceeds visibleRows, since a shorter list would give a negative
// top row.
void YUIPlayListWnd::ScrollToBar(int y, bool clampToEnds) {
    const int half = (thumbRect.bottom - thumbRect.top) / 2;
    const int along = y - upRect.bottom;
    const int length = downRect.top - half - upRect.bottom;
    float ratio;
    if (along <= half || length <= 0) {
        ratio = 0.0f;
        if (clampToEnds) {
            topRow = 0;
        }
    } else if (along >= length) {
        ratio = 100.0f;
    } else {
        ratio = static_cast<float>(along) / static_cast<float>(length) * 100.0f;
    }
    // The pointer's own ratio is kept, not one recomputed from the top row, so the gauge moves
    // smoothly between whole rows.
    scrollRatio = ratio;
    topRow = static_cast<int>(std::trunc(static_cast<double>(Count() - visibleRows) * ratio / 100.0));
}

void YUIPlayListWnd::OnLButtonDblClk(UINT flags, POINT point) {
    if (ClientHolds(point)) {
        const int r = RowAt(point, false);
        if (r >= 0 && rows[static_cast<std::size_t>(r)]) {
            currentRow = r;
            // Copied before the event goes out, so that the handler can read it through
            // GetCurrentItem.
            activated = *rows[static_cast<std::size_t>(r)];
            RaiseEvent(YUIN_PLAYLIST_DBLCLK);
        }
    }
    RedrawRows();
    YUIWnd::OnLButtonDblClk(flags, point);
}

void YUIPlayListWnd::OnLButtonDown(UINT flags, POINT point) {
    held = 1;
    pressMode = kNoPress;
    if (PtInRect(&barRect, point)) {
        pressMode = kOnBar;
        YUIWnd::OnLButtonDown(flags, point);
        return;
    }
    if (!ClientHolds(point)) {
        YUIWnd::OnLButtonDown(flags, point);
        return;
    }
    const int r = RowAt(point, false);
    if (r >= 0) {
        pressMode = kOnRow;
        if (KeyHeld(VK_CONTROL)) {
            if (selection.erase(r)) {
                focusRow = -1;
            } else {
                selection.insert(r);
                focusRow = r;
            }
        } else if (KeyHeld(VK_SHIFT)) {
            selection.clear();
            // The anchor can outlive its row, since removing rows doesn't reset it; past the end
            // it counts as unset.
            if (anchor > Count() - 1) {
                anchor = -1;
            }
            // The anchor stays put between Shift clicks: with anchor 3 a click on 6 selects 3 to
            // 6, and a further click on 1 selects 1 to 3.
            if (anchor >= 0) {
                for (int s = std::min(anchor, r); s <= std::max(anchor, r); ++s) {
                    selection.insert(s);
                }
            } else {
                selection.insert(r);
                anchor = r;
            }
            focusRow = r;
        } else if (selection.count(r)) {
            // Reducing the selection to this row waits for the release, so that a press on a
            // selected row can drag the whole selection.
            pendingCollapse = 1;
            focusRow = r;
        } else {
            selection = {r};
            anchor = r;
            focusRow = r;
        }
    }
    RedrawRows();
    YUIWnd::OnLButtonDown(flags, point);
}

void YUIPlayListWnd::OnLButtonUp(UINT flags, POINT point) {
    held = 0;
    // Read before the reset, because the release of a drag must neither scroll nor collapse the
    // selection it moved.
    const int mode = pressMode;
    pressMode = kNoPress;
    if (mode != kDraggedRows && ClientHolds(point)) {
        if (Count() > visibleRows) {
            if (PtInRect(&upRect, point)) {
                topRow = std::max(topRow - 1, 0);
                UpdateRatio();
            } else if (PtInRect(&downRect, point)) {
                topRow = std::min(topRow + 1, Count() - visibleRows);
                UpdateRatio();
            } else if (PtInRect(&barRect, point)) {
                ScrollToBar(point.y, false);
            }
        }
        if (pendingCollapse) {
            pendingCollapse = 0;
            if (!KeyHeld(VK_CONTROL) && !KeyHeld(VK_SHIFT)) {
                const int r = RowAt(point, false);
                if (r >= 0) {
                    selection = {r};
                    anchor = focusRow = r;
                } else {
                    selection.clear();
                    anchor = focusRow = -1;
                }
            }
        }
        RedrawRows();
    }
    DropCapture();
    YUIWnd::OnLButtonUp(flags, point);
}

// Shifts the selection by the distance from the focus row to the target and renumbers selection,
// focus, anchor and current row. For rows A B C D E with 1 and 2 selected, focus 1 and target 3,
// delta is 2 and the span is 1 to 4: B and C go to 3 and 4, D and E fill 1 and 2, giving A D E B
// C.
void YUIPlayListWnd::DragRowsTo(int row) {
    if (row < 0 || focusRow < 0 || selection.empty()) {
        return;
    }
    const int delta = row - focusRow;
    if (delta == 0) {
        return;
    }
    const int count = Count();
    // The set is sorted, so its first and last items are the ends of the selection. If either
    // would leave the list the whole move is dropped, which keeps the indexes below in range.
    if (*selection.begin() + delta < 0 || *selection.rbegin() + delta > count - 1) {
        return;
    }
    // Every row takes a new place: the selected ones shifted by delta, the others filling the
    // remaining places in their old order. Rows outside the span the selection leaves and reaches
    // keep theirs, so only that span is arranged again (a drag in a long list costs its span).
    const int low = std::min(*selection.begin(), *selection.begin() + delta);
    const int high = std::max(*selection.rbegin(), *selection.rbegin() + delta);
    const auto span = static_cast<std::size_t>(high - low + 1);
    const auto at = [low](int r) { return static_cast<std::size_t>(r - low); };
    std::vector<std::unique_ptr<YUIChooseItem>> reordered(span);
    std::vector<int> newPlace(span, -1);
    std::vector<bool> taken(span, false);
    for (int s : selection) {
        newPlace[at(s)] = s + delta;
        taken[at(s + delta)] = true;
    }
    int next = low;
    for (int r = low; r <= high; ++r) {
        if (newPlace[at(r)] >= 0) {
            continue;
        }
        // Can't run past the span, which has as many free places as it has unselected rows.
        while (taken[at(next)]) {
            ++next;
        }
        newPlace[at(r)] = next++;
    }
    for (int r = low; r <= high; ++r) {
        reordered[at(newPlace[at(r)])] = std::move(rows[static_cast<std::size_t>(r)]);
    }
    std::move(reordered.begin(), reordered.end(), rows.begin() + low);
    if (currentRow >= low && currentRow <= high) {
        currentRow = newPlace[at(currentRow)];
    }
    std::set<int> shifted;
    for (int s : selection) {
        shifted.insert(s + delta);
    }
    selection = std::move(shifted);
    focusRow += delta;
    if (*selection.begin() < topRow + 1) {
        ScrollBy(-std::max(Count() / 10, 1));
    }
    if (focusRow > topRow + visibleRows - 2) {
        ScrollBy(std::max(Count() / 10, 1));
    }
    pressMode = kDraggedRows;
    anchor = std::min(*selection.begin(), focusRow);
}

void YUIPlayListWnd::OnMouseMove(UINT flags, POINT point) {
    if (held) {
        if (pressMode == kOnBar && Count() > visibleRows) {
            TakeCapture();
            ScrollToBar(point.y, true);
            RedrawRows();
        } else if (pressMode == kOnRow || pressMode == kDraggedRows) {
            TakeCapture();
            const int step = std::max(Count() / 10, 1);
            // Near the top or below the rows, a move scrolls by a tenth of the list, 5 for 57
            // rows. Scrolling comes first so that RowAt works with the new top row.
            if (point.y < 5) {
                ScrollBy(-step);
            } else if (point.y > (visibleRows + 1) * Pitch() + 5) {
                ScrollBy(step);
            }
            DragRowsTo(RowAt(point, true));
            RedrawRows();
        }
    }
    YUIWnd::OnMouseMove(flags, point);
}

BOOL YUIPlayListWnd::OnMouseWheel(UINT flags, short delta, POINT point) {
    const int step = std::max(Count() / 10, 1);
    ScrollBy(delta < 0 ? step : -step);
    RedrawRows();
    return YUIWnd::OnMouseWheel(flags, delta, point);
}

void YUIPlayListWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // With no focus row (-1), Down selects row 0. The list scrolls when the focus steps just below
    // the last visible row.
    if (key == VK_DOWN && focusRow + 1 < Count()) {
        selection = {focusRow + 1};
        ++focusRow;
        anchor = focusRow;
        if (focusRow == topRow + visibleRows) {
            ++topRow;
            UpdateRatio();
        }
        RedrawRows();
    } else if (key == VK_UP && focusRow > 0) {
        if (focusRow == topRow) {
            topRow = std::max(topRow - 1, 0);
            UpdateRatio();
        }
        --focusRow;
        selection = {focusRow};
        anchor = focusRow;
        RedrawRows();
    }
    YUIWnd::OnKeyDown(key, repeat, flags);
}

// held stays set, but with kNoPress OnMouseMove neither scrolls nor drags until the next press.
void YUIPlayListWnd::CancelHover() {
    if (HoldsCapture()) {
        pressMode = kNoPress;
        ReleaseCapture();
        RestoreSavedCursor();
    }
}
