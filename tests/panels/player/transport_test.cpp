// The transport over a play list of real files with fake streams: play and pause, next and
// previous at both ends, the advance at a song's end in every repeat mode, a missing file's row,
// stale end messages, the display tick, seeking, volume and the repeat button.
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/crt_rand.h"
#include "resources/player/player_ids.h"
#include "shell/key_commands.h"
#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

class TransportTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        AddRows({File("a.wav"), File("b.wav"), File("c.wav")});
    }
    int Row() const { return list.currentRow; }
    // Plays the current row, then leaves it in `state` (playing, paused or stopped).
    void PlayCurrentInto(int state) {
        bar.PlayPause();
        if (state == Paused) {
            bar.PlayPause();
        } else if (state == Stopped) {
            bar.StopPlay();
        }
        ASSERT_EQ(PlayState.load(), state);
    }
    // Whether a rectangle of the song display shows no text (one colour throughout).
    bool Blank(const RECT& r) const {
        const YImage& image = bar.displayBuffer;
        auto at = [&](LONG x, LONG y) {
            const BYTE* p = image.Bits() + (static_cast<std::size_t>(y) * image.Width() + x) * 4;
            return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
        };
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                if (at(x, y) != at(r.left, r.top)) {
                    return false;
                }
            }
        }
        return true;
    }
    // The pixels of a part of the song display, to compare what it shows.
    std::vector<BYTE> Pixels(const RECT& r) const {
        const YImage& image = bar.displayBuffer;
        std::vector<BYTE> pixels;
        for (LONG y = r.top; y < r.bottom; ++y) {
            const BYTE* row = image.Bits() + (static_cast<std::size_t>(y) * image.Width() + r.left) * 4;
            pixels.insert(pixels.end(), row, row + (r.right - r.left) * 4);
        }
        return pixels;
    }
};

TEST_F(TransportTest, PlayPauseOpensPausesAndResumes) {
    // Nothing is shown yet: Play does nothing.
    EXPECT_EQ(bar.PlayPause(), 1);
    EXPECT_EQ(PlayState.load(), Stopped);
    Current(0);
    bar.PlayPause();
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_EQ(Frame(UIMainFrame::PlayPauseButton), 1);
    EXPECT_TRUE(IsWindowEnabled(bar.PosSlider.GetSafeHwnd()));
    bar.PlayPause();
    EXPECT_EQ(PlayState.load(), Paused);
    EXPECT_EQ(out.pauses, 1);
    EXPECT_EQ(Frame(UIMainFrame::PlayPauseButton), 0);
    bar.PlayPause();
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_EQ(out.resumes, 1);
    // A refused pause reports 0 and leaves the state.
    out.failPause = true;
    EXPECT_EQ(bar.PlayPause(), 0);
    EXPECT_EQ(PlayState.load(), Playing);
}

TEST_F(TransportTest, NextAndPreviousWrapAtBothEndsWhateverTheRepeatMode) {
    for (int repeat : {RepeatAll, RepeatOff, RepeatOne}) {
        bar.Repeat = repeat;
        Current(2);
        bar.PlayNext();
        EXPECT_EQ(Row(), 0) << repeat;
        EXPECT_EQ(PlayState.load(), Playing);
        bar.PlayPrev();
        EXPECT_EQ(Row(), 2) << repeat;
        bar.PlayPrev();
        EXPECT_EQ(Row(), 1) << repeat;
    }
    list.RemoveAll();
    EXPECT_EQ(bar.PlayNext(), 0);
    EXPECT_EQ(bar.PlayPrev(), 0);
}

TEST_F(TransportTest, AdvanceAtTheEndFollowsTheRepeatMode) {
    struct Case {
        int repeat;
        int from;
        int row;
        int state;
    } cases[] = {
        {RepeatAll, 2, 0, Playing}, {RepeatAll, 0, 1, Playing}, {RepeatOne, 1, 1, Playing},
        {RepeatOff, 0, 1, Playing}, {RepeatOff, 2, 2, Stopped},
    };
    for (const Case& c : cases) {
        bar.Repeat = c.repeat;
        Current(c.from);
        bar.PlayPause();
        ASSERT_EQ(PlayState.load(), Playing);
        out.playInfo = 0; // the stream played to its end
        bar.OnSongEnd();
        EXPECT_EQ(Row(), c.row) << c.repeat << " from " << c.from;
        EXPECT_EQ(PlayState.load(), c.state) << c.repeat << " from " << c.from;
        bar.StopPlay();
    }
}

TEST_F(TransportTest, ShuffledAdvanceAvoidsTheCurrentRowUnlessRepeatingOne) {
    bar.Shuffle = 1;
    plat::CrtSrand(7);
    for (int i = 0; i < 40; ++i) {
        const int from = i % 3;
        bar.Repeat = i % 2 ? RepeatAll : RepeatOff;
        Current(from);
        PlayState.store(Playing);
        bar.PlayNextAuto();
        ASSERT_GE(Row(), 0);
        ASSERT_LT(Row(), 3);
        // Only the last row may come again: a draw of it moves past the end and is kept there.
        if (from != 2) {
            EXPECT_NE(Row(), from);
        }
    }
}

TEST_F(TransportTest, AnEmptyListReplaysTheShownSongOrStops) {
    Current(1);
    bar.PlayPause();
    list.RemoveAll();
    bar.Repeat = RepeatAll;
    const int starts = out.stops;
    EXPECT_EQ(bar.PlayNextAuto(), 0);
    EXPECT_GT(out.stops, starts); // the song was opened again
    EXPECT_EQ(PlayState.load(), Playing);
    bar.Repeat = RepeatOff;
    bar.PlayNextAuto();
    EXPECT_EQ(PlayState.load(), Stopped);
}

TEST_F(TransportTest, AMissingFileIsRemovedAndItsNeighbourPlays) {
    std::filesystem::remove(folder_ / "b.wav");
    Current(1);
    bar.PlayPause();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(list.GetCurrentItem().text, "c");
    EXPECT_EQ(PlayState.load(), Playing);
    // The last row missing: the new last row takes its place.
    std::filesystem::remove(folder_ / "c.wav");
    bar.StopPlay();
    Current(1);
    bar.PlayPause();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetCurrentItem().text, "a");
    // Nothing left to play: the player stops and the display lets the entry go. (The folder holds
    // something else, so the song was deleted: an empty folder would keep its row.)
    File("cover.jpg");
    std::filesystem::remove(folder_ / "a.wav");
    bar.StopPlay();
    Current(0);
    bar.PlayPause();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(PlayState.load(), Stopped);
    EXPECT_EQ(bar.SongShown, 0);
}

// Clear takes the rows and leaves the current song: stopped, playing or paused, it stays shown, the
// same through every later redraw of the display (the play list's part opened and closed, the scale
// changed and back), and a stopped one plays again with Play.
TEST_F(TransportTest, ClearKeepsTheCurrentSongShownThroughRedrawsAndPlayable) {
    const std::vector<std::pair<const char*, std::function<void()>>> redraws = {
        {"play list part", [this] { bar.TogglePlayListPart(); }},
        {"scale", [this] { bar.ToggleMiniScale(); }},
    };
    for (const int state : {Stopped, Playing, Paused}) {
        SCOPED_TRACE(state);
        list.RemoveAll();
        AddRows({File("a.wav"), File("b.wav"), File("c.wav")});
        Current(2);
        PlayCurrentInto(state);
        list.DoCommand(res::kCmdClear);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(PlayState.load(), state);
        EXPECT_EQ(bar.SongShown, 1);
        EXPECT_FALSE(Blank(bar.SongRect));
        const std::vector<BYTE> song = Pixels(bar.SongRect);
        const std::vector<BYTE> time = Pixels(bar.TimeRect);
        for (const auto& [what, redraw] : redraws) {
            SCOPED_TRACE(what);
            redraw();
            redraw();
            EXPECT_EQ(bar.SongShown, 1);
            EXPECT_EQ(Pixels(bar.SongRect), song);
            if (state == Stopped) {
                EXPECT_EQ(Pixels(bar.TimeRect), time);
            }
        }
        if (state == Stopped) {
            const int inits = out.inits;
            bar.DoKeyCommand(kMainPlay);
            EXPECT_EQ(PlayState.load(), Playing);
            EXPECT_EQ(out.inits, inits + 1);
            EXPECT_EQ(Pixels(bar.SongRect), song);
        }
        bar.StopPlay();
    }
}

TEST_F(TransportTest, AnEntryNoDecoderTakesFailsAndTheNextOneStillOpens) {
    std::ofstream(folder_ / "b.wav") << "not a sound";
    const LPARAM row2 = MAKELPARAM(list.textArea.left + 5, 2 * list.Pitch() + 5);
    struct Case {
        const char* what;
        std::function<void()> pick;
        int row;
    };
    const std::vector<Case> cases = {
        {"next", [&] { bar.PlayNext(); }, 2},
        {"previous", [&] { bar.PlayPrev(); }, 0},
        {"double click",
         [&] {
             for (const UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
                 SendMessage(list.GetSafeHwnd(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, row2);
             }
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Play on the unplayable entry fails: the player stops and lets the entry go.
        bar.StopPlay();
        Current(1);
        bar.PlayPause();
        EXPECT_EQ(PlayState.load(), Stopped);
        EXPECT_EQ(bar.SongShown, 0);
        EXPECT_EQ(Frame(UIMainFrame::PlayPauseButton), 0);
        // The failure leaves the player alive: moving on opens the chosen entry.
        c.pick();
        EXPECT_EQ(Row(), c.row);
        EXPECT_EQ(PlayState.load(), Playing);
        EXPECT_EQ(bar.SongShown, 1);
    }
}

TEST_F(TransportTest, TheAdvancePassesOverEntriesThatDoNotOpenAndStopsWhenNoneDoes) {
    std::ofstream(folder_ / "b.wav") << "not a sound";
    for (const int repeat : {RepeatAll, RepeatOff}) {
        SCOPED_TRACE(repeat);
        bar.Repeat = repeat;
        bar.StopPlay();
        Current(0);
        bar.PlayPause();
        out.playInfo = 0;
        SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
        EXPECT_EQ(Row(), 2);
        EXPECT_EQ(PlayState.load(), Playing);
    }
    // Nothing opens: each entry is tried once, then the player stands stopped.
    for (const char* name : {"a.wav", "c.wav"}) {
        std::ofstream(folder_ / name) << "not a sound";
    }
    bar.Repeat = RepeatAll;
    out.playInfo = 0;
    const int inits = out.inits;
    SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
    EXPECT_EQ(PlayState.load(), Stopped);
    EXPECT_EQ(bar.SongShown, 0);
    EXPECT_EQ(out.inits, inits);
}

// Previous and Next pass over an entry that does not open as the advance does; when none opens the
// player stops and the display shows neither the old title nor the old time.
TEST_F(TransportTest, NextAndPreviousPassOverEntriesThatDoNotOpen) {
    std::ofstream(folder_ / "b.wav") << "not a sound";
    Current(0);
    bar.PlayPause();
    bar.PlayNext();
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(PlayState.load(), Playing);
    bar.PlayPrev();
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(PlayState.load(), Playing);
    out.position = 65000;
    out.length = 240000;
    bar.OnTimer(kTimerSongTick);
    ASSERT_FALSE(Blank(bar.TimeRect));
    ASSERT_FALSE(Blank(bar.SongRect));
    for (const char* name : {"a.wav", "c.wav"}) {
        std::ofstream(folder_ / name) << "not a sound";
    }
    for (const bool next : {true, false}) {
        SCOPED_TRACE(next ? "next" : "previous");
        next ? bar.PlayNext() : bar.PlayPrev();
        EXPECT_EQ(PlayState.load(), Stopped);
        EXPECT_EQ(bar.SongShown, 0);
        bar.OnTimer(kTimerSongTick);
        EXPECT_TRUE(Blank(bar.TimeRect));
        EXPECT_TRUE(Blank(bar.SongRect));
    }
}

TEST_F(TransportTest, AStaleEndMessageNeverSkipsTheSongJustStarted) {
    Current(0);
    bar.PlayPause();
    bar.PlayNext(); // the user moved on; the old stream's end arrives afterwards
    ASSERT_EQ(Row(), 1);
    ASSERT_EQ(out.playInfo, 1u); // the new song's stream plays
    SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
    EXPECT_EQ(Row(), 1);
    out.playInfo = 0;
    SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
    EXPECT_EQ(Row(), 2);
}

TEST_F(TransportTest, DisplayTickShowsTheTimeAndNeverDividesByAZeroLength) {
    Current(0);
    bar.PlayPause();
    out.position = 60000;
    out.length = 240000;
    bar.OnTimer(kTimerSongTick);
    EXPECT_FLOAT_EQ(bar.PosSlider.value, 25.0f);
    out.length = 0;
    out.position = 1000;
    bar.OnTimer(kTimerSongTick);
    EXPECT_FLOAT_EQ(bar.PosSlider.value, 25.0f);
    bar.SeekDragging = 1;
    out.length = 240000;
    bar.OnTimer(kTimerSongTick);
    EXPECT_FLOAT_EQ(bar.PosSlider.value, 25.0f);
}

TEST_F(TransportTest, APausedSongShowsWhereItStands) {
    ASSERT_EQ(bar.displayBuffer.BitCount(), 32);
    Current(0);
    bar.PlayPause();
    out.position = 4000;
    bar.OnTimer(kTimerSongTick);
    const std::vector<BYTE> atFour = Pixels(bar.TimeRect);
    bar.PlayPause();
    ASSERT_EQ(PlayState.load(), Paused);
    bar.OnTimer(kTimerSongTick);
    EXPECT_EQ(Pixels(bar.TimeRect), atFour);
    // Stopped, the song starts again at 0:00.
    bar.StopPlay();
    EXPECT_NE(Pixels(bar.TimeRect), atFour);
}

TEST_F(TransportTest, SeekKeysMoveFiveSecondsAndNeverBelowZero) {
    out.position = 3000;
    bar.DoKeyCommand(kMainSeekBack);
    EXPECT_EQ(out.lastSeek, 0u);
    out.position = 12000;
    bar.DoKeyCommand(kMainSeekBack);
    EXPECT_EQ(out.lastSeek, 7000u);
    bar.DoKeyCommand(kMainSeekForward);
    EXPECT_EQ(out.lastSeek, 12000u);
}

TEST_F(TransportTest, VolumeKeysStepClampAndMuteRestores) {
    struct Case {
        float from;
        int command;
        float to;
    } cases[] = {{94, kMainVolumeUp, 99},
                 {96, kMainVolumeUp, 100},
                 {4, kMainVolumeDown, 0},
                 {50, kMainVolumeDown, 45}};
    for (const Case& c : cases) {
        bar.VolumeSlider.SetValue(c.from, 0, 1);
        bar.DoKeyCommand(c.command);
        EXPECT_FLOAT_EQ(bar.VolumeSlider.value, c.to) << c.from;
    }
    bar.VolumeSlider.SetValue(70, 0, 1);
    bar.DoKeyCommand(kMainMute);
    EXPECT_FLOAT_EQ(bar.VolumeSlider.value, 0.0f);
    bar.DoKeyCommand(kMainMute);
    EXPECT_FLOAT_EQ(bar.VolumeSlider.value, 70.0f);
    EXPECT_FLOAT_EQ(bar.MutedVolume, -1.0f);
}

TEST_F(TransportTest, RepeatButtonCyclesThroughFourModesAndBack) {
    bar.Shuffle = 1;
    bar.Buttons[UIMainFrame::RepeatButton].SetFrame(0, 0, TRUE);
    const char* tips[] = {"Repeat : On (All)", "Repeat : Off", "Repeat : On (1)", "Shuffle"};
    for (int i = 0; i < 4; ++i) {
        bar.CycleRepeatMode();
        EXPECT_EQ(bar.RepeatTip, tips[i]);
        EXPECT_EQ(Frame(UIMainFrame::RepeatButton), (i + 1) % 4);
    }
    EXPECT_EQ(bar.Shuffle, 1);
    EXPECT_EQ(bar.Repeat, RepeatAll);
}

TEST_F(TransportTest, StartedEntriesLeaveAPlayingSongAlone) {
    Current(0);
    bar.PlayPause();
    const int stops = out.stops;
    bar.StartAddedEntry(1, 0); // the new rows left row 0 current
    EXPECT_EQ(out.stops, stops);
    EXPECT_EQ(PlayState.load(), Playing);
    bar.StartAddedEntry(1, 2);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(PlayState.load(), Playing);
}

TEST_F(TransportTest, ReleasingThePositionBarSeeksAndPlaysOnAlsoFromPause) {
    Current(0);
    bar.PlayPause();
    bar.PlayPause();
    ASSERT_EQ(PlayState.load(), Paused);
    ClickPositionBarMiddle();
    EXPECT_NEAR(static_cast<double>(out.lastSeek), 120000.0, 3000.0);
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_EQ(Frame(UIMainFrame::PlayPauseButton), 1);
    EXPECT_EQ(out.resumes, 1);
}

// A double click on a row, as the window system delivers it: the first click, then the second.
TEST_F(TransportTest, ADoubleClickedRowPlaysWithThePauseFace) {
    for (const int state : {Stopped, Playing, Paused}) {
        SCOPED_TRACE(state);
        bar.StopPlay();
        Current(0);
        ASSERT_NO_FATAL_FAILURE(PlayCurrentInto(state));
        const LPARAM row1 = MAKELPARAM(list.textArea.left + 5, list.Pitch() + 5);
        for (const UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
            SendMessage(list.GetSafeHwnd(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, row1);
        }
        EXPECT_EQ(Row(), 1);
        EXPECT_EQ(PlayState.load(), Playing);
        EXPECT_EQ(Frame(UIMainFrame::PlayPauseButton), 1);
    }
}

} // namespace
} // namespace ptest
