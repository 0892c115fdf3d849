// The play list as the preset panel shows it: the toolkit's play list with the Delete key (every
// other key is used up here) and row activation reported to the panel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "panels/player/m3u_file.h"
#include "panels/player/play_list_store_edits.h"
#include "panels/player/play_list_store_rows.h"
#include "widgets/playlist_wnd.h"

class PlayListStore;

class UISetPlayList : public YUIPlayListWnd {
public:
    BOOL Create(const RECT& rect, HWND parent);

    // The visible rows and the scroll track of the standard and mini scales.
    void SetScale(int large);
    // A command of the context menu (or the panel's play-list buttons).
    void DoCommand(UINT command);
    // A row that came with a preset list takes the list out of the loaded ones.
    void DeleteItem(int row) override;

    // Rows come and go through these (and DeleteItem), which keep the stored size up to date.
    int AddItem(const char* title, const char* lengthText, const PropValue& path,
                const PropValue& presetListPath);
    // A row of a list file, its texts taken over.
    void AddEntry(PlayListEntry&& entry);
    // Gives a row the title and length that adding its file gave.
    void DescribeRow(int row, std::string title, std::string lengthText);
    // Take out rows just added, which no preset list brought and nobody chose yet: the rows from
    // `count` on, or the rows named (in order).
    void TruncateTo(int count);
    void DropAddedRows(const std::vector<int>& dropped);
    void RemoveSelectedItems();
    void RemoveAll();

    // The bytes the rows add to the stored play list (rows a preset list brought are not stored). Kept
    // as a running total, so that adding a song never sizes the whole list again; rows changed
    // without the calls above are sized again once the count shows it.
    std::uint64_t StoredBytes() const;
    // Whether the row goes into the stored play list: rows a preset list brought do not.
    static bool IsStoredRow(const YUIChooseItem* row);
    // How many times a row was sized, for those who check that the work does not grow with the list.
    std::uint64_t RowsSized() const { return rowsSized_; }
    // The stored rows from row `first` on, one by one as list entries, for a list writer.
    std::function<bool(PlayListEntryView*)> StoredEntries(std::size_t first = 0) const;

    // The first row taken out, moved or changed since the last call (kNoChange for none; rows added
    // at the end change nothing before them), so that the stored play list knows whether what it
    // wrote still stands in front of the rows added since.
    static constexpr std::size_t kNoChange = std::numeric_limits<std::size_t>::max();
    std::size_t TakeFirstChange() { return std::exchange(firstChange_, kNoChange); }

    // The stored play list's writer gets the list's edits, which it replays on its own copy, from the
    // list. StartEditLog starts recording (the writer's copy is the list as it stands now); `notice`
    // is called at the first edit after each hand-over, so that the hand-over follows soon.
    void StartEditLog(std::function<void()> notice = nullptr) {
        edits_.SetNotice(std::move(notice));
        edits_.Start();
    }
    // Hands the writer the edits since the last hand-over, or the whole list when they were not
    // recorded or the writer has no copy of the list. `check`: the writer checks the file even
    // without an edit.
    void HandOverTo(PlayListStore& store, bool check = false);
    // The stored rows, raw, for a writer that needs the whole list.
    PlayListRows StoredRows() const;

    // Moves the selected rows so that the focus row lands on `row`, as a drag does.
    void DragRowsTo(int row) override;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Changed(std::size_t row) { firstChange_ = std::min(firstChange_, row); }

    // The texts of a row the stored play list takes (none for a row it does not store).
    static PlayListEditRow StoredTexts(const YUIChooseItem* row);
    // What the row adds to the stored play list.
    std::uint64_t StoredSizeOf(const YUIChooseItem* row) const;

    mutable std::uint64_t storedBytes_ = 0;
    // The rows the total counts; another count means rows were changed behind its back.
    mutable std::size_t countedRows_ = 0;
    mutable std::uint64_t rowsSized_ = 0;
    std::size_t firstChange_ = kNoChange;
    PlayListEdits edits_;
    // RemoveSelectedItems records its removal as one edit, not the rows DeleteItem empties on the way.
    bool removing_ = false;
};
