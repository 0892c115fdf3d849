// Binding the MIDI-file player library: every named export or nothing, and one release.
#include <gtest/gtest.h>

#include "platform/base/dynlib.h"
#include "sound/midi/midi_audio_steps.h"
#include "sound/midi/midi_in_device.h"
#include "sound/midi/midi_player_module.h"
#include "tests/libs/midiplayer/midi_test_files.h"

namespace {

std::string Fake(const char* variant) {
    return std::string(KALEVO_MIDI_FAKES) + "/fake_tonewire_" + variant + ".so";
}

// Keeps a stand-in library loaded beside the binding, to read its release count after the binding
// has let go of it.
struct FakeCounter {
    explicit FakeCounter(const std::string& path) { lib.Load(path); }
    int Releases() const {
        auto count = reinterpret_cast<int (*)()>(lib.Symbol("FakeReleaseCount"));
        return count ? count() : -1;
    }
    plat::DynamicLibrary lib;
};

} // namespace

TEST(MidiPlayerBinding, BindsEveryNamedExportOfTheLibrary) {
    testsmf::UseBuildProgramFolder();
    EXPECT_EQ(MidiPlayerLibraryPath("tonewire.dll"), plat::JoinPath(plat::ProgramFolder(), "tonewire.so"));
    CMidiPlayerModule player;
    ASSERT_TRUE(player.Bind("tonewire.dll"));
    EXPECT_TRUE(player.IsBound());
    EXPECT_NE(player.Object(), nullptr);
    for (int i = 0; i < tonewire::kExportCount; ++i)
        EXPECT_NE(player.Entry(i), nullptr) << tonewire::kExportNames[i];
    EXPECT_TRUE(player.IsStop());
}

TEST(MidiPlayerBinding, MissingLibraryOrExportLeavesItUnbound) {
    testsmf::UseBuildProgramFolder();
    CMidiPlayerModule player;
    EXPECT_FALSE(player.Bind("no-such-player.dll"));
    EXPECT_FALSE(player.IsBound());

    const std::string path = Fake("without_getpitch");
    FakeCounter counter(path);
    ASSERT_EQ(counter.Releases(), 0);
    EXPECT_FALSE(player.Bind(path));
    EXPECT_FALSE(player.IsBound());
    EXPECT_EQ(player.Object(), nullptr);
    EXPECT_EQ(player.Entry(0), nullptr);
    EXPECT_EQ(counter.Releases(), 1); // the object made before the missing export was found
    // Every call on an unbound binding answers without calling anything.
    CMidiEventList events;
    EXPECT_FALSE(player.Open("x.mid", events));
    EXPECT_FALSE(player.IsPlay());
    EXPECT_TRUE(player.IsStop());
    EXPECT_EQ(player.GetTimePos(), 0u);
}

TEST(MidiPlayerBinding, ReleasingTwiceReleasesTheObjectOnce) {
    const std::string path = Fake("complete");
    FakeCounter counter(path);
    {
        CMidiPlayerModule player;
        ASSERT_TRUE(player.Bind(path));
        player.Release(); // the audio shut-down
        EXPECT_FALSE(player.IsBound());
        player.Release();
    } // program exit
    EXPECT_EQ(counter.Releases(), 1);
    {
        CMidiPlayerModule player;
        ASSERT_TRUE(player.Bind(path));
    } // bound at exit: released there
    EXPECT_EQ(counter.Releases(), 2);
}

// The audio start-up's MIDI steps: the input port opened (a missing one is no failure), the library
// bound by its name in the program folder, and both undone at shut-down.
TEST(MidiPlayerBinding, StartUpStepsOpenTheInputAndBindThePlayer) {
    testsmf::UseBuildProgramFolder();
    plat::UseSystemMidiInPorts(false);
    plat::RemoveTestMidiInPorts();
    AudioMidiSteps* steps = MidiSideAudioSteps();
    steps->OpenInput(3); // no such port
    ASSERT_NE(MidiInput, nullptr);
    EXPECT_EQ(MidiInput->GetDeviceListText(), "");
    steps->CloseInput();
    EXPECT_EQ(MidiInput, nullptr);

    plat::AddTestMidiInPort("Keys");
    steps->OpenInput(0);
    ASSERT_NE(MidiInput, nullptr);
    EXPECT_EQ(MidiInput->GetDeviceListText(), "0 - Keys\r\n");
    ASSERT_TRUE(steps->BindPlayer());
    EXPECT_TRUE(MidiPlayer.IsBound());

    steps->CloseInput();
    steps->ReleasePlayer();
    steps->ReleasePlayer();
    EXPECT_EQ(MidiInput, nullptr);
    EXPECT_FALSE(MidiPlayer.IsBound());
    plat::RemoveTestMidiInPorts();
    plat::UseSystemMidiInPorts(true);
}
