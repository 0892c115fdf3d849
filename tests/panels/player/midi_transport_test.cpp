// The transport over a play list holding a MIDI file, played by the real MIDI-file player library:
// the end of the file advances the list like a stream's end does, an end message left over from the
// song before never skips it, and pause holds the file where it stands.
#include <chrono>
#include <functional>

#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "shell/key_commands.h"
#include "sound/midi/midi_player_module.h"
#include "tests/libs/midiplayer/smf_builder.h"
#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

// One note of ten minutes at the default tempo, then the end of the track: however slow the machine,
// it never ends before a test reaches its end on purpose.
testsmf::Bytes Tune(std::uint32_t ticks = 480 * 1200) {
    testsmf::Track track;
    track.Event(0, {0x90, 60, 100}).Event(ticks, {0x80, 60, 0}).End();
    return testsmf::File(0, 480, {track});
}

class MidiTransportTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        if (const char* app = std::getenv("KALEVO_APP_DIR")) {
            plat::OverrideProgramFolder(app);
        }
        ASSERT_TRUE(MidiPlayer.Bind("tonewire.dll"));
        WriteTune(Tune());
        AddRows({File("a.wav"), TunePath(), File("c.wav")});
    }
    std::string TunePath() const { return (folder_ / "tune.mid").string(); }
    void WriteTune(const testsmf::Bytes& bytes) const {
        std::ofstream(TunePath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override {
        MidiPlayer.Close(MidiEventList);
        MidiPlayer.Release();
        plat::OverrideProgramFolder("");
        PlayerTest::TearDown();
    }
    int Row() const { return list.currentRow; }

    // Delivers what was posted to the player bar, as the message loop does.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
    }
    // Playback has no event to wait on: polls until `done` holds or five seconds pass.
    static bool Until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            plat::Sleep(5);
        }
        return true;
    }
};

TEST_F(MidiTransportTest, TheEndOfAMidiFileStartsTheNextEntry) {
    Current(1);
    bar.PlayPause();
    ASSERT_EQ(CurrentIsMidi.load(), 1);
    ASSERT_TRUE(MidiPlayer.IsPlay());
    // A tick while it plays changes nothing.
    SendMessage(bar.GetSafeHwnd(), WM_TIMER, kTimerSongTick, 0);
    Pump();
    EXPECT_EQ(Row(), 1);
    // Its last 300 ms play to the end.
    MidiPlayer.SetTimePos(MidiPlayer.GetTimeLength() - 300);
    ASSERT_TRUE(Until([] { return MidiPlayer.IsStop(); }));
    SendMessage(bar.GetSafeHwnd(), WM_TIMER, kTimerSongTick, 0);
    Pump();
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(CurrentIsMidi.load(), 0);
    EXPECT_EQ(PlayState.load(), Playing);
}

// Five seconds on from a second before the end is past it: the next entry starts.
TEST_F(MidiTransportTest, SeekingPastTheEndOfAMidiFileStartsTheNextEntry) {
    Current(1);
    bar.PlayPause();
    ASSERT_EQ(CurrentIsMidi.load(), 1);
    MidiPlayer.SetTimePos(MidiPlayer.GetTimeLength() - 1000);
    bar.DoKeyCommand(kMainSeekForward);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(CurrentIsMidi.load(), 0);
}

TEST_F(MidiTransportTest, AnEndMessageOfTheSongBeforeNeverSkipsTheMidiFile) {
    Current(0);
    bar.PlayPause();
    bar.PlayNext();
    ASSERT_EQ(CurrentIsMidi.load(), 1);
    SendMessage(bar.GetSafeHwnd(), WM_STREAM_END, 0, 0);
    EXPECT_EQ(Row(), 1);
    EXPECT_TRUE(MidiPlayer.IsPlay());
}

TEST_F(MidiTransportTest, PauseHoldsAMidiFileAndTheReleaseOfThePositionBarPlaysItOn) {
    Current(1);
    bar.PlayPause();
    ASSERT_EQ(CurrentIsMidi.load(), 1);
    bar.PlayPause();
    ASSERT_EQ(PlayState.load(), Paused);
    EXPECT_FALSE(MidiPlayer.IsPlay());
    const std::uint32_t held = MidiPlayer.GetTimePos();
    plat::Sleep(100);
    EXPECT_EQ(MidiPlayer.GetTimePos(), held);
    bar.PlayPause();
    EXPECT_TRUE(MidiPlayer.IsPlay());

    bar.PlayPause();
    ClickPositionBarMiddle();
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_TRUE(MidiPlayer.IsPlay());
    EXPECT_GE(MidiPlayer.GetTimePos(), 350u);
}

} // namespace
} // namespace ptest
