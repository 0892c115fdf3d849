// The whole player started in this process with its panels, headless, as `kalevo song.mp3 ...` on a
// lame-made MP3, a generated WAV and a MIDI file: the entries are measured and listed, Play starts
// the MP3 through the dummy audio driver, its position advances, its end starts the next entry, and
// a MIDI entry plays through the MIDI-file player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine_globals.h"
#include "panels/player/player_bar.h"
#include "panels/player/player_panels.h"
#include "panels/player/set_frame.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "shell/key_commands.h"
#include "shell/main_window.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "sound/audio_plugins.h"
#include "sound/midi/midi_player_module.h"
#include "tests/libs/midiplayer/smf_builder.h"
#include "tests/panels/player/whole_player.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/shell/app_folder.h"
#include "tests/support/contrast.h"
#include "widgets/intro_wnd.h"

namespace {

namespace fs = std::filesystem;
using wholeplayer::Pump;
using wholeplayer::PumpUntil;

// One note of a second and a half, then the end of the track.
testsmf::Bytes ShortMidi() {
    testsmf::Track track;
    track.Tempo(0, 500000).Event(0, {0x90, 60, 100}).Event(1440, {0x80, 60, 0}).End();
    return testsmf::File(0, 480, {track});
}

void WriteBytes(const fs::path& path, const testsmf::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// How many points of a grid across the view area the window's surface composes in the first help
// page's colours, of how many.
std::pair<int, int> FirstHelpPagePoints(YUIIntroWnd& help) {
    if (help.pictures.empty()) {
        return {0, 1};
    }
    YImage& page = *help.pictures.front();
    int same = 0, total = 0;
    for (int y = 5; y < page.Height(); y += 10) {
        for (int x = 5; x < page.Width(); x += 10) {
            ++total;
            same +=
                plat::win::GetComposedPixel(help.m_hWnd, x, y) == GetPixel(page.GetSafeHdc(), x, y) ? 1 : 0;
        }
    }
    return {same, total};
}

bool ShowsFirstHelpPage(YUIIntroWnd& help) {
    const auto [same, total] = FirstHelpPagePoints(help);
    return same == total;
}

// F1 as the user presses it, into the focused main window.
void PressF1() {
    plat::win::InjectKey(VK_F1, true);
    plat::win::PumpPending();
    plat::win::InjectKey(VK_F1, false);
    Pump();
}

int CurrentRow(CPlayerPanels& panels) {
    return panels.Set().PlayList.currentRow;
}

TEST(EndToEnd, CommandLineSongsPlayAdvanceAndReachTheMidiPlayer) {
    AppFolder folder;
    // A fresh start: no play list or preset list stored by an earlier run.
    fs::remove(folder.Data("playlist.dat"));
    fs::remove(folder.Data("userpresetlist.dat"));
    const fs::path media = fs::path(folder.Path()) / "media";
    fs::create_directories(media);
    // The first entry is an MP3 made by lame from a tone of a second and a half.
    const std::string tone = (fs::path(folder.Path()) / "tone.wav").string();
    ASSERT_TRUE(wavtest::WriteFile(tone, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100 * 3 / 2))));
    const std::string mp3 = (media / "First Song.mp3").string();
    ASSERT_EQ(std::system(("lame --quiet -b 128 '" + tone + "' '" + mp3 + "'").c_str()), 0);
    const std::string second = (media / "second.wav").string();
    ASSERT_TRUE(wavtest::WriteFile(second, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100 * 5 / 4))));
    const std::string midi = (media / "tune.mid").string();
    WriteBytes(midi, ShortMidi());

    plat::OverrideProgramFolder(folder.Path());
    CPlayerPanels panels;
    {
        CKLV main;
        main.SetPanelHost(&panels);
        main.Switches.updater = false;
        main.CommandLine = "\"" + mp3 + "\" \"" + second + "\" \"" + midi + "\"";
        ASSERT_TRUE(main.Create());
        UIMainFrame& bar = panels.Bar();
        bar.Shuffle = 0;
        bar.Repeat = RepeatAll;

        // Listed and measured, in order, nothing playing yet.
        ASSERT_EQ(panels.PlayListRowCount(), 3);
        const auto& rows = panels.Set().PlayList.rows;
        EXPECT_EQ(rows[0]->text, "First Song");
        EXPECT_EQ(rows[0]->secondText, " 0:01");
        EXPECT_EQ(rows[2]->text, "tune");
        EXPECT_EQ(rows[2]->secondText, "0:01");
        // The list's ground comes from the skin, and the row colours read on it.
        const UISetPlayList& list = panels.Set().PlayList;
        auto luminance = [](COLORREF c) {
            return contrast::Luminance(GetRValue(c), GetGValue(c), GetBValue(c));
        };
        for (const COLORREF text : {list.textColour, list.currentTextColour}) {
            EXPECT_GE(contrast::Ratio(luminance(list.backgroundColour), luminance(text)), 4.5)
                << std::hex << text;
        }
        EXPECT_EQ(PlayState.load(), Stopped);
        EXPECT_EQ(bar.SongShown, 1);

        // The first showing puts the help pages up in place of the start page (none is configured).
        main.FirstShowing();
        ASSERT_TRUE(main.HelpWindow);
        EXPECT_EQ(main.HelpShown, 1);
        Pump();
        EXPECT_TRUE(ShowsFirstHelpPage(*main.HelpWindow));
        // A click turns to the second page.
        SendMessage(main.HelpWindow->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        SendMessage(main.HelpWindow->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        Pump();
        EXPECT_FALSE(ShowsFirstHelpPage(*main.HelpWindow));

        // Play: the first entry's stream runs and its position advances.
        panels.Act(PanelAction::PlayPause);
        EXPECT_EQ(PlayState.load(), Playing);
        EXPECT_EQ(CurrentRow(panels), 0);
        ASSERT_NE(CurrentAudioOut, nullptr);
        EXPECT_TRUE(PumpUntil([] {
            DWORD ms = 0;
            CurrentAudioOut->getPos_Time(&ms);
            return ms >= 300;
        }));
        bar.OnTimer(kTimerSongTick);
        EXPECT_GT(bar.PosSlider.value, 0.0f);

        // The first playback put the help pages away for the render view; F1 brings them back over it,
        // from the first page, and F1 again gives the view back.
        ASSERT_TRUE(main.HelpWindow);
        EXPECT_EQ(RenderViewShown, 1);
        EXPECT_FALSE(IsWindowVisible(main.HelpWindow->m_hWnd));
        SetFocus(main.Window());
        PressF1();
        EXPECT_TRUE(IsWindowVisible(main.HelpWindow->m_hWnd));
        EXPECT_FALSE(IsWindowVisible(RenderSurfaceWindow->Window()));
        EXPECT_TRUE(ShowsFirstHelpPage(*main.HelpWindow));
        PressF1();
        EXPECT_FALSE(IsWindowVisible(main.HelpWindow->m_hWnd));
        EXPECT_TRUE(IsWindowVisible(RenderSurfaceWindow->Window()));
        // The render view's frames take the help's place again.
        EXPECT_TRUE(PumpUntil([&main] {
            const auto [same, total] = FirstHelpPagePoints(*main.HelpWindow);
            return same < total / 2;
        }));

        // Its end starts the next entry.
        ASSERT_TRUE(PumpUntil([&panels] { return CurrentRow(panels) == 1; }));
        EXPECT_EQ(PlayState.load(), Playing);
        EXPECT_EQ(CurrentIsMidi.load(), 0);

        // The MIDI entry plays through the MIDI-file player, which the engine then follows.
        bar.PlayNext();
        EXPECT_EQ(CurrentRow(panels), 2);
        if (MidiPlayer.IsBound()) {
            EXPECT_EQ(CurrentIsMidi.load(), 1);
            EXPECT_TRUE(MidiPlayer.IsPlay());
            // Back by five seconds from the first second goes to the start.
            bar.DoKeyCommand(kMainSeekBack);
            EXPECT_LT(MidiPlayer.GetTimePos(), 1000u);
            // Its end wraps to the first entry, whose stream opens the sound driver's only device
            // again and plays.
            ASSERT_TRUE(PumpUntil([&panels] { return CurrentRow(panels) == 0; }));
            EXPECT_EQ(CurrentIsMidi.load(), 0);
            EXPECT_TRUE(PumpUntil([] {
                DWORD ms = 0;
                CurrentAudioOut->getPos_Time(&ms);
                return ms >= 300;
            }));
        }
        bar.StopPlay();
        EXPECT_EQ(PlayState.load(), Stopped);
        SendMessage(main.Window(), WM_CLOSE, 0, 0);
        Pump();
    }
    plat::OverrideProgramFolder("");
    StartupDone.store(0);
    // The close stored the play list for the next start.
    std::ifstream stored(folder.Data("playlist.dat"));
    std::string first;
    std::getline(stored, first);
    EXPECT_EQ(first.rfind("#EXTM3U", 0), 0u);
}

} // namespace
