#include "panels/player/play_list_store_mirror.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "panels/player/play_list_store_rows.h"
#include "panels/player/play_list_store_split.h"

void PlayListMirror::Lose() {
    valid_ = false;
    std::string().swap(block_);
    std::vector<Place>().swap(places_);
    bytes_ = 0;
}

void PlayListMirror::Assign(const PlayListRows& rows) {
    Lose();
    valid_ = true;
    places_.reserve(rows.Count());
    PlayListRows::Reader next(rows);
    PlayListEntryView entry;
    while (next.Next(&entry)) {
        const std::size_t offset = block_.size();
        AppendM3UEntry(entry, &block_);
        places_.push_back(PlaceOf(offset, block_.size() - offset));
        bytes_ += block_.size() - offset;
    }
}

bool PlayListMirror::AssignFile(std::string bytes, const std::string& folder) {
    Lose();
    // Two lines an entry: the rows' places take one allocation of the size they need.
    places_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) / 2);
    const bool split = SplitWrittenList(bytes, folder, [this](std::size_t offset, std::size_t length) {
        places_.push_back(PlaceOf(offset, length));
        bytes_ += length;
    });
    if (!split) {
        Lose();
        return false;
    }
    // The header's bytes stay in front of the first row: not worth a copy of the block.
    block_ = std::move(bytes);
    valid_ = true;
    return true;
}

PlayListMirror::Place PlayListMirror::Append(const PlayListEditRow& row) {
    const std::size_t offset = block_.size();
    AppendM3UEntry({row.title, row.lengthText, row.path}, &block_);
    const std::size_t length = block_.size() - offset;
    bytes_ += length;
    return PlaceOf(offset, length);
}

bool PlayListMirror::Apply(const std::vector<PlayListEdit>& edits, std::size_t* firstTouched) {
    for (const PlayListEdit& edit : edits) {
        if (!valid_ || !ApplyOne(edit, firstTouched)) {
            Lose();
            return false;
        }
    }
    Sweep();
    return valid_;
}

bool PlayListMirror::ApplyOne(const PlayListEdit& edit, std::size_t* firstTouched) {
    const std::size_t count = places_.size();
    const auto touch = [&](std::size_t row) { *firstTouched = std::min(*firstTouched, row); };
    const auto inRows = [&](const std::vector<int>& rows) {
        return !rows.empty() && rows.front() >= 0 && static_cast<std::size_t>(rows.back()) < count &&
               std::is_sorted(rows.begin(), rows.end());
    };
    switch (edit.kind) {
    case PlayListEdit::Kind::Add:
        for (const PlayListEditRow& row : edit.added) {
            places_.push_back(Append(row));
        }
        return true;
    case PlayListEdit::Kind::Set:
        if (edit.first >= count || edit.added.size() != 1) {
            return false;
        }
        touch(edit.first);
        Drop(places_[edit.first]);
        places_[edit.first] = Append(edit.added.front());
        return true;
    case PlayListEdit::Kind::EraseRange:
        if (edit.first >= edit.last || edit.last > count) {
            return false;
        }
        touch(edit.first);
        for (std::size_t r = edit.first; r < edit.last; ++r) {
            Drop(places_[r]);
        }
        places_.erase(places_.begin() + static_cast<std::ptrdiff_t>(edit.first),
                      places_.begin() + static_cast<std::ptrdiff_t>(edit.last));
        return true;
    case PlayListEdit::Kind::EraseRows: {
        if (!inRows(edit.rows)) {
            return false;
        }
        touch(static_cast<std::size_t>(edit.rows.front()));
        std::size_t kept = static_cast<std::size_t>(edit.rows.front());
        auto erased = edit.rows.begin();
        for (std::size_t r = kept; r < count; ++r) {
            if (erased != edit.rows.end() && static_cast<std::size_t>(*erased) == r) {
                Drop(places_[r]);
                // Repeats name the same row.
                while (erased != edit.rows.end() && static_cast<std::size_t>(*erased) == r) {
                    ++erased;
                }
                continue;
            }
            places_[kept++] = places_[r];
        }
        places_.resize(kept);
        return true;
    }
    case PlayListEdit::Kind::Move: {
        // As the list moves dragged rows: the moved ones shifted by delta, the others filling the
        // remaining places in their old order. Only the rows between where the moved ones were and
        // where they land change places.
        if (!inRows(edit.rows) || edit.rows.front() + edit.delta < 0 ||
            static_cast<std::size_t>(edit.rows.back() + edit.delta) >= count) {
            return false;
        }
        const std::size_t low =
            static_cast<std::size_t>(std::min(edit.rows.front(), edit.rows.front() + edit.delta));
        const std::size_t high =
            static_cast<std::size_t>(std::max(edit.rows.back(), edit.rows.back() + edit.delta)) + 1;
        touch(low);
        std::vector<Place> span(places_.begin() + static_cast<std::ptrdiff_t>(low),
                                places_.begin() + static_cast<std::ptrdiff_t>(high));
        std::vector<bool> moved(high - low, false);
        std::vector<bool> taken(high - low, false);
        for (const int r : edit.rows) {
            moved[static_cast<std::size_t>(r) - low] = true;
            taken[static_cast<std::size_t>(r + edit.delta) - low] = true;
        }
        std::size_t next = 0;
        for (std::size_t r = 0; r < span.size(); ++r) {
            if (moved[r]) {
                places_[low + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(r) + edit.delta)] =
                    span[r];
                continue;
            }
            while (taken[next]) {
                ++next;
            }
            places_[low + next++] = span[r];
        }
        return true;
    }
    case PlayListEdit::Kind::Clear:
        touch(0);
        // The block's memory goes with the rows.
        std::string().swap(block_);
        places_.clear();
        bytes_ = 0;
        return true;
    }
    return false;
}

void PlayListMirror::Sweep() {
    const std::size_t unused = block_.size() - static_cast<std::size_t>(bytes_);
    // Each byte swept out was left behind by an edit since the last sweep: the sweeps cost a bounded
    // share of the edits' own work, and the block stays within 1.5 times the list's bytes.
    if (unused <= static_cast<std::size_t>(bytes_ / 2) + (std::size_t{1} << 16)) {
        return;
    }
    // The entries in the order they stand in the block, each moved down to the end of the ones before.
    std::vector<std::uint32_t> order(places_.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return places_[a] < places_[b]; });
    std::size_t to = 0;
    for (const std::uint32_t row : order) {
        const Place p = places_[row];
        const std::size_t length = LengthOf(p);
        if (length > 0 && OffsetOf(p) != to) {
            std::memmove(block_.data() + to, block_.data() + OffsetOf(p), length);
        }
        places_[row] = PlaceOf(to, length);
        to += length;
    }
    block_.resize(to);
    // The memory the swept bytes held goes back.
    block_.shrink_to_fit();
}
