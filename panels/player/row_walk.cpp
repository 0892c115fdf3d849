// The look for the next row that opens, after a song's end, Previous or Next, or Play or a double
// click on a row whose file is gone. Rows whose file was deleted from a folder that is there (and holds
// something) are taken out of the list, a batch at a time, on a look at their folder made just before;
// rows whose folder is not there or empty (a drive no longer mounted) are passed over and kept; rows
// whose file is there are opened, and passed over when they do not open. The look tries each row once
// at most (with shuffle, in a random order of the rows not tried yet), a slice at a time on a timer,
// so that a list of many songs that are gone never holds the window.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/engine_globals.h"
#include "panels/player/player_bar.h"
#include "panels/player/set_play_list.h"
#include "panels/player/song_file.h"
#include "platform/base/crt_rand.h"
#include "platform/base/debug.h"
#include "platform/win/windows.h"

namespace {

SongFile FileOf(SongFileLook& look, const YUIChooseItem& row) {
    const char* path = row.value.AsString();
    return path ? look(path) : SongFile::OutOfReach;
}

// Whether a row found deleted may go now (SongFileLook::FolderStillHolds); a row with no path never.
bool MayGo(SongFileLook& look, const YUIChooseItem& row) {
    const char* path = row.value.AsString();
    return path && look.FolderStillHolds(path);
}

// Marks a slice of the look under way: the play-state changes its opens make do not end it.
class WalkingNow {
public:
    explicit WalkingNow(bool& flag) : flag_(flag) { flag_ = true; }
    ~WalkingNow() { flag_ = false; }
    WalkingNow(const WalkingNow&) = delete;
    WalkingNow& operator=(const WalkingNow&) = delete;

private:
    bool& flag_;
};

} // namespace

void UIMainFrame::EndWalk() {
    if (walk_.kind == WalkKind::None) {
        return;
    }
    if (walk_.told) {
        plat::DebugOut("player: the look for a song that opens ended (%d rows out of reach passed over)\n",
                       walk_.kept);
    }
    walk_ = RowWalk{};
    if (m_hWnd) {
        KillTimer(m_hWnd, kTimerRowWalk);
    }
}

void UIMainFrame::StartWalk(WalkKind kind, bool fromCurrent, bool openFirstAsPlay) {
    EndWalk();
    if (!PlayList) {
        return;
    }
    walk_.kind = kind;
    walk_.fromCurrent = fromCurrent;
    walk_.openFirstAsPlay = openFirstAsPlay;
    walk_.shuffled = Shuffle != 0;
    walk_.triesLeft = PlayList->Count();
    walk_.position = PlayList->currentRow;
    walk_.count = PlayList->Count();
    walk_.at = walk_.position >= 0 && walk_.position < walk_.count
                   ? PlayList->rows[static_cast<std::size_t>(walk_.position)].get()
                   : nullptr;
    WalkSlice();
}

bool UIMainFrame::WalkFromGoneRow(StartedBy by) {
    if (walking_ || !PlayList) {
        return false;
    }
    const int row = PlayList->currentRow;
    if (row < 0 || row >= PlayList->Count()) {
        return false;
    }
    const char* path = PlayList->activated.value.AsString();
    SongFileLook look;
    const SongFile file = path ? look(path) : SongFile::OutOfReach;
    if (file == SongFile::There) {
        return false;
    }
    if (file == SongFile::Deleted) {
        // The row goes, as the open takes a deleted row out, and the row that took its place is tried
        // first: the one now at its index, or the new last row when it was the last.
        std::vector<int> gone{row};
        bool went = false;
        PruneGoneRows(gone, row, &went);
        if (went) {
            if (PlayList->Count() == 0) {
                ShowNothingPlays();
                return true;
            }
            SelectRow(std::min(row, PlayList->Count() - 1));
            RefreshPlayList();
        }
    }
    // That row first, then on as Next goes; the first row opened is opened as the user's act opens one.
    StartWalk(WalkKind::Next, true, by == StartedBy::Play);
    return true;
}

void UIMainFrame::OpenWalkRow(int row) {
    if (std::exchange(walk_.openFirstAsPlay, false)) {
        SelectRow(row);
        RefreshPlayList();
        PlayCurrentRow();
        return;
    }
    // As a double click opens it: a song the play list started.
    ActivateRow(row);
}

int UIMainFrame::FirstShuffledRow(int c, int count) const {
    switch (walk_.kind) {
    case WalkKind::Advance: {
        int r = plat::CrtRand() % count;
        if (r == c && Repeat != RepeatOne) {
            ++r;
        }
        return std::min(r, count - 1);
    }
    case WalkKind::Previous: {
        const int r = plat::CrtRand() % count;
        return r == c ? std::min(r + 1, count - 1) : r;
    }
    case WalkKind::Next:
        return plat::CrtRand() % count;
    case WalkKind::None:
        break;
    }
    return -1;
}

int UIMainFrame::DrawUntriedRow(int count) {
    const int k = walk_.drawn;
    if (k >= count) {
        return -1;
    }
    if (walk_.order.size() != static_cast<std::size_t>(count)) {
        // Made only when the first row drawn did not play; the first is taken out of the draw.
        walk_.order.assign(static_cast<std::size_t>(count), 0);
        if (walk_.firstDrawn > 0 && walk_.firstDrawn < count) {
            walk_.order[0] = walk_.firstDrawn + 1;
            walk_.order[static_cast<std::size_t>(walk_.firstDrawn)] = 1;
        }
    }
    const auto entry = [this](int i) {
        const int v = walk_.order[static_cast<std::size_t>(i)];
        return v == 0 ? i : v - 1;
    };
    // The runtime's generator gives 15 bits a draw: two of them reach every row of the largest list.
    const int left = count - k;
    const int pick =
        left <= 32768 ? plat::CrtRand() % left : ((plat::CrtRand() << 15) | plat::CrtRand()) % left;
    const int j = k + pick;
    const int row = entry(j);
    walk_.order[static_cast<std::size_t>(j)] = entry(k) + 1;
    walk_.order[static_cast<std::size_t>(k)] = row + 1;
    ++walk_.drawn;
    return row;
}

int UIMainFrame::NextWalkRow(int c, int count) {
    const bool fromCurrent = std::exchange(walk_.fromCurrent, false);
    if (walk_.shuffled) {
        if (walk_.drawn > 0) {
            return DrawUntriedRow(count);
        }
        // The first row is drawn as a song's end, Previous and Next always drew it, from the runtime's
        // one sequence; later rows come from the rest, once each.
        const int r = fromCurrent ? c : FirstShuffledRow(c, count);
        if (r >= 0 && r < count) {
            walk_.drawn = 1;
            walk_.firstDrawn = r;
        }
        return r;
    }
    if (fromCurrent) {
        return c;
    }
    switch (walk_.kind) {
    case WalkKind::Advance:
        if (Repeat == RepeatOff) {
            return c + 1 < count ? c + 1 : kWalkStop;
        }
        if (Repeat == RepeatOne) {
            return c;
        }
        return c + 1 < count ? c + 1 : 0;
    case WalkKind::Previous:
        return c < 1 ? count - 1 : c - 1;
    case WalkKind::Next:
        return c + 1 < count ? c + 1 : 0;
    case WalkKind::None:
        break;
    }
    return -1;
}

bool UIMainFrame::WalkListUnchanged() const {
    if (!PlayList || PlayList->Count() != walk_.count) {
        return false;
    }
    const int p = walk_.position;
    const void* at = p >= 0 && p < walk_.count ? PlayList->rows[static_cast<std::size_t>(p)].get() : nullptr;
    return at == walk_.at;
}

int UIMainFrame::PruneGoneRows(std::vector<int>& gone, int row, bool* rowWent) {
    if (rowWent) {
        *rowWent = false;
    }
    if (gone.empty() || !PlayList) {
        gone.clear();
        return row;
    }
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    // A look at each row's folder now, just before the rows go: a folder that went away or emptied since
    // its rows were looked at (a drive taken away while the look went on) keeps them. One look at a
    // folder stands for all its rows, so that taking many rows out costs no second look at each file.
    SongFileLook fresh;
    const int count = PlayList->Count();
    std::erase_if(gone, [this, &fresh, count](int r) {
        return r < 0 || r >= count || !MayGo(fresh, *PlayList->rows[static_cast<std::size_t>(r)]);
    });
    if (gone.empty()) {
        return row;
    }
    const std::vector<int>& sorted = gone;
    const auto before = [&sorted](int r) {
        return static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), r) - sorted.begin());
    };
    const auto went = [&sorted](int r) { return std::binary_search(sorted.begin(), sorted.end(), r); };
    if (rowWent) {
        *rowWent = went(row);
    }
    // Taken out as the Delete key takes rows out, so the stored play list hears of it; the user's
    // selection and focus stay on their rows.
    std::set<int> kept;
    for (const int s : PlayList->selection) {
        if (!went(s)) {
            kept.insert(kept.end(), s - before(s));
        }
    }
    const int focus = PlayList->focusRow;
    const int focusAfter = focus >= 0 && !went(focus) ? focus - before(focus) : -1;
    const int moved = row - before(row);
    PlayList->selection = std::set<int>(sorted.begin(), sorted.end());
    gone.clear();
    PlayList->RemoveSelectedItems();
    PlayList->selection = std::move(kept);
    if (focusAfter >= 0) {
        PlayList->focusRow = focusAfter;
    }
    return moved;
}

void UIMainFrame::ShowNothingPlays() {
    SongShown = 0;
    if (PlayState.load() != Stopped) {
        StopPlay();
    } else {
        // Stopped already (Next or a double click from a stop): the button leaves the playing face
        // the press gave it.
        Buttons[PlayPauseButton].SetState(0, 0, FALSE);
    }
    DrawSongInfo(-1);
    DrawText(TimeRect, "");
}

void UIMainFrame::WalkSlice() {
    // A slice never runs inside another (a box that an open shows runs the window's messages).
    if (walking_ || walk_.kind == WalkKind::None) {
        return;
    }
    if (!WalkListUnchanged()) {
        // The user changed the list meanwhile: the rows the look had counted on are not there.
        EndWalk();
        return;
    }
    const WalkingNow walking(walking_);
    // One slice's look: a drive that comes back between slices is seen by the next.
    SongFileLook look;
    enum class Outcome { Going, Played, Nothing, Stop } outcome = Outcome::Going;
    // A shuffled look keeps the deleted rows it met until it ends or a song plays; another takes them
    // out before each open and at the end of each slice.
    const bool shuffled = walk_.shuffled;
    std::vector<int>& gone = walk_.gone;
    int c = walk_.position;
    for (int budget = WalkSliceBudget; budget > 0;) {
        const int count = PlayList ? PlayList->Count() : 0;
        if (count <= static_cast<int>(gone.size()) || walk_.triesLeft <= 0) {
            outcome = Outcome::Nothing;
            break;
        }
        const int r = NextWalkRow(c, count);
        if (r == kWalkStop) {
            outcome = Outcome::Stop;
            break;
        }
        if (r < 0 || r >= count) {
            outcome = Outcome::Nothing;
            break;
        }
        --walk_.triesLeft;
        --budget;
        c = r;
        const SongFile file = FileOf(look, *PlayList->rows[static_cast<std::size_t>(r)]);
        if (file == SongFile::Deleted) {
            gone.push_back(r);
            continue;
        }
        if (file == SongFile::OutOfReach) {
            ++walk_.kept;
            continue;
        }
        budget -= kWalkOpenCost;
        OpenWalkRow(shuffled ? r : PruneGoneRows(gone, r));
        if (PlayState.load() == Playing) {
            outcome = Outcome::Played;
            break;
        }
        if (!PlayList || PlayList->Count() == 0 || (shuffled && PlayList->Count() != count)) {
            // Nothing left, or (shuffled) the open changed the rows the order stands on.
            outcome = Outcome::Nothing;
            break;
        }
        c = PlayList->currentRow;
    }
    if (!shuffled || outcome != Outcome::Going) {
        bool currentWent = false;
        c = PruneGoneRows(gone, c, &currentWent);
        if (currentWent && !shuffled) {
            // The row that took its place comes next going forward; going back, the row before it.
            c = walk_.kind == WalkKind::Previous ? c : c - 1;
        }
        if (outcome == Outcome::Played && shuffled) {
            // The song's number moved up by the rows taken out before it.
            DrawSongInfo(0);
        }
    }
    switch (outcome) {
    case Outcome::Played:
        EndWalk();
        return;
    case Outcome::Stop:
        EndWalk();
        StopPlay();
        return;
    case Outcome::Nothing:
        EndWalk();
        ShowNothingPlays();
        return;
    case Outcome::Going:
        break;
    }
    walk_.position = c;
    walk_.count = PlayList->Count();
    walk_.at = c >= 0 && c < walk_.count ? PlayList->rows[static_cast<std::size_t>(c)].get() : nullptr;
    if (!walk_.told) {
        // The song that ended is let go while the look goes on.
        walk_.told = true;
        plat::DebugOut("player: looking past rows that do not open (%d left to try)\n", walk_.triesLeft);
        ShowNothingPlays();
        SetTimer(m_hWnd, kTimerRowWalk, 0, nullptr);
    }
}
