// The whole player started in this process, headless, with its panels wired as the program wires
// them, in a program folder of its own that holds no stored preset list or play list at first. A
// test may start it several times: each start gets fresh panels, and what a close stores is what
// the next start finds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/image/yimage.h"
#include "core/text/text_mode.h"
#include "engine/engine_globals.h"
#include "panels/player/player_bar.h"
#include "panels/player/player_panels.h"
#include "panels/player/set_frame.h"
#include "panels/player/set_play_list.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/win/resource.h"
#include "platform/win/windows.h"
#include "presets/files/preset_file.h"
#include "presets/files/preset_list_registry.h"
#include "presets/record/preset_record.h"
#include "resources/player/player_resources.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/shell/app_folder.h"
#include "tests/support/message_loop.h"
#include "tests/support/program_state.h"

namespace wholeplayer {

inline void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

// Runs the message loop until the condition holds; false when it did not within the time.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        Pump();
        if (done()) {
            return true;
        }
        plat::Sleep(5);
    }
    return false;
}

// A preset file's thumbnail of one colour.
inline std::unique_ptr<YImage> Thumbnail(COLORREF colour = 0x00336699) {
    auto image = std::make_unique<YImage>();
    EXPECT_EQ(image->Create(kPresetPreviewWidth, kPresetPreviewHeight, 32), 1);
    image->Fill(colour);
    return image;
}

// What the opening of paths tells the user (a message box in the program), gathered instead while an
// OpenErrorsGathered lives.
inline std::vector<std::string>& OpenErrors() {
    static std::vector<std::string> texts;
    return texts;
}
struct OpenErrorsGathered {
    OpenErrorsGathered() {
        OpenErrors().clear();
        SetOpenErrorSink([](const char* text) { OpenErrors().emplace_back(text); });
    }
    ~OpenErrorsGathered() { SetOpenErrorSink(nullptr); }
    OpenErrorsGathered(const OpenErrorsGathered&) = delete;
    OpenErrorsGathered& operator=(const OpenErrorsGathered&) = delete;
};

class WholePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(folder.Data("userpresetlist.dat"));
        std::filesystem::remove(folder.Data("playlist.dat"));
        plat::OverrideProgramFolder(folder.Path());
        // The program's menus and dialog templates, as the program installs them before its start.
        plat::win::InstallResources(&res::PlayerResources());
        media = std::filesystem::path(folder.Path()) / "media";
        std::filesystem::create_directories(media);
    }
    // A start with fresh panels; the main window's settings stay in the program folder.
    bool Start(CKLV& main, const std::string& commandLine = "") {
        // A new process knows no preset list yet.
        OpenedPresetLists.Clear();
        player = std::make_unique<CPlayerPanels>();
        player->Bar().PlayListCap = playListCap;
        player->Bar().PlayListRowCap = playListRowCap;
        main.SetPanelHost(player.get());
        main.Switches.updater = false;
        main.CommandLine = commandLine;
        return main.Create();
    }
    // Closes as the user does, which stores the lists for the next start.
    static void Close(CKLV& main) { testsupport::CloseMainWindow(main.Window()); }
    UIPresetListWnd& Presets() { return player->Set().PresetList; }
    // The names of the items after the built-in presets.
    std::vector<std::string> UserItems() {
        std::vector<std::string> names;
        for (int p = UIPresetListWnd::kBuiltInCount; p < Presets().GetCount(); ++p) {
            names.push_back(Presets().GetItemName(p));
        }
        return names;
    }
    // A preset file of the live preset in the media folder.
    std::string PresetFile(CKLV& main, const std::string& name) {
        const std::string path = (media / name).string();
        EXPECT_EQ(
            main.PresetFile.SavePresetFile(path, 0, 0, name, Thumbnail(), nullptr, nullptr, nullptr, -1), 1);
        return path;
    }
    // A preset list of the built-in presets 3 and 5, made for the song "tune.wav", which the play list
    // holds from then on.
    std::string PresetList(CKLV& main, const std::string& name) {
        const std::string song = (media / "tune.wav").string();
        EXPECT_TRUE(wavtest::WriteFile(song, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100))));
        if (player->Set().PlayList.Count() == 0) {
            EXPECT_EQ(player->Bar().AddFileToPlayList(song.c_str(), ""), 1);
            player->Bar().SelectRow(0);
        }
        const std::string path = (media / name).string();
        EXPECT_EQ(main.PresetFile.ExportPresetList(path.c_str(), {2, 4}, 0, 0), 1);
        return path;
    }
    // A WAV file of the media folder that plays for `seconds`.
    std::string Song(const std::string& name, int seconds = 2) {
        const std::filesystem::path path = media / name;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(
            wavtest::WriteFile(path.string(), wavtest::MakeWav(2, 16, 8000, wavtest::Tone(8000 * seconds))));
        return path.string();
    }
    UISetPlayList& List() { return player->Set().PlayList; }
    // Each row of the play list as "title|length|path".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const auto& row : List().rows) {
            const char* path = row ? row->value.AsString() : nullptr;
            rows.push_back(row ? row->text + "|" + row->secondText + "|" + (path ? path : "") : "null");
        }
        return rows;
    }
    // Plays the preset at the position alone, as a click on it does.
    void Apply(int position) {
        Presets().ClearSelection();
        Presets().SelectItem(position, FALSE, 0);
        Presets().ApplySelection(0);
        Pump();
    }

    // The stored play list's limit each start gives the player (tests of the limit scale it down).
    std::uint64_t playListCap = textmode::kTextFileCap;
    std::uint64_t playListRowCap = kPlayListRowCap;
    // The program folder, the globals a start and a close change and the preset state: as found.
    testsupport::ProgramState programState;
    AppFolder folder;
    std::filesystem::path media;
    std::unique_ptr<CPlayerPanels> player;
};

} // namespace wholeplayer
