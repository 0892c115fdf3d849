/*
 * Lays items out as pages of cells and turns mouse gestures into selection, hover and reordering.
 * Edits change the position-to-index map, while the item vector keeps removed items so that
 * history records stay meaningful. A press chooses between dragging and band selection, moves
 * update the band or the hovered cell, and the release carries the gesture out and resets the
 * mode. Positions index `selection` while the state bits live on the items, so the two must be
 * changed together. SetGrid relies on the window size stored by Create when it works out cell
 * sizes.
 */
#include "widgets/list_wnd.h"

#include "platform/gdi/rect.h"
#include "platform/win/windows.h"
#include "widgets/shell_seam.h"

#include <algorithm>

bool KeyHeld(int vk) {
    // The high bit reports whether the key is down at the moment of the call, not when the mouse
    // message was queued.
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

YUIListWnd::YUIListWnd() {
    history.SetOwner(this);
}

YUIListWnd::~YUIListWnd() {
    Reset();
}

BOOL YUIListWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                        HWND parent, UINT id) {
    if (!CreateOfClass("YUIListWnd", windowName, style, left, top, right, bottom, parent, id)) {
        return FALSE;
    }
    windowWidth = right - left;
    windowHeight = bottom - top;
    return TRUE;
}

void YUIListWnd::SetGrid(int newColumns, int newRows, int hGap, int vGap, int newCellWidth,
                         int newCellHeight) {
    columns = std::max(newColumns, 1);
    rows = std::max(newRows, 1);
    horizontalGap = hGap;
    verticalGap = vGap;
    // A size of -1 divides what the gaps leave over: a 400 pixel window with 4 columns and a gap
    // of 8 gives (400 - 24) / 4 = 94. The clamp to at least 1 above keeps the divisor from being
    // zero.
    cellWidth = newCellWidth == -1 ? (windowWidth - (columns - 1) * hGap) / columns : newCellWidth;
    cellHeight = newCellHeight == -1 ? (windowHeight - (rows - 1) * vGap) / rows : newCellHeight;
    blankCell = std::make_unique<YImage>();
    if (blankCell->Create(cellWidth, cellHeight, 32)) {
        blankCell->Fill(RGB(0, 0, 0));
    }
}

int YUIListWnd::AddItem(CellImageProvider* provider, const std::string& name, const std::string& secondText,
                        BOOL redraw, BOOL record, int, int, int, int) {
    const int position = GetCount();
    // Position and index part ways once something has been removed: with 5 items stored and 4
    // shown, the new one gets position 4 and index 5.
    const int index = static_cast<int>(items.size());
    items.push_back(YUIListItem{provider, 0, name, secondText});
    cellMap[position] = index;
    if (record) {
        // This is just a pending entry; it becomes an undo record when CommitPending is called on
        // the history, so a batch of additions can be undone in one step.
        history.AddPendingInsert(position, index);
    }
    if (redraw) {
        RedrawCell(position);
    }
    return 1;
}

int YUIListWnd::IndexAt(int position) const {
    auto it = cellMap.find(position);
    if (it == cellMap.end() || it->second < 0 || it->second >= static_cast<int>(items.size())) {
        return -1;
    }
    return it->second;
}

// The pointer goes into the item vector, so it must not be kept across AddItem, which may
// reallocate, or RemoveAllItems.
YUIListItem* YUIListWnd::ItemAt(int position) {
    const int index = IndexAt(position);
    return index < 0 ? nullptr : &items[static_cast<std::size_t>(index)];
}

YUIListItem YUIListWnd::GetItemAt(int position) const {
    return GetItem(IndexAt(position));
}

YUIListItem YUIListWnd::GetItem(int index) const {
    if (index < 0 || index >= static_cast<int>(items.size())) {
        return YUIListItem{};
    }
    return items[static_cast<std::size_t>(index)];
}

std::string YUIListWnd::GetItemName(int position) const {
    return GetItemAt(position).name;
}

BOOL YUIListWnd::HasItemNamed(const std::string& itemName) const {
    // Walks the map and not the item vector, so a removed item that is merely kept for undo does
    // not count as present.
    for (const auto& [position, index] : cellMap) {
        if (GetItem(index).name == itemName) {
            return TRUE;
        }
    }
    return FALSE;
}

// Comparing with the count is enough because the map's keys are kept contiguous from 0; code that
// rebuilds cellMap must preserve that.
BOOL YUIListWnd::IsValidPosition(int position) const {
    return position >= 0 && position <= GetCount() - 1;
}

YUIListPairs YUIListWnd::Arrangement() const {
    YUIListPairs pairs;
    for (const auto& [position, index] : cellMap) {
        pairs.emplace_back(position, index);
    }
    return pairs;
}

RECT YUIListWnd::GetCellRect(int position) const {
    // Positions run through the whole list, so the cells of earlier pages come off first. With 4
    // columns, 3 rows and page 1, position 14 gives 14 - 12 = 2, which is row 0, column 2. A page
    // of -1, the value before any page is set, counts as 0.
    const int r = position - std::max(page, 0) * CellsPerPage();
    const int row = columns == 0 ? 0 : r / columns;
    const int column = r - row * columns;
    const int left = gridLeft + column * (cellWidth + horizontalGap);
    const int top = gridTop + row * (cellHeight + verticalGap);
    return RECT{left, top, left + cellWidth, top + cellHeight};
}

// Clamps to the grid, so a point outside it gives the nearest edge cell, and a point in a gap
// belongs to the cell on its left or above it. Callers that need a real hit use CellUnder.
POINT YUIListWnd::PointToCell(int x, int y) const {
    const int dx = std::max(0, x - gridLeft);
    const int dy = std::max(0, y - gridTop);
    const int spanX = cellWidth + horizontalGap;
    const int spanY = cellHeight + verticalGap;
    const int column = spanX <= 0 ? 0 : std::min(dx / spanX, columns - 1);
    const int row = spanY <= 0 ? 0 : std::min(dy / spanY, rows - 1);
    return POINT{column, row};
}

// Gives -1 when the cell lies past the last item, but not for a gap or a point outside the grid,
// since PointToCell has already clamped those.
int YUIListWnd::HitTest(int x, int y) const {
    const POINT cell = PointToCell(x, y);
    const int position = (std::max(page, 0) * rows + cell.y) * columns + cell.x;
    return IsValidPosition(position) ? position : -1;
}

int YUIListWnd::CellUnder(POINT point) const {
    const int cell = HitTest(point.x, point.y);
    if (cell < 0) {
        return -1;
    }
    const RECT rc = GetCellRect(cell);
    return PtInRect(&rc, point) ? cell : -1;
}

int YUIListWnd::SetPage(int newPage, BOOL force) {
    // Subtracting 1 first keeps a full last page from producing an empty one: at 12 cells a page,
    // 24 items end on page 1 and 25 on page 2. An empty list still allows page 0.
    const int last = GetCount() == 0 || CellsPerPage() == 0 ? 0 : (GetCount() - 1) / CellsPerPage();
    if (newPage < 0 || newPage > last || (newPage == page && !force)) {
        return 0;
    }
    page = newPage;
    Redraw();
    return 1;
}

int YUIListWnd::FirstPage() {
    SetPage(0, TRUE);
    return 0;
}

// Stepping before the first page is refused by SetPage, so the returned page is then the unchanged
// one; NextPage behaves the same way at the end.
int YUIListWnd::PrevPage() {
    SetPage(page - 1, TRUE);
    return page;
}

int YUIListWnd::NextPage() {
    SetPage(page + 1, TRUE);
    return page;
}

int YUIListWnd::LastPage() {
    SetPage(GetCount() == 0 || CellsPerPage() == 0 ? 0 : (GetCount() - 1) / CellsPerPage(), TRUE);
    return page;
}

int YUIListWnd::Render(YImage* target, int left, int top, int right, int bottom) {
    const RECT area{left, top, right, bottom};
    target->FillSolidRect(&area, backgroundColour);
    const int first = std::max(page, 0) * CellsPerPage();
    for (int p = first; p < first + CellsPerPage(); ++p) {
        if (p < GetCount()) {
            DrawCell(p, &workBuffer);
        } else if (blankCell && blankCell->HasPicture()) {
            const RECT cell = GetCellRect(p);
            blankCell->BlitTo(target, cell.left, cell.top, nullptr);
        }
    }
    return 1;
}

// Draws nothing and reports success; Render and RedrawCell depend on a derived override for the
// cell's content.
int YUIListWnd::DrawCell(int, YImage*) {
    return 1;
}

int YUIListWnd::RedrawCell(int position) {
    if (!IsValidPosition(position)) {
        return 0;
    }
    // Draws straight into the display buffer and invalidates just this cell's rectangle, which
    // avoids a full Redraw for a hover or selection change.
    DrawCell(position, &displayBuffer);
    const RECT cell = GetCellRect(position);
    InvalidateRect(m_hWnd, &cell, TRUE);
    return 1;
}

// Stores the index beside each position so that MoveSelectedItems can tell whether that cell still
// shows the same item. The set's order makes the pairs ascending, so the items keep their relative
// order when moved.
void YUIListWnd::RecordSelection() {
    YUIListPairs pairs;
    for (int position : selection) {
        pairs.emplace_back(position, IndexAt(position));
    }
    history.SetPending(1, pairs);
}

// Moves the recorded items as one block to pressPosition, which OnLButtonUp has by then set to the
// drop cell. Example: A B C D E F with B and C dropped on position 4 gives target 4; A D E F fill
// 0 to 3 and B C take 4 and 5.
void YUIListWnd::MoveSelectedItems() {
    const int count = GetCount();
    // Must precede the rebuild, because undo restores exactly this arrangement.
    history.PushAction(kListArrangement, Arrangement());
    // The moving items, as recorded and still shown.
    std::vector<int> moving;
    std::set<int> movingSet;
    for (const auto& [position, index] : history.pending) {
        if (IndexAt(position) == index && movingSet.insert(index).second) {
            moving.push_back(index);
        }
    }
    const int m = static_cast<int>(moving.size());
    // Keeps the whole block inside the list: with 10 cells and 3 moving, a drop on 9 is pulled
    // back to 7, so the block fills 7 to 9. The inner max keeps the upper bound from falling below
    // 0, which std::clamp requires.
    const int target = std::clamp(pressPosition, 0, std::max(count - m, 0));
    if (!history.pending.empty() && selection.count(history.pending.front().first)) {
        previousSelection = selection;
        // The old positions are about to show other items, and the SelectItem calls below toggle,
        // so the state bits have to be clear for the moved items to end up selected.
        ClearSelection();
    }
    std::vector<int> staying;
    for (const auto& [position, index] : cellMap) {
        if (!movingSet.count(index)) {
            staying.push_back(index);
        }
    }
    std::map<int, int> rebuilt;
    std::size_t s = 0;
    for (int p = 0; p < count; ++p) {
        if (p >= target && p < target + m) {
            rebuilt[p] = moving[static_cast<std::size_t>(p - target)];
        } else {
            rebuilt[p] = staying[s++];
        }
    }
    cellMap = std::move(rebuilt);
    for (int p = target; p < target + m; ++p) {
        SelectItem(p, FALSE, 0);
    }
    // Ends the pending state as HasPending sees it; the recorded pairs themselves stay until the
    // next SetPending or Clear.
    history.pendingKind = 0;
    ReleaseCellCache();
    // Without force this does nothing when the target is on the current page; OnLButtonUp redraws
    // afterwards in either case.
    SetPage(CellsPerPage() == 0 ? 0 : target / CellsPerPage(), FALSE);
}

int YUIListWnd::ReleaseCellCache() {
    return 0;
}

std::unique_ptr<YImage> YUIListWnd::GetCellImage(int position) {
    YUIListItem* item = IsValidPosition(position) ? ItemAt(position) : nullptr;
    if (!item || !item->provider) {
        return nullptr;
    }
    return item->provider->MakeImage(0, kCellImageWidth, kCellImageHeight);
}

void YUIListWnd::ApplySelection(int) {}

BOOL YUIListWnd::CanRemoveItem(int) {
    return TRUE;
}

BOOL YUIListWnd::CanDragItem(int) {
    return TRUE;
}

// Mode 1 selects whatever the state was, while other modes toggle. The state is assigned whole, so
// the hover bit is dropped as well. Returns 0 for a position that shows no item, which lets
// callers pass positions beyond the end.
int YUIListWnd::SelectItem(int position, BOOL redraw, int mode) {
    YUIListItem* item = IsValidPosition(position) ? ItemAt(position) : nullptr;
    if (!item) {
        return 0;
    }
    if (mode == 1 || (item->state & 2) == 0) {
        item->state = 2;
        selection.insert(position);
    } else {
        item->state = 0;
        selection.erase(position);
    }
    if (redraw) {
        RedrawCell(position);
    }
    return 1;
}

int YUIListWnd::DeselectItem(int position, BOOL redraw) {
    YUIListItem* item = IsValidPosition(position) ? ItemAt(position) : nullptr;
    if (!item) {
        return 0;
    }
    item->state = 0;
    selection.erase(position);
    if (redraw) {
        RedrawCell(position);
    }
    return 1;
}

int YUIListWnd::SelectAll() {
    for (int p = 0; p < GetCount(); ++p) {
        SelectItem(p, FALSE, 1);
    }
    Redraw();
    return 1;
}

// Clears the state of stored items whether or not they are shown, hover bit included, whereas
// ClearHover touches bit 0 alone and does not redraw.
int YUIListWnd::ClearSelection() {
    for (YUIListItem& item : items) {
        item.state = 0;
    }
    Redraw();
    selection.clear();
    return 1;
}

int YUIListWnd::ClearHover() {
    for (YUIListItem& item : items) {
        item.state &= ~1;
    }
    return 1;
}

HCURSOR YUIListWnd::DragCursor() {
    // Loaded on first use and then kept. If loading fails the handle stays null, so the arrow is
    // used and the next call tries again.
    if (!dragCursor_) {
        dragCursor_ = GetWidgetShell().LoadProgramCursor(kListDragCursorId);
    }
    return dragCursor_ ? dragCursor_ : LoadCursor(nullptr, IDC_ARROW);
}

// Marks and redraws the cell but leaves the `hover` field alone; HoverCell updates that
// afterwards.
int YUIListWnd::SetHoverItem(int position) {
    YUIListItem* item = IsValidPosition(position) ? ItemAt(position) : nullptr;
    if (!item) {
        return 0;
    }
    if (mouseMode == kDragItems) {
        SetCursor(DragCursor());
    } else if (hoverCursor) {
        SetCursor(hoverCursor);
    }
    item->state |= 1;
    RedrawCell(position);
    return 1;
}

// Accepts -1, the value of `hover` when no cell is hovered: it returns 0 before the cursor is
// touched. For a valid cell the cursor is handled first, even if the hover bit turns out to be
// clear already.
int YUIListWnd::ClearHoverItem(int position, BOOL restoreArrow) {
    YUIListItem* item = IsValidPosition(position) ? ItemAt(position) : nullptr;
    if (!item) {
        return 0;
    }
    if (mouseMode == kDragItems) {
        SetCursor(DragCursor());
    } else if (restoreArrow == 1) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    if ((item->state & 1) == 0) {
        return 0;
    }
    item->state &= ~1;
    RedrawCell(position);
    return 1;
}

void YUIListWnd::CancelHover() {
    if (HoldsCapture()) {
        ReleaseCapture();
        ClearHoverItem(hover, TRUE);
    }
}

int YUIListWnd::RemoveSelectedItems() {
    if (selection.empty()) {
        return 0;
    }
    // Positions shift once cells are taken out, so a remembered hover position could name a
    // different item.
    hover = -1;
    YUIListPairs removed;
    std::set<int> gone;
    for (int position : selection) {
        const int index = IndexAt(position);
        // CanRemoveItem receives the item index, unlike CanDragItem, which receives a position.
        // Refused items stay in the list, and if all are refused no record is made.
        if (index >= 0 && CanRemoveItem(index)) {
            removed.emplace_back(position, index);
            gone.insert(position);
        }
    }
    selection.clear();
    if (removed.empty()) {
        return 0;
    }
    // The record holds the inverse of this edit: applying it puts the pairs back. They are
    // ascending because they come from a std::set, as reinsertion needs.
    history.PushAction(kListReinsertPairs, removed);
    std::map<int, int> rebuilt;
    int next = 0;
    for (const auto& [position, index] : cellMap) {
        if (!gone.count(position)) {
            rebuilt[next++] = index;
        }
    }
    cellMap = std::move(rebuilt);
    return 1;
}

// Empties the history too, since its records name item indices and new items start again from
// index 0. The items go together with the owned providers because they hold plain pointers to
// them.
int YUIListWnd::RemoveAllItems() {
    selection.clear();
    for (auto& provider : ownedProviders) {
        provider.reset();
    }
    items.clear();
    cellMap.clear();
    history.Clear();
    return 1;
}

int YUIListWnd::Reset() {
    RemoveAllItems();
    blankCell.reset();
    return 1;
}

void YUIListWnd::SelectOrDeselect(int position, bool alt) {
    if (alt) {
        // Alt never empties the selection.
        if (selection.size() > 1) {
            DeselectItem(position, FALSE);
        }
    } else {
        SelectItem(position, FALSE, 1);
    }
}

// Takes cells of the current page, corners in either order. Cells past the last item need no test
// here, because SelectItem and DeselectItem refuse them.
void YUIListWnd::SelectRect(int column1, int row1, int column2, int row2) {
    const bool alt = KeyHeld(VK_MENU);
    const int p = std::max(page, 0);
    for (int row = std::min(row1, row2); row <= std::max(row1, row2); ++row) {
        for (int column = std::min(column1, column2); column <= std::max(column1, column2); ++column) {
            SelectOrDeselect((p * rows + row) * columns + column, alt);
        }
    }
    if (anchor == -1 && !selection.empty()) {
        // The lowest selected position becomes the fixed end for a later shift-click.
        anchor = *selection.begin();
    }
}

// Selects a range of columns over one or more pages. On the earlier page it runs from that end's
// row to the bottom, pages between are taken in full height, and on the later page it runs from
// the top to the other end's row. The column range is the same on each page.
void YUIListWnd::SelectBlock(int anchorPage, int currentPage, int anchorPosition, int pressCell,
                             int releaseCell) {
    if (columns <= 0 || rows <= 0 || anchorPosition < 0 || (pressCell < 0 && releaseCell < 0)) {
        return;
    }
    const bool alt = KeyHeld(VK_MENU);
    const int anchorColumn = anchorPosition % columns;
    // Makes the row relative to its page: with 4 columns and 3 rows, anchor 14 on page 1 is row 14
    // / 4 - 3 = 0, column 2.
    const int anchorRow = anchorPosition / columns - rows * anchorPage;
    // One of the two cells may be -1. With 4 columns, -1 % 4 is -1 and -1 / 4 is 0, so the max
    // lets the valid cell decide.
    const int endColumn = std::max(pressCell % columns, releaseCell % columns);
    const int endRow = std::max(pressCell / columns, releaseCell / columns) - rows * currentPage;
    const int fromPage = std::min(anchorPage, currentPage);
    const int toPage = std::max(anchorPage, currentPage);
    for (int pg = fromPage; pg <= toPage; ++pg) {
        int firstRow = 0;
        int lastRow = rows - 1;
        if (anchorPage == currentPage) {
            firstRow = std::min(anchorRow, endRow);
            lastRow = std::max(anchorRow, endRow);
        } else if (anchorPage < currentPage) {
            if (pg == anchorPage) {
                firstRow = anchorRow;
            } else if (pg == currentPage) {
                lastRow = endRow;
            }
        } else if (pg == currentPage) {
            firstRow = endRow;
        } else if (pg == anchorPage) {
            lastRow = anchorRow;
        }
        firstRow = std::max(firstRow, 0);
        lastRow = std::min(lastRow, rows - 1);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = std::min(anchorColumn, endColumn); column <= std::max(anchorColumn, endColumn);
                 ++column) {
                SelectOrDeselect((pg * rows + row) * columns + column, alt);
            }
        }
    }
}

void YUIListWnd::DrawBand(int x, int y) {
    if (bandPending) {
        // The first move after a press fixes the band's origin. Clearing bandPending also tells
        // OnLButtonUp that the mouse was dragged and not just clicked.
        bandDrawn = bandNew = RECT{x, y, x, y};
        bandPending = 0;
    }
    HDC dc = GetDC(m_hWnd);
    if (!dc) {
        return;
    }
    const int saved = SaveDC(dc);
    // Drawing the same outline twice in XOR mode restores the pixels, so the first outline call
    // erases the old band and the second draws the new one. On the first move the old band has no
    // size and its zero-length lines draw nothing.
    SetROP2(dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    auto outline = [dc](const RECT& r) {
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.top);
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom);
        LineTo(dc, r.left, r.top);
    };
    outline(bandDrawn);
    const RECT client = ClientRect();
    // Keeps the lines within the client area: a width of 200 limits x to 198.
    x = std::clamp(x, 0, std::max(static_cast<int>(client.right) - 2, 0));
    y = std::clamp(y, 0, std::max(static_cast<int>(client.bottom) - 2, 0));
    // The origin stays in left and top even when the mouse is above or to the left of it, so the
    // rectangle may be inverted. OnLButtonUp reads the origin from there.
    bandNew = RECT{bandDrawn.left, bandDrawn.top, x, y};
    outline(bandNew);
    // Puts the previous pen back before DeleteObject, since GDI does not delete a pen that is
    // still selected into a device context.
    RestoreDC(dc, saved);
    DeleteObject(pen);
    ReleaseDC(m_hWnd, dc);
    bandDrawn = bandNew;
}

void YUIListWnd::HoverCell(int cell) {
    // Capture keeps move messages coming after the mouse leaves the window, which is how
    // OnMouseMove learns that the hover must end.
    TakeCapture();
    if (cell != hover) {
        SetHoverItem(cell);
        if (hover != -1) {
            ClearHoverItem(hover, FALSE);
        }
        hover = cell;
    }
}

void YUIListWnd::OnMouseMove(UINT flags, POINT point) {
    if (buttonDown && mouseMode == kBandSelect) {
        DrawBand(point.x, point.y);
    } else if (buttonDown && mouseMode == kDragItems) {
        TakeCapture();
        // Outside the client area a drag keeps the last hovered cell marked; over a gap or past
        // the items the mark is removed.
        if (ClientHolds(point)) {
            const int cell = CellUnder(point);
            if (cell >= 0) {
                HoverCell(cell);
            } else {
                ClearHoverItem(hover, TRUE);
                hover = -1;
            }
        }
    } else {
        // When another window covers the point, the hover is forgotten and the base handler is not
        // called.
        if (!IsPointUncovered(point)) {
            hover = -1;
            return;
        }
        if (!ClientHolds(point)) {
            DropCapture();
            ClearHoverItem(hover, TRUE);
            hover = -1;
        } else if (const int cell = CellUnder(point); cell >= 0) {
            HoverCell(cell);
        } else {
            if (mouseMode != kDragItems && !buttonDown) {
                DropCapture();
            }
            ClearHoverItem(hover, TRUE);
            hover = -1;
        }
    }
    YUIWnd::OnMouseMove(flags, point);
}

void YUIListWnd::OnLButtonDown(UINT flags, POINT point) {
    pressPosition = HitTest(point.x, point.y);
    // CanDragItem is asked first and can receive -1 from a press past the items, so overrides must
    // accept that. A drag starts on a cell that is already selected; a press elsewhere begins a
    // band if bands are enabled.
    if (CanDragItem(pressPosition) && selection.count(pressPosition)) {
        mouseMode = kDragItems;
        SetCursor(DragCursor());
    } else if (bandSelection) {
        mouseMode = kBandSelect;
        bandPending = 1;
    }
    bandDrawn = bandNew = RECT{point.x, point.y, point.x, point.y};
    TakeCapture();
    YUIWnd::OnLButtonDown(flags, point);
}

void YUIListWnd::OnLButtonUp(UINT flags, POINT point) {
    if (!buttonDown) {
        YUIWnd::OnLButtonUp(flags, point);
        return;
    }
    DropCapture();
    int release = HitTest(point.x, point.y);
    // Press and release both past the items: the selection stays as it was.
    if (pressPosition == -1 && release == -1 && mouseMode != kDragItems) {
        mouseMode = kNoGesture;
        Redraw();
        YUIWnd::OnLButtonUp(flags, point);
        return;
    }
    // Saved before ClearSelection below, because the fallback at the end restores from it.
    previousSelection = selection;
    const bool alt = KeyHeld(VK_MENU), ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT);
    // With bands enabled, a modifier key keeps the selection so that the gesture can extend or
    // reduce it. A drag keeps it because those are the cells to move.
    if (!((bandSelection && (alt || ctrl || shift)) || mouseMode == kDragItems)) {
        ClearSelection();
        anchor = -1;
    }
    switch (mouseMode) {
    case kNoGesture:
        SelectItem(release, FALSE, 0);
        break;
    case kDragItems:
        if (release == -1) {
            release = GetCount() - 1;
        }
        if (release != pressPosition && IsValidPosition(release) && IsValidPosition(pressPosition)) {
            // The order matters: MoveSelectedItems takes its items from the pending record and its
            // target from pressPosition, so both must be set before the call.
            RecordSelection();
            pressPosition = release;
            ClearHoverItem(release, TRUE);
            MoveSelectedItems();
        } else {
            ClearSelection();
            anchor = -1;
            SelectItem(release, FALSE, 0);
            // A drag dropped on its own cell counts as a click and selects that cell alone.
            // Leaving drag mode lets ApplySelection run below, which a real move skips.
            mouseMode = kNoGesture;
        }
        break;
    default:
        // bandPending is still set when no move was drawn, so this is a shift-click; a shift-drag
        // takes the rectangle branch. Holding Ctrl as well adds the block to the present selection
        // instead of replacing it.
        if (shift && bandPending) {
            if (anchor == -1) {
                anchor = selection.empty() ? release : *selection.begin();
            }
            if (!ctrl) {
                ClearSelection();
            }
            const int perPage = std::max(CellsPerPage(), 1);
            SelectBlock(anchor / perPage, std::max(page, 0), anchor, HitTest(bandDrawn.left, bandDrawn.top),
                        release);
        } else {
            // After a click without a move both corners fall in the same cell, so the rectangle
            // selects just that one.
            const POINT from = PointToCell(bandDrawn.left, bandDrawn.top);
            const POINT to = PointToCell(point.x, point.y);
            SelectRect(from.x, from.y, to.x, to.y);
        }
        break;
    }
    if (mouseMode != kDragItems) {
        if (!selection.empty()) {
            // `release` can be -1 here, when a band began on an item and ended past the last one,
            // so overrides must handle it.
            ApplySelection(release);
        } else if (!previousSelection.empty()) {
            // A click never leaves a list without a selection once it had one.
            selection = previousSelection;
            // ClearSelection wiped the state bits, so restoring the set alone would leave these
            // cells drawn as unselected. The loop runs over the saved copy because SelectItem
            // inserts into `selection`.
            for (int position : previousSelection) {
                SelectItem(position, TRUE, 1);
            }
            ApplySelection(*selection.begin());
        }
    }
    mouseMode = kNoGesture;
    Redraw();
    YUIWnd::OnLButtonUp(flags, point);
}
