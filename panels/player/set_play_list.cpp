/*
 * Keeps the play list's rows in step with two records of them: a running total of the bytes they
 * add to the stored list, and a log of edits that the list's writer replays on its own copy.
 * Adding, describing and bulk removal update the rows, the total and the log together, and changes
 * to existing rows also lower the first-change mark. A row that carries a preset list weighs
 * nothing and has empty texts, but keeps its index, so positions in the log and in the list agree.
 * HandOverTo passes on the log, or a full copy of the rows when the log will not do. Menu commands
 * and keys go through the same methods.
 */
#include "panels/player/set_play_list.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/engine_globals.h"
#include "panels/player/list_menu.h"
#include "panels/player/play_list_store.h"
#include "panels/player/player_bar.h"
#include "platform/win/windows.h"
#include "presets/files/preset_list_registry.h"
#include "resources/player/player_ids.h"
#include "shell/shell_globals.h"

namespace {

// The frame and scroll-bar pieces, in the list's slot order.
constexpr const char* kPieceKeys[YUIPlayListWnd::kPieceCount] = {
    "PlayList_lefttop",      "PlayList_centertop",   "PlayList_righttop",       "PlayList_leftmiddle",
    "PlayList_centermiddle", "PlayList_rightmiddle", "PlayList_leftbottom",     "PlayList_centerbottom",
    "PlayList_rightbottom",  "PlayList_rightbtntop", "PlayList_rightbtnmiddle", "PlayList_rightbtnbottom",
    "PlayList_rightbtnother"};
constexpr int kCentreMiddle = 4;
static_assert(std::string_view(kPieceKeys[kCentreMiddle]) == "PlayList_centermiddle");

} // namespace

BOOL UISetPlayList::Create(const RECT& rect, HWND parent) {
    if (!YUIPlayListWnd::Create("PlayListWnd", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right,
                                rect.bottom, parent, 0)) {
        return FALSE;
    }
    for (int i = 0; i < kPieceCount; ++i) {
        // An entry that is not a rectangle becomes an empty one, which fails the size test below,
        // so that piece is simply not set.
        const PropValue v = ControlImageStore.GetEntry("Player", kPieceKeys[i]);
        const RECT r = v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
        auto piece = std::make_unique<YImage>();
        if (SoundControlSkin.HasPicture() && r.right > r.left && r.bottom > r.top &&
            piece->CreateFromImage(SoundControlSkin, r)) {
            // The skin's list ground is its centre piece, chosen to carry the rows' text colours.
            if (i == kCentreMiddle) {
                // Read before the move below, after which `piece` is null.
                backgroundColour = GetPixel(piece->GetSafeHdc(), 0, 0);
            }
            SetImage(i, std::move(piece));
        }
    }
    SetScale(1);
    return TRUE;
}

// Switches between 17 and 10 visible rows with the matching scroll track, and goes back to the
// start of the list because the old scroll position belonged to the other page size.
void UISetPlayList::SetScale(int large) {
    visibleRows = large ? 17 : 10;
    downOffset = large ? 232 : 132;
    scrollTop = 0;
    Redraw();
}

// Reads the row's preset list before the base call, while the row still holds it. Rows out of
// range or already empty skip that step.
void UISetPlayList::DeleteItem(int row) {
    if (row >= 0 && row < Count() && rows[static_cast<std::size_t>(row)]) {
        const char* presetList = rows[static_cast<std::size_t>(row)]->secondValue.AsString();
        if (presetList && *presetList) {
            OpenedPresetLists.RemoveList(presetList);
        }
    }
    if (row >= 0) {
        Changed(static_cast<std::size_t>(row));
    }
    YUIPlayListWnd::DeleteItem(row);
    // False while RemoveSelectedItems runs, which has already logged its rows as one edit. Giving
    // up the log then would throw that edit away.
    if (!removing_) {
        // An emptied slot goes when rows are next taken out, which the log cannot tell.
        edits_.Lose();
    }
}

// A null row is not stored. A row whose preset list is null or empty is stored.
bool UISetPlayList::IsStoredRow(const YUIChooseItem* row) {
    const char* presetList = row ? row->secondValue.AsString() : nullptr;
    return row && !(presetList && *presetList);
}

// Gives three empty texts for a row that is not stored, so the log still gets an entry for its
// place.
PlayListEditRow UISetPlayList::StoredTexts(const YUIChooseItem* row) {
    if (!IsStoredRow(row)) {
        return {};
    }
    const char* path = row->value.AsString();
    return {row->text, row->secondText, path ? path : ""};
}

std::uint64_t UISetPlayList::StoredSizeOf(const YUIChooseItem* row) const {
    if (!IsStoredRow(row)) {
        return 0;
    }
    // Counts only rows that are really measured; null rows and preset-list rows return above.
    ++rowsSized_;
    const char* file = row->value.AsString();
    return M3UEntrySize(row->text, row->secondText, file ? file : "");
}

int UISetPlayList::AddItem(const char* title, const char* lengthText, const PropValue& path,
                           const PropValue& presetListPath) {
    // Has to be asked before the row is added. With 1000 rows counted, asking afterwards would
    // find 1001 and size the whole list again instead of one row.
    const std::uint64_t before = StoredBytes();
    const int result = YUIPlayListWnd::AddItem(title, lengthText, path, presetListPath);
    storedBytes_ = before + StoredSizeOf(rows.back().get());
    countedRows_ = rows.size();
    // The texts are copied for the log only while it records (not while the start reads the list).
    if (edits_.Recording()) {
        edits_.Add(StoredTexts(rows.back().get()));
    }
    return result;
}

// Builds the row here instead of calling AddItem, so that the title and length can be moved in.
// From then on the entry's own texts are used up, and the size and log texts come from the row.
void UISetPlayList::AddEntry(PlayListEntry&& entry) {
    const std::uint64_t before = StoredBytes();
    auto row = std::make_unique<YUIChooseItem>();
    row->text = std::move(entry.title);
    row->secondText = std::move(entry.lengthText);
    row->value = PropValue(entry.path.c_str());
    row->secondValue = PropValue("");
    // Measured while `row` still owns the item; the push_back below moves it away.
    storedBytes_ = before + StoredSizeOf(row.get());
    if (edits_.Recording()) {
        edits_.Add(StoredTexts(row.get()));
    }
    rows.push_back(std::move(row));
    countedRows_ = rows.size();
}

void UISetPlayList::DescribeRow(int row, std::string title, std::string lengthText) {
    if (row < 0 || row >= Count() || !rows[static_cast<std::size_t>(row)]) {
        return;
    }
    Changed(static_cast<std::size_t>(row));
    YUIChooseItem& item = *rows[static_cast<std::size_t>(row)];
    // Takes off the old size while the old texts are still in place, then adds the new one. With a
    // total of 5000 and a row going from 80 to 95 bytes, this gives 4920 and then 5015. The row
    // count does not change, so StoredBytes would not notice by itself.
    const std::uint64_t total = StoredBytes() - StoredSizeOf(&item);
    item.text = std::move(title);
    item.secondText = std::move(lengthText);
    storedBytes_ = total + StoredSizeOf(&item);
    if (edits_.Recording()) {
        edits_.Set(static_cast<std::size_t>(row), StoredTexts(&item));
    }
}

// Does nothing when `count` is negative or reaches the present number of rows. The rows go without
// DeleteItem, so a preset list named by one of them would stay loaded; callers pass only rows
// without one.
void UISetPlayList::TruncateTo(int count) {
    if (count < 0 || count >= Count()) {
        return;
    }
    Changed(static_cast<std::size_t>(count));
    // The total and the sizes of the leaving rows are taken before the resize destroys them.
    std::uint64_t total = StoredBytes();
    for (std::size_t r = static_cast<std::size_t>(count); r < rows.size(); ++r) {
        total -= StoredSizeOf(rows[r].get());
    }
    edits_.EraseRange(static_cast<std::size_t>(count), rows.size());
    rows.resize(static_cast<std::size_t>(count));
    rows.shrink_to_fit();
    storedBytes_ = total;
    countedRows_ = rows.size();
    if (currentRow >= count) {
        currentRow = -1;
    }
    if (focusRow >= count) {
        focusRow = -1;
    }
    // Keeps the positions below `count`: a selection of 3, 8 and 12 cut at 8 leaves 3.
    selection.erase(selection.lower_bound(count), selection.end());
}

// Leaves currentRow, focusRow and the selection as they are, so the rows named must lie behind
// those positions.
void UISetPlayList::DropAddedRows(const std::vector<int>& dropped) {
    if (dropped.empty()) {
        return;
    }
    std::uint64_t total = StoredBytes();
    std::vector<int> erased;
    erased.reserve(dropped.size());
    for (const int r : dropped) {
        if (r >= 0 && r < Count()) {
            Changed(static_cast<std::size_t>(r));
            total -= StoredSizeOf(rows[static_cast<std::size_t>(r)].get());
            // Only empties the slot, so the remaining numbers in `dropped` still point at the
            // right rows. A number named twice finds a null row the second time, which weighs 0,
            // so nothing is subtracted twice.
            rows[static_cast<std::size_t>(r)].reset();
            erased.push_back(r);
        }
    }
    // The log gets ascending rows without repeats: 4, 4, 2 becomes 2, 4.
    std::sort(erased.begin(), erased.end());
    erased.erase(std::unique(erased.begin(), erased.end()), erased.end());
    edits_.EraseRows(std::move(erased));
    // Closes the gaps in one pass, including slots that were empty before this call.
    std::erase(rows, nullptr);
    storedBytes_ = total;
    countedRows_ = rows.size();
}

// Reads the selection and the sizes first, since the base call takes the rows out. Positions out
// of range are passed over in both loops. The selection is already ordered, so the list for the
// log needs no sorting.
void UISetPlayList::RemoveSelectedItems() {
    std::uint64_t total = StoredBytes();
    for (const int s : selection) {
        if (s >= 0 && s < Count()) {
            total -= StoredSizeOf(rows[static_cast<std::size_t>(s)].get());
        }
    }
    std::vector<int> erased;
    erased.reserve(selection.size());
    for (const int s : selection) {
        if (s >= 0 && s < Count()) {
            erased.push_back(s);
        }
    }
    edits_.EraseRows(std::move(erased));
    // Set around the base call so that DeleteItem leaves the log alone.
    removing_ = true;
    YUIPlayListWnd::RemoveSelectedItems();
    removing_ = false;
    storedBytes_ = total;
    countedRows_ = rows.size();
}

// Sets the total and its row count to zero directly, so no row is measured on the way out.
void UISetPlayList::RemoveAll() {
    Changed(0);
    edits_.Clear();
    YUIPlayListWnd::RemoveAll();
    storedBytes_ = 0;
    countedRows_ = 0;
}

std::function<bool(PlayListEntryView*)> UISetPlayList::StoredEntries(std::size_t first) const {
    // The function carries its own position from call to call and reads the rows live through
    // `this`. The list has to outlive it, and must not change during a run: a row taken out in
    // front of `next` would make it skip one.
    return [this, next = first](PlayListEntryView* entry) mutable {
        while (next < rows.size()) {
            const YUIChooseItem* row = rows[next++].get();
            if (IsStoredRow(row)) {
                const char* file = row->value.AsString();
                *entry = {row->text, row->secondText, file ? file : ""};
                return true;
            }
        }
        return false;
    };
}

void UISetPlayList::HandOverTo(PlayListStore& store, bool check) {
    const bool recorded = edits_.Recording();
    // The only work here that grows with the list, when the writer has no copy of it: a copy of its
    // rows' texts.
    if (!recorded || !store.Hand(edits_.Take(), check)) {
        // The log restarts together with the full copy, so later edits count from the state the
        // writer receives. Take is reached only when edits were recorded.
        edits_.Start();
        store.HandWhole(StoredRows());
    }
}

PlayListRows UISetPlayList::StoredRows() const {
    PlayListRows stored;
    // The running total of the entries' sizes is near the rows' raw bytes (each entry adds a little to
    // them): one allocation for the lot in nearly every case.
    stored.Reserve(rows.size(), static_cast<std::size_t>(StoredBytes()));
    for (const auto& row : rows) {
        // A row that is not stored keeps its place, with texts the file leaves out.
        if (!IsStoredRow(row.get())) {
            // For a song, a preset-list row and another song this gives three entries. The second
            // song stays at index 2, where a logged edit will look for it.
            stored.Add({}, {}, {});
            continue;
        }
        const char* path = row->value.AsString();
        stored.Add(row->text, row->secondText, path ? std::string_view(path) : std::string_view());
    }
    return stored;
}

std::uint64_t UISetPlayList::StoredBytes() const {
    // A different row count is the only sign that the total is stale. Code that changes a row's
    // texts must therefore adjust storedBytes_ itself, as DescribeRow does.
    if (countedRows_ != rows.size()) {
        storedBytes_ = 0;
        for (const auto& row : rows) {
            storedBytes_ += StoredSizeOf(row.get());
        }
        countedRows_ = rows.size();
    }
    return storedBytes_;
}

// The open and save commands need the main window and are dropped without one; the others work on
// the rows here. An unknown command does nothing.
void UISetPlayList::DoCommand(UINT command) {
    switch (command) {
    case res::kCmdOpenFile:
        if (MainFrame) {
            MainFrame->OpenMediaFiles();
        }
        break;
    case res::kCmdOpenList:
        if (MainFrame) {
            MainFrame->OpenPlayListDialog();
        }
        break;
    case res::kCmdSaveList:
        if (MainFrame) {
            MainFrame->SavePlayListDialog();
        }
        break;
    case res::kCmdSelectAll:
        SelectAll();
        break;
    case res::kCmdDeleteRows:
        RemoveSelectedItems();
        break;
    case res::kCmdClear:
        // The rows' preset lists stay loaded.
        RemoveAll();
        // The current song outlives its row, stopped or playing, and stays shown and playable; the
        // display shows it at once as every later redraw does (with no row, its number is 00).
        if (MainFrame && MainFrame->SongShown == 1) {
            MainFrame->OnTimer(kTimerSongTick);
        }
        break;
    default:
        break;
    }
}

void UISetPlayList::DragRowsTo(int row) {
    // The shift is read from the lowest selected position before and after the base call. Rows 4
    // and 6 dragged to 1 and 3 give 4 and 1, so the log gets a move by -3 and the first change is
    // row 1. Dragged down from 4 to 7, the first change is row 4, because the rows passed over
    // move up. The byte total stays the same.
    const int first = selection.empty() ? -1 : *selection.begin();
    YUIPlayListWnd::DragRowsTo(row);
    const int moved = selection.empty() ? -1 : *selection.begin();
    if (moved != first && first >= 0 && moved >= 0) {
        Changed(static_cast<std::size_t>(std::min(first, moved)));
        edits_.Move(selection, moved - first);
    }
}

LRESULT UISetPlayList::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_RBUTTONDOWN) {
        // The menu's choice comes back as the return value and is carried out at once, not through
        // WM_COMMAND.
        DoCommand(TrackListMenu(m_hWnd, res::kMenuPlayList, PointFromLParam(lParam), nullptr));
        return 0;
    }
    if (msg == WM_COMMAND) {
        DoCommand(LOWORD(wParam));
        return 0;
    }
    if (msg == WM_KEYDOWN) {
        if (wParam == VK_DELETE) {
            RemoveSelectedItems();
            // The song display is cleared only when the list has become empty and playback is
            // stopped; a playing song keeps its display.
            if (Count() == 0 && PlayState.load() == Stopped && MainFrame) {
                MainFrame->DrawSongInfo(-1);
            }
        }
        return 0;
    }
    return YUIPlayListWnd::WindowProc(msg, wParam, lParam);
}
