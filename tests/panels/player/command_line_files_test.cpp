// Files named on the command line, as the usage and the README describe them: a new player lists
// them and plays nothing; handed to a player that runs, the first music file plays and the preset
// files take the place of the user's presets.
#include <string>
#include <thread>
#include <vector>

#include "platform/win/test_hooks.h"
#include "shell/hand_off.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;

class CommandLineFiles : public WholePlayer {
protected:
    std::string Song(const std::string& name) {
        const std::string path = (media / name).string();
        EXPECT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100 * 30))));
        return path;
    }
    std::string Preset(const std::string& name) {
        CurrentPreset = PresetData();
        CurrentPreset.strEqualizer = "Original";
        const std::string path = (media / name).string();
        CPresetFile writer;
        EXPECT_EQ(writer.SavePresetFile(path, 0, 0, "", Thumbnail(), nullptr, nullptr, nullptr, -1), 1);
        return path;
    }
    static std::string Quoted(const std::string& a, const std::string& b) {
        return "\"" + a + "\" \"" + b + "\"";
    }
};

TEST_F(CommandLineFiles, ANewPlayerListsItsFilesAndARunningOneIsHandedThemToPlay) {
    const std::string one = Song("one.wav");
    const std::string two = Song("two.wav");
    const std::string first = Preset("First.KLV");
    const std::string second = Preset("Second.KLV");
    const std::string file = folder.Data("tempDat.dat");
    CHandOffInbox inbox(file);
    CKLV main;
    main.HandOffs = &inbox;
    ASSERT_TRUE(Start(main, Quoted(one, first)));
    YUIPlayListWnd& list = player->Set().PlayList;
    EXPECT_EQ(PlayState.load(), Stopped);
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(UserItems().size(), 1u);
    EXPECT_NE(UserItems()[0].find("First"), std::string::npos);

    inbox.Attach(main.Window());
    WriteText(file, Quoted(two, second));
    std::thread([&inbox] { inbox.Receive(kRequestHandOff); }).join();
    plat::win::PumpPending();
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.currentRow, 1);
    ASSERT_EQ(UserItems().size(), 1u);
    EXPECT_NE(UserItems()[0].find("Second"), std::string::npos);
    inbox.Attach(nullptr);
    main.HandOffs = nullptr;
    Close(main);
}

// A new player started with a preset file starts on that preset: the command line is opened before
// the start plays the listed presets, so no other preset is applied (and faded from) before it.
TEST_F(CommandLineFiles, ANewPlayerStartsOnThePresetItWasGivenAndAppliesNoOtherBeforeIt) {
    const std::string stars = Preset("Stars.KLV");
    // What was live before the start.
    CurrentPreset = PresetData();
    CurrentPreset.presetIndex = -7;
    CKLV main;
    ASSERT_TRUE(Start(main, "\"" + stars + "\""));
    ASSERT_EQ(UserItems().size(), 1u);
    EXPECT_EQ(PresetSequence.CurrentIndex(), UIPresetListWnd::kBuiltInCount);
    EXPECT_EQ(PresetSequence.PlayOrder(), std::vector<int>{UIPresetListWnd::kBuiltInCount});
    EXPECT_EQ(PreviousPreset.presetIndex, -7);
    Close(main);
}

} // namespace
