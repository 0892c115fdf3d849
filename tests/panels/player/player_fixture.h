// A player bar and a play list in a top-level window, with fake streams in place of the sound
// card's and a folder of entry files.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "panels/player/player_bar.h"
#include "panels/player/player_panels.h"
#include "panels/player/preset_list_wnd.h"
#include "panels/player/set_frame.h"
#include "panels/player/set_play_list.h"
#include "platform/base/paths.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "shell/shell_globals.h"
#include "sound/audio_plugins.h"
#include "tests/panels/player/fake_streams.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/support/program_state.h"
#include "tests/widgets/widget_fixture.h"

namespace ptest {

namespace fs = std::filesystem;

struct Parent : YUIWnd {
    BOOL Make() { return Create("Parent", WS_POPUP | WS_VISIBLE, 0, 0, 1124, 768, nullptr, 0); }
};

// The panels' preset and background panel with its children, under a new parent window.
inline ::testing::AssertionResult BuildSetFrame(CPlayerPanels& panels, Parent& parent) {
    if (!parent.Make()) {
        return ::testing::AssertionFailure() << "no parent window";
    }
    UISetFrame& set = panels.Set();
    if (set.Create(parent.GetSafeHwnd()) != 1 || set.CreateChildren() != 1) {
        return ::testing::AssertionFailure() << "the panel was not built";
    }
    return ::testing::AssertionSuccess();
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("kalevo-player-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        SettingsFolder = folder_.string();
        CurrentAudioOut = &out;
        CurrentAudioIn = &in;
        CurrentIsMidi.store(0);
        PlayState.store(Stopped);
        // The volume bar takes its picture and shape from the skin package.
        for (const auto& [name, width] :
             {std::pair<const char*, int>{"volume.bmp", 89}, {"volumemini.bmp", 39}}) {
            shell.entries[name] = wtest::BmpBytes(*wtest::MakeBlock(RGB(200, 200, 200), width, 4));
        }
        InstallWidgetShell(&shell);
        ASSERT_TRUE(parent.Make());
        bar.PlayList = &list;
        ASSERT_EQ(bar.Create(parent.GetSafeHwnd()), 1);
        ASSERT_TRUE(list.Create(RECT{7, 400, 407, 635}, parent.GetSafeHwnd()));
        list.SetEventHandler(&UISetFrame::OnPanelButton);
        bar.Shuffle = 0;
        bar.Repeat = RepeatAll;
        LoadPlaybackDecoders();
    }
    // The build's decoders open the entries, as the player's do (loaded once per run).
    static void LoadPlaybackDecoders() {
        if (PlaybackDecoders.FileDecoderCount() > 0) {
            return;
        }
        const char* app = std::getenv("KALEVO_APP_DIR");
        plat::OverrideProgramFolder(app ? app : "");
        PlaybackDecoders.EnumerateFileDecoders();
        plat::OverrideProgramFolder("");
    }
    void TearDown() override {
        if (bar.GetSafeHwnd()) {
            DestroyWindow(bar.GetSafeHwnd());
        }
        CurrentAudioOut = nullptr;
        CurrentAudioIn = nullptr;
        InstallWidgetShell(nullptr);
        fs::remove_all(folder_);
    }

    // An entry file that exists: a short WAV file the playback decoders open for a ".wav" name,
    // a file no decoder takes otherwise.
    std::string File(const std::string& name) {
        const fs::path path = folder_ / name;
        if (path.extension() == ".wav") {
            wavtest::WriteFile(path.string(), wavtest::MakeWav(2, 16, 8000, wavtest::Tone(800, 8000)));
        } else {
            std::ofstream(path) << "x";
        }
        return path.string();
    }
    void AddRows(const std::vector<std::string>& paths) {
        for (const std::string& p : paths) {
            list.AddItem(fs::path(p).stem().c_str(), "4:00", PropValue(p.c_str()), PropValue(""));
        }
    }
    // Makes a row current and shown, as adding and selecting files does.
    void Current(int row) {
        bar.SelectRow(row);
        bar.DrawSongInfo(0);
    }
    int Frame(UIMainFrame::Button b) { return bar.Buttons[b].frame; }
    // Presses and releases the position bar at its middle, as the window system delivers a click
    // (the bar is given a size of its own: the test skin has no pictures for it).
    void ClickPositionBarMiddle() {
        HWND slider = bar.PosSlider.GetSafeHwnd();
        SetWindowPos(slider, nullptr, 0, 0, 200, 10, SWP_NOMOVE | SWP_NOZORDER);
        bar.PosSlider.SetTrackLength(200);
        SendMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));
        SendMessage(slider, WM_LBUTTONUP, 0, MAKELPARAM(100, 5));
    }

    // The settings folder, the play state and the rest of the program's globals: as found.
    testsupport::ProgramState programState_;
    fs::path folder_;
    wtest::FakeShell shell;
    FakeOut out;
    FakeIn in;
    Parent parent;
    UISetPlayList list;
    UIMainFrame bar;
};

} // namespace ptest
