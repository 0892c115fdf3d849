// The play-state machine: every change of PlayState goes through SetPlayState, which sets the
// buttons, stops what must stop, selects the recording source and runs the display tick.
#include "engine/compositor/screen_compositor.h"
#include "engine/engine_globals.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sound_analyzer.h"
#include "panels/player/player_bar.h"
#include "panels/player/set_play_list.h"
#include "platform/base/debug.h"
#include "platform/d3d/d3d9.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "sound/audio_plugins.h"
#include "sound/midi/midi_in_device.h"
#include "sound/midi/midi_player_module.h"
#include "sound/mixer/mixer_control.h"

namespace {

void StopMidiInput() {
    if (MidiInput) {
        MidiInput->Stop();
    }
}

void ClearSuspend() {
    if (Analyzer) {
        Analyzer->SuspendAnalysis.store(0);
    }
}

} // namespace

// Live input plays from the capture stream: it is started on entering line in or the microphone,
// whatever stopped it before. Without a recording device the user is told, and nothing changes.
bool UIMainFrame::OpenRecording() {
    if (StartAudioInput()) {
        return true;
    }
    MessageBox(nullptr, kNoRecordingMessage, kMainWindowTitle, MB_OK);
    return false;
}

bool UIMainFrame::StopOutput() {
    // A MIDI file counts as stopped once Stop was called, and so does a missing output stream; the
    // answer is false only when an existing stream's stop() gives 0.
    if (CurrentIsMidi.load() == 1) {
        MidiPlayer.Stop();
        return true;
    }
    return !CurrentAudioOut || CurrentAudioOut->stop() != 0;
}

void UIMainFrame::ClearScreens() {
    // The pause object lives until the function returns, so it spans every Clear and Present
    // below.
    const CRenderPause pause("screens cleared");
    for (unsigned i = 0; i < OutputCount && i < 2; ++i) {
        if (IDirect3DDevice9* device = ScreenDevices[i].GetDevice()) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            ScreenDevices[i].Present();
        }
    }
}

void UIMainFrame::ResetPositionSlider() {
    // Used on a stop and on entering a live input, where no song has a position to seek: the bar
    // goes to 0 and is disabled.
    PosSlider.SetValue(0.0f, 0, 1);
    PosSlider.EnableWnd(FALSE);
    PosSlider.Redraw();
}

void UIMainFrame::RefreshPlayList() {
    if (PlayList && PlayList->GetSafeHwnd()) {
        PlayList->DrawRows(&PlayList->displayBuffer, PlayList->textArea, FALSE);
        InvalidateRect(PlayList->GetSafeHwnd(), nullptr, TRUE);
    }
}

// Answers 0 when a stream refuses to stop or no recording device opens, and 1 otherwise, also for
// a state the switch does not know.
int UIMainFrame::SetPlayState(int state, int force) {
    if (!walking_) {
        // A change of the play state from outside ends the look for a row that opens.
        EndWalk();
    }
    switch (state) {
    case Stopped: {
        for (Button b : {PlayPauseButton, MicButton, LineButton}) {
            Buttons[b].SetState(0, 0, FALSE);
        }
        // The streams are stopped before PlayState is stored, so when one refuses, the early
        // return leaves the old state, the display and the tick timer in place.
        if (CurrentIsMidi.load() == 0) {
            if (CurrentAudioIn && CurrentAudioIn->stop() == 0) {
                return 0;
            }
            if (CurrentAudioOut && CurrentAudioOut->stop() == 0) {
                return 0;
            }
        } else {
            MidiPlayer.Stop();
        }
        StopMidiInput();
        ClearScreens();
        ResetPositionSlider();
        PlayState.store(Stopped);
        RefreshPlayList();
        // A shown song is drawn again at second 0. Negative arguments choose a display instead of
        // a time: -1 here, -2 for line in, -3 for the microphone and -4 for MIDI input.
        DrawSongInfo(SongShown == 1 ? 0 : -1);
        ClearSuspend();
        KillTimer(m_hWnd, kTimerSongTick);
        return 1;
    }
    case Playing:
        Buttons[MicButton].SetState(0, 0, FALSE);
        Buttons[LineButton].SetState(0, 0, FALSE);
        StopMidiInput();
        // Playing doubles as the pause switch: with force 0, a call while playing stores Paused
        // and the next one stores Playing again. With force 1 the result is Playing whatever the
        // state was.
        if (force != 1 && PlayState.load() == Playing) {
            PlayState.store(Paused);
        } else {
            PlayState.store(Playing);
            ClearSuspend();
        }
        // Runs for Paused too. Setting a timer id that is already in use restarts it, so the next
        // tick is a full second away; the direct OnTimer call does the tick's work at once.
        SetTimer(m_hWnd, kTimerSongTick, 1000, nullptr);
        OnTimer(kTimerSongTick);
        return 1;
    case LineIn:
    case MicIn: {
        // Tried before any button, display or stream is touched, so a failure changes nothing. The
        // toggles below have already opened the input through OpenRecording, which tells the user;
        // here a failure only goes to the debug output, for callers that must not raise a message
        // box.
        if (!StartAudioInput()) {
            plat::DebugOut("player: no recording device could be opened; the input stays as it was\n");
            return 0;
        }
        const bool line = state == LineIn;
        Buttons[PlayPauseButton].SetState(0, 0, FALSE);
        Buttons[MicButton].SetState(0, line ? 0 : 1, FALSE);
        Buttons[LineButton].SetState(0, line ? 1 : 0, FALSE);
        StopMidiInput();
        DrawSongInfo(line ? -2 : -3);
        RefreshPlayList();
        ResetPositionSlider();
        PlayState.store(state);
        (line ? LineSource : MicSource).Select(1);
        if (!StopOutput()) {
            return 0;
        }
        MasterVolume.SetFaderValue(MasterVolume.GetFaderValue());
        return 1;
    }
    // No button is set here, so on the way from LineIn the line button keeps its pressed frame
    // until Stopped or another state resets it.
    case MidiIn:
        if (CurrentIsMidi.load() == 0) {
            if (CurrentAudioIn && CurrentAudioIn->stop() == 0) {
                return 0;
            }
            if (CurrentAudioOut && CurrentAudioOut->stop() == 0) {
                return 0;
            }
        } else {
            MidiPlayer.Stop();
        }
        DrawSongInfo(-4);
        RefreshPlayList();
        ResetPositionSlider();
        PlayState.store(MidiIn);
        // Without a MIDI input object the state is still MidiIn and the answer still 1.
        if (MidiInput) {
            MidiInput->Start();
        }
        return 1;
    default:
        return 1;
    }
}

// A live input that cannot be opened leaves everything as it was, the view included.
int UIMainFrame::ToggleLineIn() {
    const int state = PlayState.load();
    // One button steps through three states: LineIn goes to MidiIn, MidiIn to Stopped, and any
    // other state, such as Playing or MicIn, to LineIn.
    const int next = state == LineIn ? MidiIn : state == MidiIn ? Stopped : LineIn;
    if (next == LineIn && !OpenRecording()) {
        return 1;
    }
    ShowRenderViewOnce();
    SetPlayState(next, 0);
    return 1;
}

int UIMainFrame::ToggleMicIn() {
    // Two steps only: MicIn goes to Stopped, and any other state, LineIn included, goes to MicIn.
    const int next = PlayState.load() == MicIn ? Stopped : MicIn;
    if (next == MicIn && !OpenRecording()) {
        return 1;
    }
    ShowRenderViewOnce();
    SetPlayState(next, 0);
    return 1;
}
