// Songs shorter than a second, as the whole player meets them: listed at 0:00 wherever they come from
// (added, named in a list, on a first start's command line), played to their end with the player
// moving on as after any song. Only a file without any sound is left out.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_globals.h"
#include "platform/base/clock.h"
#include "platform/win/test_hooks.h"
#include "shell/key_commands.h"
#include "sound/audio_plugins.h"
#include "tests/libs/midiplayer/smf_builder.h"
#include "tests/panels/player/whole_player.h"
#include "tests/plugins/decoders/mpeg_frames.h"

namespace {

using namespace wholeplayer;
namespace fs = std::filesystem;

class ShortSongs : public WholePlayer {
protected:
    const OpenErrorsGathered gathered;

    // A 44.1 kHz stereo WAV file of `frames` frames (none: a file without sound) in the media folder.
    std::string Wav(const std::string& name, std::size_t frames) {
        const std::string path = (media / name).string();
        EXPECT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(frames))));
        return path;
    }
    // The encoder's MP3 of `frames` frames of a tone.
    std::string Mp3(const std::string& name, std::size_t frames) {
        const std::string wav = Wav(name + ".source.wav", frames);
        const std::string path = (media / name).string();
        EXPECT_EQ(std::system(("lame --quiet -b 128 '" + wav + "' '" + path + "'").c_str()), 0);
        return path;
    }
    std::string Bytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (media / name).string();
        EXPECT_TRUE(wavtest::WriteFile(path, bytes));
        return path;
    }
    // A press and release at the position bar's middle, as the window system delivers a click.
    void ClickPositionBar() {
        HWND slider = player->Bar().PosSlider.GetSafeHwnd();
        RECT area{};
        GetClientRect(slider, &area);
        const LPARAM middle = MAKELPARAM(area.right / 2, area.bottom / 2);
        SendMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        SendMessage(slider, WM_LBUTTONUP, 0, middle);
    }
    // Each row as "title|length".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const auto& row : List().rows) {
            rows.push_back(row ? row->text + "|" + row->secondText : "null");
        }
        return rows;
    }
};

// One note of `ticks` at 480 ticks a half second; 0 ticks leaves the track without a note.
testsmf::Bytes Midi(int ticks) {
    testsmf::Track track;
    track.Tempo(0, 500000);
    if (ticks > 0) {
        track.Event(0, {0x90, 60, 100}).Event(ticks, {0x80, 60, 0});
    }
    track.End();
    return testsmf::File(0, 480, {track});
}

TEST_F(ShortSongs, EverySoundIsListedHoweverShortAndOnlyASilentFileIsLeftOut) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    const struct {
        std::string path;
        const char* length; // null: not listed
    } cases[] = {
        {Wav("one frame.wav", 1), " 0:00"},
        {Wav("26 ms.wav", 1147), " 0:00"},
        {Wav("half.wav", 22050), " 0:00"},
        {Wav("a frame short of a second.wav", 44099), " 0:00"},
        {Wav("a second.wav", 44100), " 0:01"},
        {Mp3("one frame.mp3", 1), " 0:00"},
        {Mp3("half.mp3", 22050), " 0:00"},
        // Two MPEG frames of 384 samples at 48 kHz: 16 ms.
        {Bytes("two frames.mp1", mpegtest::Layer1Frames(48000, 2)), " 0:00"},
        {Bytes("half.mid", Midi(480)), "0:00"},
        {Wav("silent.wav", 0), nullptr},
        {Bytes("silent.mid", Midi(0)), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        List().RemoveAll();
        EXPECT_EQ(player->Bar().AddFileToPlayList(c.path.c_str(), ""), c.length ? 1 : 0);
        const std::string title = fs::path(c.path).stem().string();
        EXPECT_EQ(Rows(),
                  c.length ? std::vector<std::string>{title + "|" + c.length} : std::vector<std::string>{});
    }
    Close(main);
}

TEST_F(ShortSongs, AListLineWithoutADescriptionTakesAShortSong) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    Wav("short.wav", 441);
    Wav("silent.wav", 0);
    const auto list = [this](const std::string& name, const std::string& text) {
        const std::string path = (media / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const struct {
        std::string list;
        int result;
        std::vector<std::string> rows;
    } cases[] = {
        {list("extended.m3u", "#EXTM3U\r\nshort.wav\r\nsilent.wav\r\n"), 1, {"short| 0:00"}},
        {list("plain.m3u", "silent.wav\nshort.wav\n"), 1, {"short| 0:00"}},
        {list("silent.m3u", "silent.wav\n"), 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        List().RemoveAll();
        EXPECT_EQ(player->Bar().AddFileToPlayList(c.list.c_str(), ""), c.result);
        EXPECT_EQ(Rows(), c.rows);
    }
    Close(main);
}

// Handles the waiting messages one at a time, as the program's loop does, until the condition holds:
// unlike a pump that empties the queue first, it comes back however busy the queue stays. False when
// the condition did not hold in time.
bool HandleUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            plat::Sleep(5);
        } else if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return true;
}

// At most `count` of the waiting messages.
void HandleWaiting(int count) {
    MSG msg;
    for (int i = 0; i < count && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

TEST_F(ShortSongs, AFirstStartTakesShortSongsThatPlayToTheirEnd) {
    const std::string mp3 = Mp3("half.mp3", 22050);
    const std::string one = Wav("one frame.wav", 1);
    const std::string wav = Wav("a frame short of a second.wav", 44099);
    CKLV main;
    ASSERT_TRUE(Start(main, "\"" + mp3 + "\" \"" + one + "\" \"" + wav + "\""));
    EXPECT_EQ(OpenErrors(), std::vector<std::string>{});
    ASSERT_EQ(Rows(),
              (std::vector<std::string>{"half| 0:00", "one frame| 0:00", "a frame short of a second| 0:00"}));

    UIMainFrame& bar = player->Bar();
    bar.Shuffle = 0;
    // The song of one frame over and over: the song tick, the seek keys and the position bar meet a
    // stream that lasts less than a millisecond, and the song plays on.
    bar.Repeat = RepeatOne;
    bar.SelectRow(1);
    player->Act(PanelAction::PlayPause);
    for (int i = 0; i < 6; ++i) {
        HandleWaiting(10);
        bar.OnTimer(kTimerSongTick);
        bar.DoKeyCommand(i % 2 ? kMainSeekForward : kMainSeekBack);
        ClickPositionBar();
        EXPECT_EQ(PlayState.load(), Playing) << i;
        EXPECT_EQ(List().currentRow, 1) << i;
    }
    EXPECT_GE(bar.PosSlider.value, 0.0f);
    EXPECT_LE(bar.PosSlider.value, 100.0f);
    // Its ends, one after another, leave the user's keys their turn: Stop stops it.
    // (The key is held until it is handled, as a hand holds it: the shortcuts read the key's state.)
    SetForegroundWindow(main.Window());
    SetFocus(main.Window());
    ASSERT_TRUE(HandleUntil([&main] { return GetFocus() == main.Window(); }));
    plat::win::InjectKey('V', true);
    EXPECT_TRUE(HandleUntil([] { return PlayState.load() == Stopped; }))
        << "Stop waits behind the song's ends";
    plat::win::InjectKey('V', false);
    HandleWaiting(10);
    ASSERT_EQ(PlayState.load(), Stopped);

    // From the first song on, each plays to its end and the next follows; the last one's end stops
    // the list with its title still shown (a song that does not open leaves none).
    bar.Repeat = RepeatOff;
    bar.SelectRow(0);
    player->Act(PanelAction::PlayPause);
    ASSERT_EQ(PlayState.load(), Playing);
    DWORD ms = 0;
    ASSERT_NE(CurrentAudioOut, nullptr);
    EXPECT_EQ(CurrentAudioOut->getLength_Time(&ms), 1);
    EXPECT_EQ(ms, 500u);
    ASSERT_TRUE(HandleUntil([] { return PlayState.load() == Stopped; }));
    EXPECT_EQ(List().currentRow, 2);
    EXPECT_EQ(bar.SongShown, 1);
    Close(main);
}

} // namespace
