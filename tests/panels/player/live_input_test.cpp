// The whole player between files and live input: the input cycle's way back to files plays the current
// entry; without a recording device (SDL's dummy driver, whose capture device records nothing, or a
// machine whose only recording device is unplugged), Line-in and Mic say that no recording device
// could be opened and change nothing, and a preset's own choice of line-in changes nothing without
// asking; and while another program holds the machine's only playback device (SDL's dummy driver
// has one; the other program is a second stream of the player's own plug-in), an entry whose output
// was refused starts from Play, Space or X once the device is free.
#include <functional>
#include <optional>
#include <string>

#include "platform/win/message_box.h"
#include "platform/win/test_hooks.h"
#include "shell/key_commands.h"
#include "sound/audio_plugins.h"
#include "sound/plugin_host/plugin_wrappers.h"
#include "tests/panels/player/whole_player.h"
#include "tests/support/box_answerer.h"
#include "tests/support/disk_audio.h"
#include "tests/support/modal_steps.h"

namespace {

using namespace wholeplayer;

// A second playback stream that plays `song` while it lives.
class HeldPlayback {
public:
    HeldPlayback(const std::string& folder, const std::string& song) {
        held_ = stream_.LoadPlugin(folder + "/kalevo-audio-stream.so") &&
                decoder_.LoadPlugin(folder + "/kalevo-audio-wav.so") &&
                decoder_.openFile(song.c_str()) == 1 && stream_.create(nullptr) == 1 &&
                stream_.setDataBuffer(&decoder_) == 1 && stream_.init(0) == 1 && stream_.start() == 1;
    }
    ~HeldPlayback() {
        stream_.stop();
        stream_.setDataBuffer(nullptr);
    }
    bool Held() const { return held_; }

private:
    CManageFilePlugin decoder_;
    CAudioOutPlugin stream_;
    bool held_ = false;
};

class LivePlayer : public WholePlayer {
protected:
    // A song of `seconds` in the media folder.
    std::string Song(const std::string& name, int seconds) {
        const std::string path = (media / name).string();
        EXPECT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100 * seconds))));
        return path;
    }
    // A 30-second song as the play list's current, shown entry, as a user leaves it before trying
    // the inputs.
    bool ShowSong(UIMainFrame& bar) {
        if (bar.AddFileToPlayList(Song("song.wav", 30).c_str(), "") != 1) {
            return false;
        }
        bar.SelectRow(0);
        bar.DrawSongInfo(0);
        return true;
    }
    // A left press and release at the middle of a button, sent to it (the pointer's place and the
    // mouse buttons are left as earlier tests left them).
    static void Click(HWND button) {
        RECT r{};
        GetClientRect(button, &r);
        const LPARAM middle = MAKELPARAM(r.right / 2, r.bottom / 2);
        SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        SendMessage(button, WM_LBUTTONUP, 0, middle);
    }
    // A key without modifiers pressed and released in the focused main window. (Chords with Alt or
    // Ctrl are left to the shortcut table's tests: they read the toggle state that earlier tests'
    // letters leave behind.)
    static void Key(HWND main, UINT vk) {
        SetFocus(main);
        plat::win::InjectKey(vk, true);
        plat::win::PumpPending();
        plat::win::InjectKey(vk, false);
        plat::win::PumpPending();
    }
    static bool StreamLoaded() { return CurrentAudioOut && CurrentAudioOut->getLength_Time(nullptr) == 1; }
};

// Line-in, Mic, MIDI in, and back to the files: the current entry plays, and the transport acts on it.
TEST_F(LivePlayer, TheInputCycleComesBackToFilesPlayingTheCurrentEntry) {
    const testsupport::DiskAudio recording;
    CKLV main;
    ASSERT_TRUE(Start(main));
    UIMainFrame& bar = player->Bar();
    ASSERT_TRUE(ShowSong(bar));
    for (const int state : {LineIn, MicIn, MidiIn, Playing}) {
        player->MainKey(kMainNextInput);
        ASSERT_EQ(PlayState.load(), state);
    }
    EXPECT_TRUE(StreamLoaded());
    EXPECT_EQ(bar.SongShown, 1);
    Key(main.Window(), VK_SPACE);
    EXPECT_EQ(PlayState.load(), Paused);
    Key(main.Window(), 'X');
    EXPECT_EQ(PlayState.load(), Playing);
    Close(main);
}

TEST_F(LivePlayer, LineInAndMicWithoutARecordingDeviceSaySoAndTheSongPlaysOn) {
    const std::string recording = folder.Path() + "/recording.raw";
    for (const bool standIn : {true, false}) {
        SCOPED_TRACE(standIn ? "SDL's dummy driver" : "a recording device unplugged");
        std::optional<testsupport::DiskAudio> unplugged;
        if (!standIn) {
            unplugged.emplace(recording);
        }
        CKLV main;
        ASSERT_TRUE(Start(main));
        UIMainFrame& bar = player->Bar();
        ASSERT_TRUE(ShowSong(bar));
        bar.PlayPause();
        ASSERT_EQ(PlayState.load(), Playing);
        ASSERT_TRUE(StreamLoaded());

        const struct {
            const char* name;
            std::function<void()> choose;
        } choices[] = {
            {"the Line button", [&] { Click(bar.Buttons[UIMainFrame::LineButton].GetSafeHwnd()); }},
            {"the Mic button", [&] { Click(bar.Buttons[UIMainFrame::MicButton].GetSafeHwnd()); }},
            // The commands of Alt+F5 and Ctrl+F3.
            {"Line-in", [&] { player->Act(PanelAction::ToggleLineIn); }},
            {"the input cycle", [&] { player->MainKey(kMainNextInput); }},
        };
        for (const auto& c : choices) {
            SCOPED_TRACE(c.name);
            int boxes = 0;
            testsupport::WithSteps({[&] {
                                       HWND box = FindWindow(kMessageBoxClass, "Kalevo v2.2 Player");
                                       ASSERT_NE(box, nullptr);
                                       ++boxes;
                                       EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
                                       EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
                                       testsupport::Press(VK_RETURN);
                                   }},
                                   c.choose);
            EXPECT_EQ(boxes, 1);
            // Still the file, playing, with the input buttons dark.
            EXPECT_EQ(PlayState.load(), Playing);
            EXPECT_TRUE(StreamLoaded());
            EXPECT_EQ(bar.Buttons[UIMainFrame::LineButton].frame, 0);
            EXPECT_EQ(bar.Buttons[UIMainFrame::MicButton].frame, 0);
            EXPECT_EQ(bar.SongShown, 1);
        }

        // The device plugged in: Line-in takes it.
        if (!standIn) {
            WriteText(recording, std::string(44100 * 4, '\0'));
            testsupport::BoxAnswerer answerer;
            Click(bar.Buttons[UIMainFrame::LineButton].GetSafeHwnd());
            EXPECT_EQ(answerer.boxes, 0);
            EXPECT_EQ(PlayState.load(), LineIn);
            EXPECT_EQ(CurrentAudioIn->isStart(), 1u);
        }
        Close(main);
    }
}

// A preset that chooses line-in for itself, on a machine whose recording device is unplugged from
// before the start: the start and every later application leave the files as they were and ask
// nothing; the Line button still says why it changes nothing.
TEST_F(LivePlayer, APresetsLineInWithoutARecordingDeviceAsksNothingAndLeavesTheFiles) {
    const std::string recording = folder.Path() + "/recording.raw";
    const testsupport::DiskAudio unplugged(recording);
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        CurrentPresetOptions.nSoundSource = 2;
        ASSERT_EQ(Presets().AddFile(PresetFile(main, "Line.klv")), 1);
        Close(main);
    }
    WriteText(folder.Data("option.dat"), "PRESET\r\n(21)\r\n");
    CKLV main;
    {
        testsupport::BoxAnswerer answerer;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(answerer.boxes, 0) << "the start waited for a box";
    }
    ASSERT_EQ(PresetSequence.CurrentIndex(), 20);
    ASSERT_EQ(CurrentPresetOptions.nSoundSource, 2);
    UIMainFrame& bar = player->Bar();
    EXPECT_EQ(PlayState.load(), Stopped);

    // Applied again while a song plays: the song plays on.
    ASSERT_TRUE(ShowSong(bar));
    bar.PlayPause();
    ASSERT_EQ(PlayState.load(), Playing);
    {
        testsupport::BoxAnswerer answerer;
        Apply(20);
        EXPECT_EQ(answerer.boxes, 0);
    }
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_TRUE(StreamLoaded());
    EXPECT_EQ(bar.Buttons[UIMainFrame::LineButton].frame, 0);
    EXPECT_EQ(bar.SongShown, 1);

    // The user's own choice is answered.
    {
        testsupport::BoxAnswerer answerer;
        Click(bar.Buttons[UIMainFrame::LineButton].GetSafeHwnd());
        EXPECT_EQ(answerer.boxes, 1);
    }
    EXPECT_EQ(PlayState.load(), Playing);

    // With the device plugged in, the preset takes line-in.
    WriteText(recording, std::string(44100 * 4, '\0'));
    testsupport::BoxAnswerer answerer;
    Apply(20);
    EXPECT_EQ(answerer.boxes, 0);
    EXPECT_EQ(PlayState.load(), LineIn);
    EXPECT_EQ(bar.Buttons[UIMainFrame::LineButton].frame, 1);
    Close(main);
}

TEST_F(LivePlayer, AfterTheOutputRefusedAnEntryPlaySpaceAndXEachStartIt) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    UIMainFrame& bar = player->Bar();
    ASSERT_TRUE(ShowSong(bar));
    const std::string otherSong = Song("other.wav", 30);
    const struct {
        const char* name;
        std::function<void()> press;
    } presses[] = {
        {"the Play button", [&] { Click(bar.Buttons[UIMainFrame::PlayPauseButton].GetSafeHwnd()); }},
        {"Space", [&] { Key(main.Window(), VK_SPACE); }},
        {"X", [&] { Key(main.Window(), 'X'); }},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        {
            const HeldPlayback other(folder.Path(), otherSong);
            ASSERT_TRUE(other.Held());
            p.press();
            if (PlayState.load() == Playing) {
                GTEST_SKIP() << "this sound driver opens several outputs at once";
            }
            // Refused: the player stops and the display lets the entry go.
            EXPECT_EQ(PlayState.load(), Stopped);
            EXPECT_FALSE(StreamLoaded());
            EXPECT_EQ(bar.SongShown, 0);
        }
        p.press();
        EXPECT_EQ(PlayState.load(), Playing);
        EXPECT_TRUE(StreamLoaded());
        EXPECT_EQ(bar.SongShown, 1);
        EXPECT_EQ(player->Set().PlayList.currentRow, 0);
        bar.StopPlay();
    }
    Close(main);
}

} // namespace
