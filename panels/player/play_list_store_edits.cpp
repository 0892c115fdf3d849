/*
 * Builds the ordered log of row edits that PlayListMirror::Apply later replays. While recording is
 * on, a change adds an entry or extends the last one, then goes through Noticed, which calls back
 * once until Take or Start rearms it. Empty removals leave no entry, because the replay rejects
 * them and drops its copy.
 */
#include "panels/player/play_list_store_edits.h"

#include <utility>

void PlayListEdits::Start() {
    recording_ = true;
    noticed_ = false;
    edits_.clear();
}

void PlayListEdits::Lose() {
    // A loss gives notice only when it ends a recording, so repeated calls stay silent.
    const bool was = recording_;
    recording_ = false;
    edits_.clear();
    // The whole list is handed over at the next chance.
    if (was) {
        Noticed();
    }
}

std::vector<PlayListEdit> PlayListEdits::Take() {
    noticed_ = false;
    return std::exchange(edits_, {});
}

void PlayListEdits::Noticed() {
    // The flag is set before the call, so an edit recorded inside the notice does not call it
    // again.
    if (!std::exchange(noticed_, true) && notice_) {
        notice_();
    }
}

void PlayListEdits::Add(PlayListEditRow row) {
    if (!recording_) {
        return;
    }
    // Songs added one after the other (a drop, a list opened) make one edit.
    if (edits_.empty() || edits_.back().kind != PlayListEdit::Kind::Add) {
        edits_.emplace_back().kind = PlayListEdit::Kind::Add;
    }
    edits_.back().added.push_back(std::move(row));
    Noticed();
}

void PlayListEdits::Set(std::size_t row, PlayListEditRow texts) {
    if (recording_) {
        PlayListEdit& edit = edits_.emplace_back();
        edit.kind = PlayListEdit::Kind::Set;
        edit.first = row;
        edit.added.push_back(std::move(texts));
        Noticed();
    }
}

void PlayListEdits::EraseRange(std::size_t first, std::size_t last) {
    if (recording_ && first < last) {
        PlayListEdit& edit = edits_.emplace_back();
        edit.kind = PlayListEdit::Kind::EraseRange;
        edit.first = first;
        edit.last = last;
        Noticed();
    }
}

void PlayListEdits::EraseRows(std::vector<int> rows) {
    if (recording_ && !rows.empty()) {
        PlayListEdit& edit = edits_.emplace_back();
        edit.kind = PlayListEdit::Kind::EraseRows;
        edit.rows = std::move(rows);
        Noticed();
    }
}

void PlayListEdits::Move(const std::set<int>& moved, int delta) {
    if (!recording_ || moved.empty() || delta == 0) {
        return;
    }
    // `moved` names the rows where they are now.
    std::vector<int> rows;
    rows.reserve(moved.size());
    for (const int r : moved) {
        // The replay wants the old places: rows 3 and 4 after a delta of 2 are recorded as 1 and
        // 2, still ascending as the set yields them.
        rows.push_back(r - delta);
    }
    PlayListEdit& edit = edits_.emplace_back();
    edit.kind = PlayListEdit::Kind::Move;
    edit.delta = delta;
    edit.rows = std::move(rows);
    Noticed();
}

void PlayListEdits::Clear() {
    if (recording_) {
        // What came before no longer matters.
        edits_.clear();
        // The entry is still needed, since the copy may hold rows from earlier hand-overs.
        edits_.emplace_back().kind = PlayListEdit::Kind::Clear;
        Noticed();
    }
}
