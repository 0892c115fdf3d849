// Preset files opened by the whole player, headless, with the panels wired as the program wires
// them: the main window's seam hands the new item to the preset list, the store holds the preset and
// the list applies it, for a dropped file and for one on the command line.
#include <string>

#include "presets/files/preset_file.h"
#include "presets/store/preset_store.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;

class PresetFileOpen : public WholePlayer {
protected:
    // The preset list's last item is the file, whose preset is stored and playing.
    void ExpectListedAndPlaying(const std::string& path) {
        const UIPresetListWnd& list = Presets();
        ASSERT_GT(list.GetCount(), 0);
        EXPECT_EQ(list.GetItemName(list.GetCount() - 1), path);
        EXPECT_NE(PresetStore.FindPreset(path.c_str()), nullptr);
        EXPECT_EQ(CurrentPreset.presetFileName, path);
    }
};

TEST_F(PresetFileOpen, ADroppedPresetFileJoinsThePresetListAndPlays) {
    const std::string path = folder.Path() + "/Dropped Look.KLV";
    CKLV main;
    ASSERT_TRUE(Start(main, ""));
    const int before = Presets().GetCount();
    ASSERT_EQ(
        main.PresetFile.SavePresetFile(path, 0, 0, "dropped", Thumbnail(), nullptr, nullptr, nullptr, -1), 1);
    EXPECT_EQ(main.OpenPathList({path}, 1, 0), 1);
    EXPECT_EQ(Presets().GetCount(), before + 1);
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
