// The look for the next row that opens, after a song's end, Previous or Next, or Play or a double
// click on a row whose file is gone. Rows whose file was deleted from a folder that is there are taken
// out of the list, a batch at a time; rows whose folder is not there (a drive no longer mounted) are
// passed over and kept; rows whose file is there are opened, and passed over when they do not open.
// The look goes once round the list at most, a slice at a time on a timer, so that a list of many songs
// that are gone never holds the window.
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

void UIMainFrame::StartWalk(WalkKind kind, bool fromCurrent) {
    EndWalk();
    if (!PlayList) {
        return;
    }
    walk_.kind = kind;
    walk_.fromCurrent = fromCurrent;
    walk_.triesLeft = PlayList->Count();
    walk_.position = PlayList->currentRow;
    walk_.count = PlayList->Count();
    walk_.at = walk_.position >= 0 && walk_.position < walk_.count
                   ? PlayList->rows[static_cast<std::size_t>(walk_.position)].get()
                   : nullptr;
    WalkSlice();
}

bool UIMainFrame::WalkFromGoneRow() {
    if (walking_ || !PlayList) {
        return false;
    }
    const int row = PlayList->currentRow;
    if (row < 0 || row >= PlayList->Count()) {
        return false;
    }
    const char* path = PlayList->activated.value.AsString();
    SongFileLook look;
    if (path && look(path) == SongFile::There) {
        return false;
    }
    // The row itself first, then on as Next goes.
    StartWalk(WalkKind::Next, true);
    return true;
}

int UIMainFrame::NextWalkRow(int c, int count) const {
    switch (walk_.kind) {
    case WalkKind::Advance:
        if (Shuffle) {
            int r = plat::CrtRand() % count;
            if (r == c && Repeat != RepeatOne) {
                ++r;
            }
            return std::min(r, count - 1);
        }
        if (Repeat == RepeatOff) {
            return c + 1 < count ? c + 1 : kWalkStop;
        }
        if (Repeat == RepeatOne) {
            return c;
        }
        return c + 1 < count ? c + 1 : 0;
    case WalkKind::Previous:
        if (Shuffle) {
            const int r = plat::CrtRand() % count;
            return r == c ? std::min(r + 1, count - 1) : r;
        }
        return c < 1 ? count - 1 : c - 1;
    case WalkKind::Next:
        if (Shuffle) {
            return plat::CrtRand() % count;
        }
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

int UIMainFrame::PruneGoneRows(std::set<int>& gone, int row) {
    if (gone.empty() || !PlayList) {
        return row;
    }
    const std::vector<int> sorted(gone.begin(), gone.end());
    const auto before = [&sorted](int r) {
        return static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), r) - sorted.begin());
    };
    const auto went = [&sorted](int r) { return std::binary_search(sorted.begin(), sorted.end(), r); };
    // Taken out as the Delete key takes rows out, so the stored play list hears of it; the user's
    // selection and focus stay on their rows.
    std::set<int> kept;
    for (const int s : PlayList->selection) {
        if (!went(s)) {
            kept.insert(kept.end(), s - before(s));
        }
    }
    const int focus = PlayList->focusRow;
    PlayList->selection = std::move(gone);
    gone.clear();
    PlayList->RemoveSelectedItems();
    PlayList->selection = std::move(kept);
    if (focus >= 0 && !went(focus)) {
        PlayList->focusRow = focus - before(focus);
    }
    return row - before(row);
}

void UIMainFrame::ShowNothingPlays() {
    SongShown = 0;
    if (PlayState.load() != Stopped) {
        StopPlay();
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
    std::set<int> gone;
    int c = walk_.position;
    for (int budget = WalkSliceBudget; budget > 0;) {
        const int count = PlayList ? PlayList->Count() : 0;
        if (count <= static_cast<int>(gone.size()) || walk_.triesLeft <= 0) {
            outcome = Outcome::Nothing;
            break;
        }
        const int r = std::exchange(walk_.fromCurrent, false) ? c : NextWalkRow(c, count);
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
        if (gone.count(r) != 0) {
            continue;
        }
        const SongFile file = FileOf(look, *PlayList->rows[static_cast<std::size_t>(r)]);
        if (file == SongFile::Deleted) {
            gone.insert(r);
            continue;
        }
        if (file == SongFile::OutOfReach) {
            ++walk_.kept;
            continue;
        }
        budget -= kWalkOpenCost;
        ActivateRow(PruneGoneRows(gone, r));
        if (PlayState.load() == Playing) {
            outcome = Outcome::Played;
            break;
        }
        if (!PlayList || PlayList->Count() == 0) {
            outcome = Outcome::Nothing;
            break;
        }
        c = PlayList->currentRow;
    }
    const bool currentGone = gone.count(c) != 0;
    c = PruneGoneRows(gone, c);
    if (currentGone) {
        // The row that took its place comes next going forward; going back, the row before it.
        c = Shuffle ? -1 : walk_.kind == WalkKind::Previous ? c : c - 1;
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
