#include "panels/player/play_list_store_mirror.h"

#include <algorithm>
#include <utility>

#include "panels/player/play_list_store_rows.h"

void PlayListMirror::Lose() {
    valid_ = false;
    std::vector<std::string>().swap(entries_);
    bytes_ = 0;
}

void PlayListMirror::StartEmpty() {
    Lose();
    valid_ = true;
}

void PlayListMirror::Push(const PlayListEntryView& entry) {
    std::string text;
    AppendM3UEntry(entry, &text);
    bytes_ += text.size();
    entries_.push_back(std::move(text));
}

void PlayListMirror::Assign(const PlayListRows& rows) {
    StartEmpty();
    entries_.reserve(rows.Count());
    PlayListRows::Reader next(rows);
    PlayListEntryView entry;
    while (next.Next(&entry)) {
        Push(entry);
    }
}

std::string PlayListMirror::EntryOf(const PlayListEditRow& row) {
    std::string text;
    AppendM3UEntry({row.title, row.lengthText, row.path}, &text);
    return text;
}

bool PlayListMirror::Apply(const std::vector<PlayListEdit>& edits, std::size_t* firstTouched) {
    for (const PlayListEdit& edit : edits) {
        if (!valid_ || !ApplyOne(edit, firstTouched)) {
            Lose();
            return false;
        }
    }
    return valid_;
}

bool PlayListMirror::ApplyOne(const PlayListEdit& edit, std::size_t* firstTouched) {
    const std::size_t count = entries_.size();
    const auto touch = [&](std::size_t row) { *firstTouched = std::min(*firstTouched, row); };
    const auto inRows = [&](const std::vector<int>& rows) {
        return !rows.empty() && rows.front() >= 0 && static_cast<std::size_t>(rows.back()) < count &&
               std::is_sorted(rows.begin(), rows.end());
    };
    switch (edit.kind) {
    case PlayListEdit::Kind::Add:
        for (const PlayListEditRow& row : edit.added) {
            entries_.push_back(EntryOf(row));
            bytes_ += entries_.back().size();
        }
        return true;
    case PlayListEdit::Kind::Set: {
        if (edit.first >= count || edit.added.size() != 1) {
            return false;
        }
        touch(edit.first);
        std::string& entry = entries_[edit.first];
        bytes_ -= entry.size();
        entry = EntryOf(edit.added.front());
        bytes_ += entry.size();
        return true;
    }
    case PlayListEdit::Kind::EraseRange:
        if (edit.first >= edit.last || edit.last > count) {
            return false;
        }
        touch(edit.first);
        for (std::size_t r = edit.first; r < edit.last; ++r) {
            bytes_ -= entries_[r].size();
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(edit.first),
                       entries_.begin() + static_cast<std::ptrdiff_t>(edit.last));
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
                bytes_ -= entries_[r].size();
                // Repeats name the same row.
                while (erased != edit.rows.end() && static_cast<std::size_t>(*erased) == r) {
                    ++erased;
                }
                continue;
            }
            entries_[kept++] = std::move(entries_[r]);
        }
        entries_.resize(kept);
        return true;
    }
    case PlayListEdit::Kind::Move: {
        // As the list moves dragged rows: the moved ones shifted by delta, the others filling the
        // remaining places in their old order.
        if (!inRows(edit.rows) || edit.rows.front() + edit.delta < 0 ||
            static_cast<std::size_t>(edit.rows.back() + edit.delta) >= count) {
            return false;
        }
        touch(static_cast<std::size_t>(std::min(edit.rows.front(), edit.rows.front() + edit.delta)));
        std::vector<bool> moved(count, false);
        std::vector<bool> taken(count, false);
        for (const int r : edit.rows) {
            moved[static_cast<std::size_t>(r)] = true;
            taken[static_cast<std::size_t>(r + edit.delta)] = true;
        }
        std::vector<std::string> reordered(count);
        std::size_t next = 0;
        for (std::size_t r = 0; r < count; ++r) {
            if (moved[r]) {
                reordered[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(r) + edit.delta)] =
                    std::move(entries_[r]);
                continue;
            }
            while (taken[next]) {
                ++next;
            }
            reordered[next++] = std::move(entries_[r]);
        }
        entries_ = std::move(reordered);
        return true;
    }
    case PlayListEdit::Kind::Clear:
        touch(0);
        entries_.clear();
        bytes_ = 0;
        return true;
    }
    return false;
}
