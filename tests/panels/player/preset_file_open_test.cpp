// Preset files opened by the whole player, headless, with the panels wired as the program wires
// them: the main window's seam hands the new item to the preset list, the store holds the preset and
// the list applies it, for a dropped file and for one on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/image/yimage.h"
#include "engine/engine_globals.h"
#include "panels/player/player_panels.h"
#include "panels/player/set_frame.h"
#include "platform/base/paths.h"
#include "platform/win/windows.h"
#include "presets/files/preset_file.h"
#include "presets/record/preset_record.h"
#include "presets/store/preset_store.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "tests/shell/app_folder.h"

namespace {

std::unique_ptr<YImage> Thumbnail() {
    auto image = std::make_unique<YImage>();
    EXPECT_EQ(image->Create(kPresetPreviewWidth, kPresetPreviewHeight, 32), 1);
    image->Fill(0x00336699);
    return image;
}

void Close(CKLV& main) {
    SendMessage(main.Window(), WM_CLOSE, 0, 0);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) {
            DispatchMessage(&msg);
        }
    }
}

// The player's panels as the program wires them, in a program folder of its own with no stored
// preset list.
class PresetFileOpen : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(folder.Data("userpresetlist.dat"));
        plat::OverrideProgramFolder(folder.Path());
    }
    void TearDown() override {
        plat::OverrideProgramFolder("");
        StartupDone.store(0);
    }
    bool Start(CKLV& main, const std::string& commandLine) {
        main.SetPanelHost(&player);
        main.Switches.updater = false;
        main.CommandLine = commandLine;
        return main.Create();
    }
    // The preset list's last item is the file, whose preset is stored and playing.
    void ExpectListedAndPlaying(const std::string& path) {
        const UIPresetListWnd& list = player.Set().PresetList;
        ASSERT_GT(list.GetCount(), 0);
        EXPECT_EQ(list.GetItemName(list.GetCount() - 1), path);
        EXPECT_NE(PresetStore.FindPreset(path.c_str()), nullptr);
        EXPECT_EQ(CurrentPreset.presetFileName, path);
    }

    AppFolder folder;
    CPlayerPanels player;
};

TEST_F(PresetFileOpen, ADroppedPresetFileJoinsThePresetListAndPlays) {
    const std::string path = folder.Path() + "/Dropped Look.KLV";
    CKLV main;
    ASSERT_TRUE(Start(main, ""));
    const int before = player.Set().PresetList.GetCount();
    ASSERT_EQ(
        main.PresetFile.SavePresetFile(path, 0, 0, "dropped", Thumbnail(), nullptr, nullptr, nullptr, -1), 1);
    EXPECT_EQ(main.OpenPathList({path}, 1, 0), 1);
    EXPECT_EQ(player.Set().PresetList.GetCount(), before + 1);
    ExpectListedAndPlaying(path);
    Close(main);
}

TEST_F(PresetFileOpen, APresetFileOnTheCommandLineIsListedAtStart) {
    const std::string path = folder.Path() + "/Command Line Look.KLV";
    {
        // A preset of plain shapes, saved by the writer before the player starts.
        CurrentPreset = PresetData();
        CurrentPreset.strEqualizer = "Original";
        CPresetFile writer;
        ASSERT_EQ(writer.SavePresetFile(path, 0, 0, "", Thumbnail(), nullptr, nullptr, nullptr, -1), 1);
    }
    CKLV main;
    ASSERT_TRUE(Start(main, "\"" + path + "\""));
    ExpectListedAndPlaying(path);
    Close(main);
}

} // namespace
