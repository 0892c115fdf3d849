// The start page in the whole player, driven as a user drives it through the player's own loop: once
// the page has been clicked the player's keys still act and the page takes only the keys the player
// has no use for, the wheel scrolls the page only while the pointer is over it, and a click on the
// player's panels gives the keyboard back to the player.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "panels/player/player_bar.h"
#include "panels/player/player_panels.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/start_page_view.h"
#include "tests/panels/player/whole_player.h"
#include "tests/shell/loopback_site.h"
#include "tests/support/message_loop.h"

namespace {

// A page of one colour, far taller than the render area, with the title the settings expect.
const char* const kTallPage = "<html><head><TITLE>Kalevo Start</TITLE></head><body style=\"margin:0\">"
                              "<div style=\"height:3000px;background-color:#336699\"></div></body></html>";

void FailStart(const char* text) {
    ADD_FAILURE() << text;
}

POINT CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A point of the window that none of its children covers.
POINT BarePointOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    for (int y = r.top + 2; y < r.bottom; y += 3) {
        for (int x = r.left + 2; x < r.right; x += 3) {
            if (WindowFromPoint(POINT{x, y}) == window) {
                return POINT{x, y};
            }
        }
    }
    ADD_FAILURE() << "no bare point of the window";
    return POINT{r.left, r.top};
}

class StartPageInput : public wholeplayer::WholePlayer {
protected:
    void SetUp() override {
        WholePlayer::SetUp();
        SetStartupErrorSink(&FailStart);
        std::ofstream(folder.Data("config.ini"), std::ios::app)
            << "\n[StartPage]\nHost = " << site.Address("") << "\nTitle = \"Kalevo St\"\n";
    }
    void TearDown() override { SetStartupErrorSink(nullptr); }

    // Starts the player with a song listed and its start page shown, the player's window active.
    void StartWithThePage(CKLV& main) {
        const std::string song = Song("song.wav", 30);
        ASSERT_TRUE(Start(main, "\"" + song + "\""));
        ASSERT_NE(main.StartPageView, nullptr) << "the start page was not shown";
        view = main.StartPageView->Window();
        ASSERT_TRUE(IsWindowVisible(view));
        SetForegroundWindow(main.Window());
        SetFocus(main.Window());
        Loop(main);
        // A volume that a step either way can show.
        player->Bar().VolumeSlider.SetValue(50, 0, 1);
    }

    // The player's loop until nothing waits: every message passes the main window first.
    static void Loop(CKLV& main) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                main.HandleLoopMessage(msg);
            }
        }
    }
    static void Click(CKLV& main, POINT at) {
        plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, at.x, at.y);
        plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, at.x, at.y);
        Loop(main);
    }
    // Keys pressed together, in order, and let go in the opposite order; each message is handled
    // before the next key moves, as a user's hand does it.
    static void Press(CKLV& main, const std::vector<UINT>& keys) {
        for (const UINT key : keys) {
            plat::win::InjectKey(key, true);
            Loop(main);
        }
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            plat::win::InjectKey(*key, false);
            Loop(main);
        }
    }
    float Volume() { return player->Bar().VolumeSlider.value; }

    LoopbackSite site{{{"/klv_player/defaultpage.html", kTallPage}}};
    HWND view = nullptr;
};

TEST_F(StartPageInput, TheClickedPageKeepsOnlyTheKeysThePlayerDoesNotUse) {
    CKLV main;
    ASSERT_NO_FATAL_FAILURE(StartWithThePage(main));
    CStartPageView& page = *main.StartPageView;
    Click(main, CentreOf(view));
    ASSERT_EQ(GetFocus(), view) << "a click on the page gives it the keyboard";

    // The player's keys act as they do without the page, and the page stays where it is.
    const struct {
        const char* what;
        std::vector<UINT> keys;
        float volume;
    } players[] = {
        {"Down", {VK_DOWN}, 45},
        {"Up", {VK_UP}, 50},
        {"Shift+Down", {VK_SHIFT, VK_DOWN}, 45},
        {"Page Down", {VK_NEXT}, 45},
        {"Page Up", {VK_PRIOR}, 45},
        {"Left", {VK_LEFT}, 45},
        {"Right", {VK_RIGHT}, 45},
        {"Ctrl+Down", {VK_CONTROL, VK_DOWN}, 45},
        {"Ctrl+Up", {VK_CONTROL, VK_UP}, 45},
    };
    for (const auto& key : players) {
        Press(main, key.keys);
        EXPECT_FLOAT_EQ(Volume(), key.volume) << key.what;
        EXPECT_EQ(page.ScrollY(), 0) << key.what << " scrolled the page";
        EXPECT_EQ(page.ScrollX(), 0) << key.what << " scrolled the page";
    }
    EXPECT_EQ(GetFocus(), view);

    // Home and End are no keys of the player: the page takes them.
    Press(main, {VK_END});
    EXPECT_GT(page.ScrollY(), 2000);
    Press(main, {VK_HOME});
    EXPECT_EQ(page.ScrollY(), 0);

    // Space plays the listed song (which takes the page away), whatever holds the keys.
    Press(main, {VK_SPACE});
    EXPECT_TRUE(wholeplayer::PumpUntil([] { return PlayState.load() == Playing; })) << "Space did not play";
    Close(main);
}

TEST_F(StartPageInput, TheWheelScrollsThePageOnlyUnderThePointer) {
    CKLV main;
    ASSERT_NO_FATAL_FAILURE(StartWithThePage(main));
    CStartPageView& page = *main.StartPageView;
    Click(main, CentreOf(view));
    ASSERT_EQ(GetFocus(), view);

    // Over the volume slider the wheel is the slider's, though the page has the keyboard.
    const POINT volume = CentreOf(player->Bar().VolumeSlider.GetSafeHwnd());
    plat::win::InjectMouseWheel(WHEEL_DELTA, volume.x, volume.y);
    Loop(main);
    EXPECT_GT(Volume(), 50.0f) << "the wheel over the volume slider left the volume";
    EXPECT_EQ(page.ScrollY(), 0) << "the wheel over the volume slider scrolled the page";
    plat::win::InjectMouseWheel(-2 * WHEEL_DELTA, volume.x, volume.y);
    Loop(main);
    EXPECT_LT(Volume(), 50.0f);
    EXPECT_EQ(page.ScrollY(), 0);

    // Over the page it scrolls the page.
    const POINT centre = CentreOf(view);
    plat::win::InjectMouseWheel(-WHEEL_DELTA, centre.x, centre.y);
    Loop(main);
    EXPECT_GT(page.ScrollY(), 0);
    Close(main);
}

TEST_F(StartPageInput, AClickOnThePanelsGivesTheKeysBackToThePlayer) {
    CKLV main;
    ASSERT_NO_FATAL_FAILURE(StartWithThePage(main));
    CStartPageView& page = *main.StartPageView;
    const struct {
        const char* what;
        POINT at;
    } panels[] = {
        {"the volume slider", CentreOf(player->Bar().VolumeSlider.GetSafeHwnd())},
        {"the player bar", BarePointOf(player->Bar().GetSafeHwnd())},
        {"the repeat button", CentreOf(player->Bar().Buttons[UIMainFrame::RepeatButton].GetSafeHwnd())},
    };
    for (const auto& panel : panels) {
        Click(main, CentreOf(view));
        ASSERT_EQ(GetFocus(), view);
        Click(main, panel.at);
        EXPECT_EQ(GetFocus(), main.Window()) << panel.what;
        // End is no key of the player: once the player has the keyboard the page no longer takes it.
        Press(main, {VK_END});
        EXPECT_EQ(page.ScrollY(), 0) << panel.what;
    }
    Close(main);
}

} // namespace
