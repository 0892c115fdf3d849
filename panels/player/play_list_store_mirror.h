// The stored list's writer's own copy of the play list: each row's entry as the list file holds it
// (empty for a row that is not stored), kept up to date by replaying the list's edits. A whole write
// is then a matter of the writer's thread alone, whatever changed and whoever changed the file.
//
// The entries stand in one block of bytes, as in the file, and each row is a place in the block: the
// copy of a list costs about what its file does, and the copy the writer takes at the start is the
// file's own bytes, read once. Removals and moves rearrange the rows' places, not the bytes; a row
// changed or taken out leaves its old bytes behind, which are swept out once they make up a good part
// of the block.
// Used by the writer thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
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
    // The list as a file of the writer's own form holds it: `bytes` (the whole file) become the copy
    // when they are in that form (see SplitWrittenList; `folder` is the file's). False, and the copy
    // lost, otherwise.
    bool AssignFile(std::string bytes, const std::string& folder);

    // Replays the edits. `firstTouched` is lowered to the first row an edit changed other than by
    // adding rows at the end. False, and the copy lost, when an edit does not fit the rows.
    bool Apply(const std::vector<PlayListEdit>& edits, std::size_t* firstTouched);

    std::size_t Count() const { return places_.size(); }
    std::string_view Entry(std::size_t row) const {
        const Place p = places_[row];
        return std::string_view(block_).substr(OffsetOf(p), LengthOf(p));
    }
    // The bytes the entries make in the file (without its header).
    std::uint64_t Bytes() const { return bytes_; }
    // The memory the copy holds (its block and its rows' places), for those who check what it costs.
    std::size_t HeldBytes() const { return block_.capacity() + places_.capacity() * sizeof(Place); }

private:
    // A row's entry in the block: its offset in the high bits, its length (at most two lines of the
    // line reader's) in the low ones.
    using Place = std::uint64_t;
    static constexpr int kLengthBits = 24;
    static Place PlaceOf(std::size_t offset, std::size_t length) {
        return (static_cast<Place>(offset) << kLengthBits) | static_cast<Place>(length);
    }
    static std::size_t OffsetOf(Place p) { return static_cast<std::size_t>(p >> kLengthBits); }
    static std::size_t LengthOf(Place p) {
        return static_cast<std::size_t>(p & ((Place{1} << kLengthBits) - 1));
    }

    bool ApplyOne(const PlayListEdit& edit, std::size_t* firstTouched);
    // Formats the row's entry at the end of the block.
    Place Append(const PlayListEditRow& row);
    void Drop(Place p) { bytes_ -= LengthOf(p); }
    // Sweeps out the bytes no row holds, once they are a good part of the block.
    void Sweep();

    bool valid_ = false;
    std::string block_;
    std::vector<Place> places_;
    std::uint64_t bytes_ = 0;
};
