// Songs at rates no sound device plays, as a WAV header may give them (20 Hz, 1 Hz), as the whole
// player meets them: listed with their length, played, and left at the next song change and at the
// close as promptly as any other song, since both stop the stream on the window's thread.
#include <string>
#include <vector>

#include "sound/audio_plugins.h"
#include "tests/panels/player/whole_player.h"
#include "tests/support/stall_guard.h"

namespace {

using namespace wholeplayer;

class LowRateSongs : public WholePlayer {
protected:
    const OpenErrorsGathered gathered;

    // A stereo WAV file of `frames` frames of a tone at `rate` in the media folder.
    std::string Wav(const std::string& name, std::uint32_t rate, std::size_t frames) {
        const std::string path = (media / name).string();
        EXPECT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, rate, wavtest::Tone(frames))));
        return path;
    }
    // Whether the stream plays and the engine can read a frame of it.
    static bool Sounds() {
        std::uint8_t frame[8];
        DWORD got = 0;
        return CurrentAudioOut && CurrentAudioOut->isStart() == 1 &&
               CurrentAudioOut->getFrame(frame, sizeof frame, &got) == 1 && got == sizeof frame;
    }
    // Waits until the song is heard: at once, unless something holds it.
    static void HeardAtLast(const std::string& what) {
        const testsupport::StallGuard guard("the first sound of " + what);
        while (!PumpUntil(Sounds)) {
        }
    }
};

TEST_F(LowRateSongs, PlayAndGiveWayAtOnceAtTheNextSongAndAtTheClose) {
    const std::string twenty = Wav("twenty.wav", 20, 100);
    const std::string one = Wav("one.wav", 1, 5);
    const std::string tune = Song("tune.wav", 5);
    CKLV main;
    ASSERT_TRUE(Start(main));
    for (const std::string& path : {twenty, one, tune}) {
        EXPECT_EQ(player->Bar().AddFileToPlayList(path.c_str(), ""), 1) << path;
    }
    EXPECT_EQ(OpenErrors(), std::vector<std::string>{});
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"twenty| 0:05|" + twenty, "one| 0:05|" + one, "tune| 0:05|" + tune}));

    UIMainFrame& bar = player->Bar();
    bar.Shuffle = 0;
    bar.Repeat = RepeatAll;
    bar.SelectRow(0);
    player->Act(PanelAction::PlayPause);
    // Round the list and on to the 1 Hz song again, each song heard before the next is asked for.
    for (int row : {0, 1, 2, 0}) {
        SCOPED_TRACE(row);
        ASSERT_EQ(List().currentRow, row);
        ASSERT_EQ(PlayState.load(), Playing);
        HeardAtLast("row " + std::to_string(row));
        const testsupport::StallGuard guard("the song change from row " + std::to_string(row));
        EXPECT_EQ(bar.PlayNext(), 1);
    }
    // The close stops the 1 Hz song.
    ASSERT_EQ(List().currentRow, 1);
    HeardAtLast("row 1 again");
    const testsupport::StallGuard guard("the close");
    Close(main);
}

} // namespace
