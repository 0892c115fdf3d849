/*
 * Runs a paged grid of thumbnails and the clipboard, delete and undo commands that edit it. Each
 * cell is an item whose provider makes its picture; drawing asks the cache first, and only an
 * empty slot calls the provider. A slot is the position modulo the page size, so a change to what
 * a position shows must release the cache before the next drawing. Edits go through the base
 * list's history, and undo or redo first lets a derived list follow the step, then picks the page
 * to show. The lists share one clipboard, which holds item names and a plain pointer to its source
 * list.
 */
#include "panels/player/thumbnail_list_wnd.h"

#include <algorithm>

#include "core/image/image_helpers.h"
#include "engine/render_pause.h"
#include "panels/player/active_list.h"
#include "platform/win/windows.h"
#include "presets/library/preset_image_library.h"
#include "resources/player/player_ids.h"
#include "shell/shell_globals.h"
#include "widgets/shell_seam.h"

namespace {

constexpr COLORREF kListGrey = RGB(121, 125, 130);
// COLORREF stores blue, green, red from the high byte down: this is a light turquoise, and the
// selected colour below is yellow.
constexpr COLORREF kHoverOutline = 0xEDFF71;
constexpr COLORREF kSelectedOutline = 0x00FFFF;
// The panel lists' cell frame on the control skin sheet; its top-left 44 x 33 in the mini scale.
constexpr RECT kCellFrame{433, 553, 512, 611};
constexpr SIZE kMiniCellFrame{44, 33};

void DrawCellFrame(YImage* target, int x, int y) {
    if (!ControlSkin.HasPicture()) {
        return;
    }
    RECT part = kCellFrame;
    if (GetWidgetShell().MiniScale()) {
        part.right = part.left + kMiniCellFrame.cx;
        part.bottom = part.top + kMiniCellFrame.cy;
    }
    ControlSkin.BlitTo(target, x, y, &part);
}

} // namespace

// Right and bottom are exclusive: for 0, 0, 10, 10 the last edges drawn are column 9 and row 9.
void OutlineCell(YImage* target, int left, int top, int right, int bottom, COLORREF colour) {
    const RECT edges[] = {{left, top, right, top + 1},
                          {left, bottom - 1, right, bottom},
                          {left, top, left + 1, bottom},
                          {right - 1, top, right, bottom}};
    for (const RECT& edge : edges) {
        target->FillSolidRect(&edge, colour);
    }
}

ListClipboardData ListClipboard;

// Names are stored rather than positions, so edits of the source list before the paste do not
// shift what is meant. Items are found again by name.
int UIListWnd::CopyItems() {
    ListClipboard.names.clear();
    for (int position : selection) {
        ListClipboard.names.push_back(GetItemName(position));
    }
    ListClipboard.source = this;
    ListClipboard.state = 1;
    return 1;
}

int UIListWnd::CutItems() {
    CopyItems();
    ListClipboard.state = 2;
    RecordSelection();
    return 1;
}

// A copy stays on the clipboard and can be pasted again, while a cut is used up by setting the
// state to 0. A copy pasted into its own list matches no branch and adds nothing.
int UIListWnd::PasteItems() {
    ListClipboardData& clip = ListClipboard;
    if (pressPosition < 0) {
        pressPosition = GetCount() - 1;
    }
    // The changes made on the way keep the engine held until the whole paste is done.
    const CRenderPause hold("list paste");
    if (clip.state == 1 && clip.source && clip.source != this) {
        InsertClipboardItems(*clip.source);
    } else if (clip.state == 2 && clip.source == this) {
        MoveSelectedItems();
        clip.state = 0;
    } else if (clip.state == 2 && clip.source) {
        // Removing first is possible because the clipboard keeps the names; the insertion below no
        // longer needs the source's items, only its kind and image group.
        clip.source->RemoveCutItems();
        InsertClipboardItems(*clip.source);
        clip.state = 0;
        clip.source->mouseMode = kNoGesture;
    }
    ReleaseCellCache();
    Redraw();
    return 1;
}

void UIListWnd::RemoveCutItems() {
    selection.clear();
    // The selection is held twice, as a set of positions and as bit 2 of each item's state, which
    // DrawCell reads; both must be cleared together.
    for (YUIListItem& item : items) {
        item.state &= ~2;
    }
    for (const std::string& name : ListClipboard.names) {
        for (int p = 0; p < GetCount(); ++p) {
            if (GetItemName(p) == name) {
                SelectItem(p, FALSE, 1);
                break;
            }
        }
    }
    DeleteSelected();
}

void UIListWnd::InsertClipboardItems(UIListWnd& source) {
    for (const std::string& name : ListClipboard.names) {
        if (HasItemNamed(name)) {
            continue;
        }
        // Colours and image files do not mix: such a paste inserts nothing.
        if (source.HoldsColours() != HoldsColours()) {
            return;
        }
        // The preset panel's shape and image lists keep their files in the live preset's group.
        const std::string sourceGroup = source.ImageGroup();
        const std::string targetGroup = ImageGroup();
        if (sourceGroup != targetGroup && PresetImages) {
            PresetImages->CopyImage(sourceGroup, targetGroup, name);
            OnImageAdded(name);
        }
        // The preset's lists end at their slots: the rest of the paste is left out.
        if (InsertItem(name) == 0) {
            // Leaves the loop rather than the method, so the items already inserted are still
            // committed as one undo step.
            break;
        }
    }
    history.CommitPending(0);
    LastPage();
}

std::string UIListWnd::ImageGroup() const {
    return UsesPresetGroup() && PresetImages ? PresetImages->GetCurrentGroup() : kLibraryGroup;
}

std::unique_ptr<YImage> LibraryPreviewProvider::MakeImage(int, int width, int height) {
    return LoadImageFitted(PresetImages ? PresetImages->GetPreview(file) : nullptr, width, height);
}

UIListWnd::UIListWnd() = default;

UIListWnd::~UIListWnd() {
    ReleaseCellCache();
    // The active list and the clipboard hold plain pointers to this list and would dangle after it
    // is gone.
    if (ActiveList == this) {
        ActiveList = nullptr;
    }
    if (ListClipboard.source == this) {
        ListClipboard = ListClipboardData{};
    }
}

BOOL UIListWnd::CreateList(const char* windowName, const RECT& rect, HWND parent) {
    if (!YUIListWnd::Create(windowName, WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right, rect.bottom,
                            parent, 0)) {
        return FALSE;
    }
    backgroundColour = kListGrey;
    SetHoverCursor(GetWidgetShell().LoadProgramCursor(kButtonHoverCursorId));
    return TRUE;
}

BOOL UIListWnd::Create(const char* windowName, const RECT& rect, HWND parent) {
    libraryList_ = false;
    if (!CreateList(windowName, rect, parent)) {
        return FALSE;
    }
    SetGrid(5, 4, 4, 4, kPictureWidth, kCellImageHeight);
    return TRUE;
}

BOOL UIListWnd::CreateLibraryList(const char* windowName, const RECT& rect, HWND parent) {
    libraryList_ = true;
    if (!CreateList(windowName, rect, parent)) {
        return FALSE;
    }
    SetGrid(5, 4, 1, 1, kLibraryCellWidth, kLibraryCellHeight);
    SetPage(0, TRUE);
    return TRUE;
}

int UIListWnd::AppendCell(std::unique_ptr<CellImageProvider> provider, const std::string& name, BOOL redraw,
                          BOOL record) {
    // The item receives only a raw pointer, so the provider must stay in ownedProviders for as
    // long as an item can use it.
    ownedProviders.push_back(std::move(provider));
    AddItem(ownedProviders.back().get(), name, "", redraw, record);
    return GetCount() - 1;
}

int UIListWnd::AppendToPool(const std::string& file, std::array<std::string, 128>& pool, int& count) {
    // Checked before the cell is appended, so a full pool leaves both list and pool unchanged.
    if (count < 0 || count >= static_cast<int>(pool.size())) {
        return 0;
    }
    AppendCell(std::make_unique<LibraryPreviewProvider>(file), file, TRUE, TRUE);
    pool[static_cast<std::size_t>(count++)] = file;
    return 1;
}

int UIListWnd::InsertItem(const std::string& name) {
    AppendCell(std::make_unique<LibraryPreviewProvider>(name), name, TRUE, TRUE);
    return 1;
}

int UIListWnd::SelectAllItems() {
    SelectAll();
    ApplySelection(0);
    return 1;
}

void UIListWnd::AfterRemoval() {
    ReleaseCellCache();
    // With 20 cells a page and page 2 shown, 41 remaining items keep the page, but 40 leave it
    // empty and lead back to page 0.
    if (page > 0 && page * CellsPerPage() >= GetCount()) {
        SetPage(0, TRUE);
    } else {
        Redraw();
    }
}

int UIListWnd::DeleteSelected() {
    if (RemoveSelectedItems() != 1) {
        return 1;
    }
    AfterRemoval();
    // The cell under a standing tip shows another item now.
    ShowTip(0);
    return 1;
}

int UIListWnd::UndoCommand() {
    const int kind = history.Undo();
    if (kind != kListNothing) {
        // Undo has moved the step to the redo stack, so its pairs are read from there; RedoCommand
        // reads the undo stack in turn.
        OnStepApplied(true, kind, history.redo.back().pairs);
    }
    return ApplyHistoryStep(kind);
}

int UIListWnd::RedoCommand() {
    const int kind = history.Redo();
    if (kind != kListNothing) {
        OnStepApplied(false, kind, history.undo.back().pairs);
    }
    return ApplyHistoryStep(kind);
}

void UIListWnd::FollowPool(bool undone, int kind, const YUIListPairs& pairs,
                           std::array<std::string, 128>& pool, int& count) const {
    const int slots = static_cast<int>(pool.size());
    count = std::clamp(count, 0, slots);
    std::vector<int> indices;
    for (const auto& [position, index] : pairs) {
        indices.push_back(index);
    }
    // An undone addition leaves kind 1 behind (put the items back); a redone one kind 0.
    if (undone && kind == kListReinsertPairs) {
        // Highest first, because only the last entry can leave. With count 10 and indices 8 and 9,
        // 9 goes and then 8; in ascending order 8 would be skipped and stay.
        std::sort(indices.rbegin(), indices.rend());
        for (int index : indices) {
            if (index == count - 1) {
                pool[static_cast<std::size_t>(--count)].clear();
            }
        }
    } else if (!undone && kind == kListRemovePositions) {
        // Lowest first, so each entry lands exactly at the end: with count 8, index 8 raises it to
        // 9 and index 9 then fits.
        std::sort(indices.begin(), indices.end());
        for (int index : indices) {
            if (index == count && index < slots) {
                pool[static_cast<std::size_t>(index)] = GetItem(index).name;
                count = index + 1;
            }
        }
    }
}

int UIListWnd::ApplyHistoryStep(int kind) {
    const int shownPage = std::max(history.lastPosition, 0) / kCacheSlots;
    // Needed even if the page stays the same: SetPage drops pictures only when the page number
    // changes, yet the positions may now show other items.
    ReleaseCellCache();
    if (kind == kListRemovePositions || kind == kListArrangement) {
        SetPage(shownPage, FALSE);
    } else if (kind == kListReinsertPairs) {
        // Added items were taken out again: the first item stands for the selection.
        ClearSelection();
        SelectItem(0, TRUE, 0);
        // Limits the page to the last one with items: position 45 gives page 2, but with 40 items
        // left page 1 is shown.
        SetPage(std::min(shownPage, std::max(GetCount() - 1, 0) / kCacheSlots), FALSE);
    }
    Redraw();
    return 1;
}

void UIListWnd::ShowPageOf(int position) {
    const int perPage = CellsPerPage();
    SetPage(position > 0 && perPage > 0 ? position / perPage : 0, TRUE);
}

SIZE UIListWnd::PictureSize() const {
    // The panel lists' pictures sit inside the cell frame.
    return libraryList_ ? SIZE{cellWidth, cellHeight} : SIZE{cellWidth - 4, cellHeight - 4};
}

YImage* UIListWnd::CellImage(int position) {
    if (position < 0 || position >= GetCount()) {
        return nullptr;
    }
    // Positions 3 and 23 share slot 3, so callers may ask only for positions on the shown page.
    // The cache owns the picture; the pointer ends with the next release.
    auto& slot = cellCache_[static_cast<std::size_t>(position % kCacheSlots)];
    if (!slot) {
        const YUIListItem item = GetItemAt(position);
        if (!item.provider) {
            return nullptr;
        }
        const SIZE size = PictureSize();
        slot = item.provider->MakeImage(0, size.cx, size.cy);
    }
    return slot.get();
}

int UIListWnd::Render(YImage* target, int left, int top, int right, int bottom) {
    YUIListWnd::Render(target, left, top, right, bottom);
    if (!libraryList_) {
        // Empty cells of the panel lists show the bare frame.
        const int first = std::max(page, 0) * CellsPerPage();
        // With 23 items on page 1 this frames positions 23 to 39; on a full page the loop does not
        // run.
        for (int p = std::max(first, GetCount()); p < first + CellsPerPage(); ++p) {
            const RECT cell = GetCellRect(p);
            DrawCellFrame(target, cell.left, cell.top);
        }
    }
    return 1;
}

int UIListWnd::DrawCell(int position, YImage* target) {
    const YUIListItem item = GetItemAt(position);
    const RECT cell = GetCellRect(position);
    target->FillSolidRect(&cell, backgroundColour);
    YImage* picture = CellImage(position);
    if (!picture) {
        return 1;
    }
    // The value e shifts the outlines' bottom edge: at -1 the hover outline ends with the picture,
    // at 0 it reaches one row below it. The selection outline lies one pixel further in, so both
    // stay visible on one cell.
    int x = cell.left, y = cell.top, e = -1;
    if (!libraryList_) {
        DrawCellFrame(target, cell.left, cell.top);
        ++x;
        ++y;
        e = 0;
    }
    DrawImage(target, picture, x, y);
    const int w = picture->Width(), h = picture->Height();
    if (item.state & 1) {
        OutlineCell(target, x, y, x + w, y + h + 1 + e, kHoverOutline);
    }
    if (item.state & 2) {
        OutlineCell(target, x + 1, y + 1, x + w - 1, y + h + e, kSelectedOutline);
    }
    return 1;
}

int UIListWnd::ReleaseCellCache() {
    for (auto& slot : cellCache_) {
        slot.reset();
    }
    return 1;
}

int UIListWnd::SetPage(int newPage, BOOL force) {
    // Compared before the base class takes the new page. A forced call for the same page keeps the
    // pictures.
    if (newPage != page) {
        ReleaseCellCache();
    }
    return YUIListWnd::SetPage(newPage, force);
}
