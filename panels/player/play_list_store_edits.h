// What happened to the play list's rows since they were last handed to the stored list's writer, in
// the order it happened: rows added at the end, a row's texts changed, rows taken out, selected rows
// moved as a drag moves them, the list cleared. The writer keeps a copy of the rows' entries and
// replays the edits on it, so that the window's share of an edit follows the edit, not the list: a
// removal from a list of half a million songs hands over a few bytes.
//
// The list records its edits here and hands them to the writer; neither the log nor the writer knows
// the list's window. Rows a preset list brought (and slots emptied outside a removal) are kept as rows
// with empty texts, which the list file leaves out, so that a row's place is the same in the list and
// in the copy. Edits are recorded only once Start was called; a list that was never started, or whose
// log was lost, is handed over whole.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The texts the stored list takes of a row: all empty for a row that is not stored.
struct PlayListEditRow {
    std::string title;
    std::string lengthText;
    std::string path;
};

struct PlayListEdit {
    enum class Kind {
        Add,        // `added` after the last row
        Set,        // row `first` takes `added[0]`
        EraseRange, // rows first..last-1 taken out
        EraseRows,  // the rows named in `rows` (ascending) taken out
        Move,       // the rows named in `rows` (ascending) moved by `delta`, the others filling the
                    // remaining places in their order
        Clear,
    };
    Kind kind = Kind::Clear;
    std::size_t first = 0;
    std::size_t last = 0;
    int delta = 0;
    std::vector<int> rows;
    std::vector<PlayListEditRow> added;
};

class PlayListEdits {
public:
    // Records from now on, with nothing recorded so far.
    void Start();
    bool Recording() const { return recording_; }
    // Stops recording: what happened cannot be told as edits.
    void Lose();
    // The edits since the last call; recording goes on.
    std::vector<PlayListEdit> Take();
    // Called at the first edit (or loss) after a Start or a Take, so that every edit, not only an
    // addition, reaches the writer soon: whoever hands the edits over arranges it from there.
    void SetNotice(std::function<void()> notice) { notice_ = std::move(notice); }

    void Add(PlayListEditRow row);
    void Set(std::size_t row, PlayListEditRow texts);
    void EraseRange(std::size_t first, std::size_t last);
    // `rows` ascending, without repeats.
    void EraseRows(std::vector<int> rows);
    void Move(const std::set<int>& moved, int delta);
    void Clear();

private:
    void Noticed();

    bool recording_ = false;
    // An edit came since the last Start or Take (the notice was given).
    bool noticed_ = false;
    std::vector<PlayListEdit> edits_;
    std::function<void()> notice_;
};
