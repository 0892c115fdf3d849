// The stored list's writer's own copy of the play list: each row's entry as the list file holds it
// (empty for a row that is not stored), kept up to date by replaying the list's edits. A whole write
// is then a matter of the writer's thread alone, whatever changed and whoever changed the file.
// Used by the writer thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "panels/player/m3u_file.h"
#include "panels/player/play_list_store_edits.h"

class PlayListRows;

class PlayListMirror {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // Lost: nothing is known of the list until it is handed over whole.
    void Lose();
    bool Valid() const { return valid_; }
    // The list as handed over whole.
    void Assign(const PlayListRows& rows);
    // Starts an empty list (to be filled by Push).
    void StartEmpty();
    void Push(const PlayListEntryView& entry);

    // Replays the edits. `firstTouched` is lowered to the first row an edit changed other than by
    // adding rows at the end. False, and the copy lost, when an edit does not fit the rows.
    bool Apply(const std::vector<PlayListEdit>& edits, std::size_t* firstTouched);

    std::size_t Count() const { return entries_.size(); }
    const std::string& Entry(std::size_t row) const { return entries_[row]; }
    // The bytes the entries make in the file (without its header).
    std::uint64_t Bytes() const { return bytes_; }

private:
    bool ApplyOne(const PlayListEdit& edit, std::size_t* firstTouched);
    static std::string EntryOf(const PlayListEditRow& row);

    bool valid_ = false;
    std::vector<std::string> entries_;
    std::uint64_t bytes_ = 0;
};
