// A play list whose songs are gone (a drive no longer mounted): the look for the next song that opens
// takes them out of the list a slice at a time, and the window's messages are handled in between.
// Whatever the user does to the song or the list, and the close, end the look.
#include <functional>
#include <string>
#include <vector>

#include "resources/player/player_ids.h"
#include "shell/key_commands.h"
#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

constexpr int kGone = 3000;
// Posted to the window's thread while the look goes on: handled only once the thread runs its
// messages again.
constexpr UINT kProbe = WM_APP + 77;

class GoneSongsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // A slice looks at a few rows, so that a few thousand rows take many slices.
        bar.WalkSliceBudget = 64;
    }
    // The song `first`, then `gone` rows whose files are not there, then the song `last`.
    void Build(int gone) {
        AddRows({File("first.wav")});
        const std::string missing = (folder_ / "unmounted" / "track ").string();
        for (int i = 0; i < gone; ++i) {
            const std::string path = missing + std::to_string(i) + ".wav";
            list.AddItem("gone", "3:00", PropValue(path.c_str()), PropValue(""));
        }
        AddRows({File("last.wav")});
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
};

// The song ends, or the user presses Next or Previous, with thousands of gone rows on the way: the
// window's messages are handled while the gone rows are still there, and in the end every gone row
// the look met is out of the list and the next song that is there plays.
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
        // The window ran before the look was through: most gone rows still stand, nothing plays yet,
        // and the song that ended shows neither its title nor its time meanwhile.
        EXPECT_GT(list.Count(), kGone / 2);
        EXPECT_NE(PlayState.load(), Playing);
        EXPECT_EQ(bar.SongShown, 0);
        PumpWhileWalking();
        EXPECT_EQ(PlayState.load(), Playing);
        EXPECT_EQ(Title(), c.plays);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(bar.SongShown, 1);
        bar.StopPlay();
    }
}

// Repeat off: the look ends at the last row and the player stops; all rows gone: the list ends empty,
// the player stopped and the display blank.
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
    EXPECT_EQ(list.Count(), 1);

    // The song that played is gone too: once round, every row is out.
    bar.Repeat = RepeatAll;
    list.RemoveAll();
    Build(kGone);
    PlayRow(0);
    std::filesystem::remove(folder_ / "first.wav");
    std::filesystem::remove(folder_ / "last.wav");
    out.playInfo = 0;
    SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
    PumpWhileWalking();
    EXPECT_EQ(PlayState.load(), Stopped);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(bar.SongShown, 0);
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

} // namespace
} // namespace ptest
