// A play list whose songs are gone: the look for the next song that opens passes them over a slice at a
// time, and the window's messages are handled in between. Songs deleted from a folder that is there
// are taken out of the list; songs whose folder is not there either (a drive no longer mounted) stay.
// Play, a double click and a hand-over on a gone row look on as Next does. Whatever the user does to
// the song or the list, and the close, end the look.
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "panels/player/set_frame.h"
#include "platform/base/crt_rand.h"
#include "resources/player/player_ids.h"
#include "shell/key_commands.h"
#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

constexpr int kGone = 3000;
// Of the gone rows, every other one is on a drive that is not there: those stay in the list.
constexpr int kOutOfReach = kGone / 2;
// Posted to the window's thread while the look goes on: handled only once the thread runs its
// messages again.
constexpr UINT kProbe = WM_APP + 77;

class GoneSongsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // A slice looks at a few rows, so that a few thousand rows take many slices.
        bar.WalkSliceBudget = 64;
        // Where the automatic preset change by song hears of a song the play list started.
        panel.SongStarted = [this] { ++songsStarted; };
    }
    // The song `first`, then `gone` rows whose files are not there, then the song `last`. The gone rows
    // take turns: a song on a drive that is not mounted, a song deleted from the test's folder.
    void Build(int gone) {
        AddRows({File("first.wav")});
        for (int i = 0; i < gone; ++i) {
            const std::string path = GonePath(i);
            list.AddItem("gone", "3:00", PropValue(path.c_str()), PropValue(""));
        }
        AddRows({File("last.wav")});
    }
    std::string GonePath(int i) const {
        const fs::path folder = i % 2 == 0 ? folder_ / "unmounted" / "Music" : folder_;
        return (folder / ("track " + std::to_string(i) + ".wav")).string();
    }
    // Whether the list holds exactly the rows on the drive that is not there of the `gone` rows Build
    // made, besides `songs`.
    ::testing::AssertionResult KeepsTheRowsOutOfReach(int songs, int gone = kGone) const {
        std::vector<std::string> kept;
        for (const auto& row : list.rows) {
            const std::string path = row->value.AsString();
            if (path.find("unmounted") != std::string::npos) {
                kept.push_back(path);
            }
        }
        std::vector<std::string> expected;
        for (int i = 0; i < gone; i += 2) {
            expected.push_back(GonePath(i));
        }
        if (kept != expected || list.Count() != songs + static_cast<int>(expected.size())) {
            return ::testing::AssertionFailure()
                   << list.Count() << " rows, " << kept.size() << " of them out of reach";
        }
        return ::testing::AssertionSuccess();
    }
    void PlayRow(int row) {
        Current(row);
        bar.PlayPause();
        ASSERT_EQ(PlayState.load(), Playing);
    }
    // Runs the window's messages until the probe posted now comes back; false when it never does.
    static bool ProbeHandled() {
        PostMessage(nullptr, kProbe, 0, 0);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            if (msg.message == kProbe && msg.hwnd == nullptr) {
                return true;
            }
            DispatchMessage(&msg);
        }
        return false;
    }
    // Runs the window's messages (the look's slices among them) until the look is over.
    void PumpWhileWalking() {
        MSG msg;
        while (bar.Walking() && GetMessage(&msg, nullptr, 0, 0)) {
            DispatchMessage(&msg);
        }
    }
    std::string Title() const { return list.GetCurrentItem().text; }
    // The ways a user starts the song of a row: Play, the Play key, a double click on the row, and a
    // hand-over that starts it. Only the double click starts a song of the play list, which the
    // automatic preset change by song follows; Play never changes the preset.
    struct PlayAct {
        const char* what;
        std::function<void(int row)> act;
        bool songStart;
    };
    std::vector<PlayAct> PlayActs() {
        return {
            {"play", [this](int) { bar.PlayPause(); }, false},
            {"play key", [this](int) { bar.DoKeyCommand(kMainPlay); }, false},
            {"double click",
             [this](int row) {
                 const LPARAM at = MAKELPARAM(list.textArea.left + 5, row * list.Pitch() + 5);
                 for (const UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
                     SendMessage(list.GetSafeHwnd(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
                 }
             },
             true},
            {"hand-over", [this](int row) { bar.StartAddedEntry(1, row); }, false},
        };
    }

    UISetFrame panel;
    int songsStarted = 0;
};

// The song ends, or the user presses Next or Previous, with thousands of gone rows on the way: the
// window's messages are handled while the gone rows are still there, and in the end every deleted row
// the look met is out of the list, every row out of reach is still in it, and the next song that is
// there plays.
TEST_F(GoneSongsTest, GoneRowsArePassedOverASliceAtATimeWhileTheWindowRuns) {
    struct Case {
        const char* what;
        int from;
        std::function<void(UIMainFrame&)> act;
        const char* plays;
    };
    const std::vector<Case> cases = {
        {"song end", 0, [](UIMainFrame& bar) { SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0); },
         "last"},
        {"next", 0, [](UIMainFrame& bar) { bar.PlayNext(); }, "last"},
        {"previous", kGone + 1, [](UIMainFrame& bar) { bar.PlayPrev(); }, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        Build(kGone);
        PlayRow(c.from);
        out.playInfo = 0; // the stream played to its end
        c.act(bar);
        ASSERT_TRUE(ProbeHandled());
        // The window ran before the look was through: most deleted rows still stand, nothing plays
        // yet, and the song that ended shows neither its title nor its time meanwhile.
        EXPECT_GT(list.Count() - 2 - kOutOfReach, (kGone - kOutOfReach) / 2);
        EXPECT_NE(PlayState.load(), Playing);
        EXPECT_EQ(bar.SongShown, 0);
        PumpWhileWalking();
        EXPECT_EQ(PlayState.load(), Playing);
        EXPECT_EQ(Title(), c.plays);
        EXPECT_TRUE(KeepsTheRowsOutOfReach(2));
        EXPECT_EQ(bar.SongShown, 1);
        bar.StopPlay();
    }
}

// Repeat off: the look ends at the last row and the player stops; all rows gone: once round, the
// deleted rows are out, the rows out of reach stay, the player stopped and the display blank.
TEST_F(GoneSongsTest, TheLookStopsAtTheEndWithRepeatOffAndWhenEveryRowIsGone) {
    Build(kGone);
    list.selection = {list.Count() - 1};
    list.RemoveSelectedItems(); // no song after the gone rows
    bar.Repeat = RepeatOff;
    PlayRow(0);
    out.playInfo = 0;
    SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
    PumpWhileWalking();
    EXPECT_EQ(PlayState.load(), Stopped);
    EXPECT_EQ(list.Count(), 1 + kOutOfReach);

    // The song that played is gone too: once round, every deleted row is out (the folder still holds
    // something, so its missing files were deleted).
    bar.Repeat = RepeatAll;
    list.RemoveAll();
    Build(kGone);
    PlayRow(0);
    File("cover.jpg");
    std::filesystem::remove(folder_ / "first.wav");
    std::filesystem::remove(folder_ / "last.wav");
    out.playInfo = 0;
    SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
    PumpWhileWalking();
    EXPECT_EQ(PlayState.load(), Stopped);
    EXPECT_TRUE(KeepsTheRowsOutOfReach(0));
    EXPECT_EQ(bar.SongShown, 0);
}

// Play, the Play key, a double click on the row and a hand-over that starts it, on a row that is gone:
// the look starts at that row and goes on as Next does, to the next song that opens, past a few rows
// or thousands.
TEST_F(GoneSongsTest, PlayADoubleClickAndAHandOverOnAGoneRowGoOnToTheNextSongThatOpens) {
    for (const PlayAct& c : PlayActs()) {
        // Row 1 is out of reach, row 2 deleted.
        for (const int gone : {2, kGone}) {
            for (const int row : {1, 2}) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(gone) + " gone, from row " +
                             std::to_string(row));
                list.RemoveAll();
                Build(gone);
                Current(row);
                songsStarted = 0;
                c.act(row);
                PumpWhileWalking();
                EXPECT_EQ(PlayState.load(), Playing);
                EXPECT_EQ(Title(), "last");
                EXPECT_TRUE(KeepsTheRowsOutOfReach(2, gone));
                EXPECT_EQ(songsStarted, c.songStart ? 1 : 0);
                bar.StopPlay();
            }
        }
    }
}

// Every row out of reach: Play looks once round the list, with shuffle or without, keeps every row and
// stops with nothing shown.
TEST_F(GoneSongsTest, ALookOverRowsAllOutOfReachGoesOnceRoundAndKeepsThemAll) {
    for (const int shuffle : {0, 1}) {
        SCOPED_TRACE(shuffle);
        bar.Shuffle = shuffle;
        list.RemoveAll();
        for (int i = 0; i < kGone; i += 2) {
            const std::string path = GonePath(i);
            list.AddItem("gone", "3:00", PropValue(path.c_str()), PropValue(""));
        }
        Current(kOutOfReach / 2);
        bar.PlayPause();
        PumpWhileWalking();
        EXPECT_EQ(PlayState.load(), Stopped);
        EXPECT_EQ(bar.SongShown, 0);
        EXPECT_TRUE(KeepsTheRowsOutOfReach(0));
    }
}

// The user's own choice of song, a change of the list or of the play state, and the close end the look
// where it stands: no later slice plays a song or takes out a row.
TEST_F(GoneSongsTest, WhatTheUserDoesMeanwhileEndsTheLook) {
    const LPARAM row0 = MAKELPARAM(list.textArea.left + 5, 5);
    struct Case {
        const char* what;
        std::function<void()> act;
        int state;
    };
    const std::vector<Case> cases = {
        {"play", [this] { bar.PlayPause(); }, Playing},
        {"stop", [this] { bar.DoKeyCommand(kMainStop); }, Stopped},
        {"double click",
         [this, row0] {
             for (const UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
                 SendMessage(list.GetSafeHwnd(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, row0);
             }
         },
         Playing},
        {"delete", [this] { list.DoCommand(res::kCmdDeleteRows); }, Stopped},
        {"clear", [this] { list.DoCommand(res::kCmdClear); }, Stopped},
        {"line in", [this] { bar.DoKeyCommand(kMainNextInput); }, LineIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        Build(kGone);
        list.selection = {kGone + 1};
        PlayRow(0);
        out.playInfo = 0;
        SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
        ASSERT_TRUE(bar.Walking());
        c.act();
        const int rows = list.Count();
        // A change of the list is seen by the next slice, which ends the look there.
        PumpWhileWalking();
        EXPECT_EQ(list.Count(), rows);
        EXPECT_EQ(PlayState.load(), c.state);
        bar.StopPlay();
    }
    // The close: the window goes with the look under way, and nothing of it runs afterwards.
    list.RemoveAll();
    Build(kGone);
    PlayRow(0);
    out.playInfo = 0;
    SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
    ASSERT_TRUE(bar.Walking());
    DestroyWindow(bar.GetSafeHwnd());
    EXPECT_FALSE(bar.Walking());
    const int rows = list.Count();
    ASSERT_TRUE(ProbeHandled());
    EXPECT_EQ(list.Count(), rows);
}

// Songs deleted from a folder that is there, and then the folder goes while the look is under way (a
// drive taken away, or unmounted and its empty mount point left): the rows looked at before it went
// are out, the rows looked at afterwards stay, though the look had found the folder there.
TEST_F(GoneSongsTest, AFolderThatGoesWhileTheLookIsUnderWayKeepsTheRowsNotYetTakenOut) {
    const fs::path album = folder_ / "album";
    const std::vector<std::pair<const char*, std::function<void()>>> goings = {
        {"taken away", [album] { fs::rename(album, album.string() + "-elsewhere"); }},
        {"emptied", [album] { fs::remove(album / "cover.jpg"); }},
    };
    for (const auto& [what, goes] : goings) {
        SCOPED_TRACE(what);
        const std::function<void()>& go = goes;
        list.RemoveAll();
        fs::remove_all(album.string() + "-elsewhere");
        fs::create_directories(album);
        std::ofstream(album / "cover.jpg") << "x";
        const auto deleted = [&album](int i) {
            return (album / ("deleted " + std::to_string(i) + ".wav")).string();
        };
        AddRows({File("first.wav"), deleted(0), deleted(1), File("bad.wav"), deleted(2), deleted(3),
                 File("last.wav")});
        std::ofstream(folder_ / "bad.wav") << "not a sound";
        PlayRow(0);
        // The folder goes while the look tries the song that does not open, within one slice.
        out.onStop = [&go, done = false]() mutable {
            if (!std::exchange(done, true)) {
                go();
            }
        };
        out.playInfo = 0;
        SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
        PumpWhileWalking();
        out.onStop = nullptr;
        EXPECT_EQ(PlayState.load(), Playing);
        EXPECT_EQ(Title(), "last");
        std::vector<std::string> titles;
        for (const auto& row : list.rows) {
            titles.push_back(row->text);
        }
        EXPECT_EQ(titles, (std::vector<std::string>{"first", "bad", "deleted 2", "deleted 3", "last"}));
        bar.StopPlay();
    }
}

// Shuffle over a list that is mostly out of reach: at every song's end the look finds the one song
// that plays, trying each row once at most.
TEST_F(GoneSongsTest, ShuffleFindsTheOneSongThatPlaysAtEveryEnd) {
    plat::CrtSrand(1);
    bar.Shuffle = 1;
    for (int i = 0; i < 40; i += 2) {
        const std::string path = GonePath(i);
        list.AddItem("gone", "3:00", PropValue(path.c_str()), PropValue(""));
    }
    AddRows({File("only.wav")});
    PlayRow(20);
    for (int end = 0; end < 50; ++end) {
        SCOPED_TRACE(end);
        out.playInfo = 0;
        SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
        PumpWhileWalking();
        ASSERT_EQ(PlayState.load(), Playing);
        ASSERT_EQ(Title(), "only");
        EXPECT_EQ(list.Count(), 21);
    }
}

// Play, the Play key, a double click and a hand-over on a row whose file was deleted: the row goes and
// the row that took its place plays, with shuffle on too; on the last row, the row before it. It is
// opened as the user's act opens a row that is there, so Play leaves the preset; when it does not open,
// the look goes on as Next, and the song it finds changes the preset as Next's does.
TEST_F(GoneSongsTest, PlayOnADeletedRowPlaysTheRowThatTookItsPlace) {
    struct Case {
        std::vector<std::string> names;
        int shuffle;
        const char* plays;
        bool pastSongThatDoesNotOpen;
    };
    const std::vector<Case> cases = {
        {{"a", "gone", "b", "c", "d", "e", "f", "g"}, 1, "b", false},
        {{"a", "b", "gone"}, 0, "b", false},
        {{"a", "b", "gone"}, 1, "b", false},
        {{"a", "gone", "bad", "b"}, 0, "b", true},
    };
    for (const PlayAct& a : PlayActs()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(a.what) + ", " + std::to_string(c.names.size()) + " rows, shuffle " +
                         std::to_string(c.shuffle));
            plat::CrtSrand(1);
            bar.Shuffle = c.shuffle;
            list.RemoveAll();
            int gone = -1;
            for (std::size_t i = 0; i < c.names.size(); ++i) {
                if (c.names[i] == "gone") {
                    gone = static_cast<int>(i);
                    const std::string path = (folder_ / "gone.wav").string();
                    list.AddItem("gone", "3:00", PropValue(path.c_str()), PropValue(""));
                } else {
                    AddRows({File(c.names[i] + ".wav")});
                }
            }
            std::ofstream(folder_ / "bad.wav") << "not a sound";
            Current(gone);
            songsStarted = 0;
            a.act(gone);
            PumpWhileWalking();
            EXPECT_EQ(PlayState.load(), Playing);
            EXPECT_EQ(Title(), c.plays);
            EXPECT_EQ(list.Count(), static_cast<int>(c.names.size()) - 1);
            EXPECT_EQ(songsStarted, a.songStart || c.pastSongThatDoesNotOpen ? 1 : 0);
            bar.StopPlay();
        }
    }
}

// A list with nothing that plays: after Next, a double click, Space or a press of the button the
// player stands stopped and the button shows it; once a song is there, the button plays it.
TEST_F(GoneSongsTest, TheButtonShowsThatNothingPlaysWhenNoRowOpens) {
    for (int i = 0; i < 10; i += 2) {
        const std::string path = GonePath(i);
        list.AddItem("gone", "3:00", PropValue(path.c_str()), PropValue(""));
    }
    Current(2);
    const LPARAM row1 = MAKELPARAM(list.textArea.left + 5, list.Pitch() + 5);
    HWND button = bar.Buttons[UIMainFrame::PlayPauseButton].GetSafeHwnd();
    const std::vector<std::pair<const char*, std::function<void()>>> presses = {
        {"next", [this] { bar.PlayNext(); }},
        {"double click",
         [this, row1] {
             for (const UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
                 SendMessage(list.GetSafeHwnd(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, row1);
             }
         }},
        {"space", [this] { bar.DoKeyCommand(kMainPlayPause); }},
        {"button",
         [button] {
             SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
             SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
         }},
        {"previous", [this] { bar.PlayPrev(); }},
    };
    for (const int shuffle : {0, 1}) {
        bar.Shuffle = shuffle;
        for (const auto& [what, press] : presses) {
            SCOPED_TRACE(std::string(what) + ", shuffle " + std::to_string(shuffle));
            press();
            PumpWhileWalking();
            EXPECT_EQ(PlayState.load(), Stopped);
            EXPECT_EQ(Frame(UIMainFrame::PlayPauseButton), 0);
            EXPECT_EQ(list.Count(), 5);
        }
    }
    // The press reaches the player: a song that is there plays, and the button shows it.
    bar.Shuffle = 0;
    AddRows({File("here.wav")});
    Current(5);
    SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_EQ(Frame(UIMainFrame::PlayPauseButton), 1);
}

} // namespace
} // namespace ptest
