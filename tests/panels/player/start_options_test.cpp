// The start options of "option.dat" applied by the whole player at the end of its start-up: the play
// list it loads, the presets it plays and the output mode it enters through the preference panel.
#include <set>
#include <string>
#include <vector>

#include "engine/outputs/output_globals.h"
#include "engine/sequence/preset_sequence.h"
#include "panels/player/set_play_list.h"
#include "platform/d3d/simulation.h"
#include "shell/key_commands.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;

class StartOptions : public WholePlayer {
protected:
    // A second long song in the media folder.
    std::string Song(const std::string& name) {
        const std::string path = (media / name).string();
        EXPECT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(1, 16, 8000, wavtest::Tone(8000, 8000))));
        return path;
    }
    void Options(const std::string& text) { WriteText(folder.Data("option.dat"), text); }
    std::vector<std::string> Rows() {
        std::vector<std::string> paths;
        for (const auto& row : player->Set().PlayList.rows) {
            paths.push_back(row->value.AsString());
        }
        return paths;
    }
};

TEST_F(StartOptions, ThePlayListOptionReplacesTheStoredListAndShowsItsEnd) {
    // A stored list from an earlier run, which the option replaces.
    const std::string stored = Song("stored.wav");
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        ASSERT_EQ(player->Bar().AddFileToPlayList(stored.c_str(), ""), 1);
        Close(main);
    }
    const std::string a = Song("a.wav"), b = Song("b.wav");
    // A path that cannot be added is passed over.
    Options("PLAYLIST\r\n(\"" + a + "\",\"" + (media / "gone.wav").string() + "\",\"" + b + "\")\r\n");
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        UISetPlayList& list = player->Set().PlayList;
        EXPECT_EQ(Rows(), (std::vector<std::string>{a, b}));
        EXPECT_EQ(list.currentRow, 0);
        EXPECT_EQ(std::string(list.activated.value.AsString()), a);
        EXPECT_EQ(player->Bar().SongShown, 1);
        EXPECT_EQ(list.topRow, 0);
        EXPECT_EQ(list.scrollRatio, 0.0f);
        Close(main);
    }
    // More songs than the list shows: it opens at its last rows, the first still current.
    std::string value = "(";
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) {
        many.push_back(Song("song" + std::to_string(i) + ".wav"));
        value += (i ? ",\"" : "\"") + many.back() + "\"";
    }
    Options("PLAYLIST\r\n" + value + ")\r\n");
    CKLV main;
    ASSERT_TRUE(Start(main));
    UISetPlayList& list = player->Set().PlayList;
    EXPECT_EQ(Rows(), many);
    EXPECT_EQ(list.currentRow, 0);
    EXPECT_EQ(list.topRow, 20 - list.visibleRows);
    EXPECT_EQ(list.scrollRatio, 100.0f);
    Close(main);
}

TEST_F(StartOptions, OnlyAddedPlaysThePresetsAfterTheBuiltInOnes) {
    // Exactly the built-in presets: "ONLYADDED" changes nothing, every preset plays.
    Options("PRESET\r\nONLYADDED\r\n");
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(Presets().selection.size(), static_cast<std::size_t>(UIPresetListWnd::kBuiltInCount));
        EXPECT_EQ(PresetSequence.PlayOrder().size(),
                  static_cast<std::size_t>(UIPresetListWnd::kBuiltInCount));
        ASSERT_EQ(Presets().AddFile(PresetFile(main, "One.klv")), 1);
        ASSERT_EQ(Presets().AddFile(PresetFile(main, "Two.klv")), 1);
        Close(main);
    }
    CKLV main;
    ASSERT_TRUE(Start(main));
    ASSERT_EQ(Presets().GetCount(), UIPresetListWnd::kBuiltInCount + 2);
    EXPECT_EQ(Presets().selection, (std::set<int>{20, 21}));
    EXPECT_EQ(PresetSequence.PlayOrder(), (std::vector<int>{20, 21}));
    Close(main);
}

TEST_F(StartOptions, APresetNumberListPlaysEachNumberedPresetAndKeepsThePage) {
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        ASSERT_EQ(Presets().AddFile(PresetFile(main, "One.klv")), 1);
        ASSERT_EQ(Presets().AddFile(PresetFile(main, "Two.klv")), 1);
        Close(main);
    }
    struct Case {
        const char* value;
        std::set<int> selected;
    };
    // A number written twice is still played, whatever page its preset is on.
    for (const Case& c : {Case{"(3,3,1)", {0, 2}}, Case{"(22,3,22)", {2, 21}}}) {
        SCOPED_TRACE(c.value);
        Options(std::string("PRESET\r\n") + c.value + "\r\n");
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(Presets().selection, c.selected);
        EXPECT_EQ(PresetSequence.PlayOrder(), std::vector<int>(c.selected.begin(), c.selected.end()));
        // The start shows the user's presets, as it does without the option.
        EXPECT_EQ(Presets().page, 1);
        Close(main);
    }
}

TEST_F(StartOptions, SecondDisplayModesStartThroughThePreferencePanel) {
    plat::d3d::SimulatedDisplay first, second;
    second.desktop = {800, 600, 60, D3DFMT_X8R8G8B8};
    plat::d3d::SimulateDisplays({first, second});
    struct Case {
        const char* mode;
        int choice;
        int output;
    };
    for (const Case& c :
         {Case{"VOUT", 1, kOutputVOut}, Case{"BOTH", 2, kOutputBoth}, Case{"PREVIEW", 0, kOutputPreview}}) {
        Options(std::string("MODE\r\n") + c.mode + "\r\n");
        CKLV main;
        ASSERT_TRUE(Start(main)) << c.mode;
        EXPECT_EQ(player->Visual().Prefer().OutputChoice, c.choice) << c.mode;
        EXPECT_EQ(OutputMode.load(), c.output) << c.mode;
        if (c.choice != 0) {
            // The panel knows the mode it is in: Alt+I returns to the preview.
            player->PreferKey(kPrefPreviewMode);
            EXPECT_EQ(player->Visual().Prefer().OutputChoice, 0) << c.mode;
            EXPECT_EQ(OutputMode.load(), kOutputPreview) << c.mode;
        }
        Close(main);
    }
    plat::d3d::SimulateDisplays({});
}

} // namespace
