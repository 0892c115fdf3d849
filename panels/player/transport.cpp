// The transport: play and pause, stop, previous and next, the advance at the end of a song, opening
// an entry into the MIDI-file player or an output stream, the key commands and the display tick.
#include <algorithm>

#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sound_analyzer.h"
#include "panels/player/play_list_text.h"
#include "panels/player/player_bar.h"
#include "panels/player/set_play_list.h"
#include "panels/player/song_file.h"
#include "platform/base/crt_rand.h"
#include "platform/base/debug.h"
#include "platform/d3d/d3d9.h"
#include "platform/win/windows.h"
#include "shell/command_line.h"
#include "shell/key_commands.h"
#include "shell/main_window.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "sound/audio_plugins.h"
#include "sound/midi/midi_event_list.h"
#include "sound/midi/midi_in_device.h"
#include "sound/midi/midi_note_state.h"
#include "sound/midi/midi_player_module.h"
#include "sound/mixer/mixer_control.h"

namespace {

int RowCount(const UISetPlayList* list) {
    return list ? list->Count() : 0;
}

bool LiveInput(int state) {
    return state == LineIn || state == MicIn || state == MidiIn;
}

void SetSuspend(int value) {
    if (Analyzer) {
        Analyzer->SuspendAnalysis.store(value);
    }
}

std::string PathOf(const PropValue& value) {
    const char* text = value.AsString();
    return text ? text : "";
}

// Stops what played and opens the current entry into the MIDI-file player or the output stream. The
// engine reads the MIDI event list and the stream every frame: both change inside the pause, which
// also ends at every early return.
bool SwitchToCurrentEntry(UIMainFrame& bar) {
    const CRenderPause pause("play-list entry");
    if (CurrentIsMidi.load() == 1) {
        MidiPlayer.Stop();
        MidiPlayer.Close(MidiEventList);
    } else if (CurrentAudioOut && CurrentAudioOut->stop() == 0) {
        return false;
    }
    if (!bar.PlayList) {
        return false;
    }
    std::string path = PathOf(bar.PlayList->activated.value);
    bool replaced = false;
    if (const SongFile file = SongFileLook{}(path); file != SongFile::There) {
        const int old = bar.PlayList->currentRow;
        // A file out of reach keeps its row: it plays again once its drive is back.
        if (old < 0 || file == SongFile::OutOfReach) {
            return false;
        }
        bar.PlayList->selection.clear();
        bar.PlayList->selection.insert(old);
        bar.PlayList->RemoveSelectedItems();
        if (bar.PlayList->Count() == 0) {
            return false;
        }
        bar.SelectRow(std::min(old, bar.PlayList->Count() - 1));
        path = PathOf(bar.PlayList->activated.value);
        replaced = true;
    }
    if (MidiPlayer.IsBound() && MidiPlayer.Open(path.c_str(), MidiEventList)) {
        if (!replaced) {
            MidiNotes.Reset();
        }
        MidiPlayer.Play();
        CurrentIsMidi.store(1);
    } else {
        const std::string ext = UpperExtension(path);
        IDataBuffer* decoder = nullptr;
        if (quor::IManageFile* file = PlaybackDecoders.FindFileDecoder(ext)) {
            if (file->openFile(path.c_str()) == 1) {
                decoder = file;
            }
        } else if (quor::IManageCD* cd = PlaybackDecoders.FindCDReader(ext)) {
            if (cd->openFile(path.c_str()) == 1) {
                decoder = cd;
            }
        }
        CurrentIsMidi.store(0);
        // An entry nothing can decode would stand "playing" for ever: no stream, so no end.
        if (!decoder || !CurrentAudioOut) {
            plat::DebugOut("player: nothing plays %s\n", path.c_str());
            if (decoder) {
                decoder->close();
            }
            return false;
        }
        CurrentAudioOut->setDataBuffer(decoder);
        if (CurrentAudioOut->init(0) == 0 || CurrentAudioOut->start() == 0) {
            plat::DebugOut("player: the output stream refuses %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// An entry counts as chosen while a row is current, even when a failed open cleared the display:
// Play, Next or Previous then try it again.
bool EntryChosen(const UIMainFrame& bar) {
    return bar.SongShown == 1 || (bar.PlayList && bar.PlayList->currentRow >= 0);
}

// Whether what plays now has played to its end (the MIDI-file player stops by itself there).
bool CurrentSongEnded() {
    if (CurrentIsMidi.load() == 1) {
        return MidiPlayer.IsStop();
    }
    DWORD state = 0;
    return !CurrentAudioOut || (CurrentAudioOut->getPlayInfo(&state), state == 0);
}

// Where the paused song stands, in milliseconds; 0 when no stream is loaded.
DWORD PausedPositionMs() {
    if (CurrentIsMidi.load() == 1) {
        return MidiPlayer.GetTimePos();
    }
    DWORD pos = 0;
    if (CurrentAudioOut && CurrentAudioOut->getLength_Time(nullptr) == 1) {
        CurrentAudioOut->getPos_Time(&pos);
    }
    return pos;
}

} // namespace

void UIMainFrame::SelectRow(int index) {
    if (PlayList && index >= 0 && index < PlayList->Count() &&
        PlayList->rows[static_cast<std::size_t>(index)]) {
        PlayList->currentRow = index;
        PlayList->activated = *PlayList->rows[static_cast<std::size_t>(index)];
    }
}

void UIMainFrame::ActivateRow(int index) {
    SelectRow(index);
    if (!PlayList) {
        return;
    }
    RefreshPlayList();
    if (PlayList->eventHandler) {
        YUIEventRecord record;
        record.sender = PlayList;
        PlayList->eventHandler(&record, YUIN_PLAYLIST_DBLCLK);
    }
}

void UIMainFrame::ShowRenderViewOnce() {
    if (FirstPlayDone != 0) {
        return;
    }
    FirstPlayDone = 1;
    if (RenderViewShown == 0) {
        if (MainWindow) {
            MainWindow->HelpShown = 0;
        }
        if (RenderSurfaceWindow) {
            ShowWindow(RenderSurfaceWindow->Window(), SW_SHOW);
        }
        RenderViewShown = 1;
        ReplaceStartPage();
    }
}

int UIMainFrame::OpenCurrentEntry() {
    if (!walking_) {
        // The user chose what plays: the look for a row that opens is over.
        EndWalk();
    }
    ShowRenderViewOnce();
    const int state = PlayState.load();
    if (!EntryChosen(*this) && !LiveInput(state)) {
        return 0;
    }
    if (state == MidiIn && MidiInput) {
        MidiInput->Stop();
    }
    if (!SwitchToCurrentEntry(*this)) {
        // Nothing plays: neither the title nor the time of what played before may stand.
        DrawSongInfo(-1);
        DrawText(TimeRect, "");
        return 0;
    }
    DrawSongInfo(0);
    ApplyEntryPresetList();
    OnTimer(kTimerSongTick);
    return 1;
}

int UIMainFrame::PlayPause() {
    const int state = PlayState.load();
    if (!EntryChosen(*this) && !LiveInput(state)) {
        return 1;
    }
    YUIBtnWnd& button = Buttons[PlayPauseButton];
    if (state == Playing) {
        button.SetFrame(0, 0, TRUE);
        // A paused MIDI file falls silent and keeps its place, as a paused stream does.
        if (CurrentIsMidi.load() == 1) {
            MidiPlayer.Pause();
        } else if (CurrentAudioOut && CurrentAudioOut->pause() == 0) {
            return 0;
        }
        SetSuspend(1);
        SetPlayState(Playing, 0);
        return 1;
    }
    if (state == Paused) {
        button.SetFrame(1, 0, TRUE);
        if (CurrentIsMidi.load() == 1) {
            MidiPlayer.Resume();
        } else if (CurrentAudioOut && CurrentAudioOut->resume() == 0) {
            return 0;
        }
        SetPlayState(Playing, 0);
        return 1;
    }
    // A row whose file is gone: on to the next row that opens, as Next goes.
    if (WalkFromGoneRow(StartedBy::Play)) {
        return 1;
    }
    PlayCurrentRow();
    return 1;
}

void UIMainFrame::PlayCurrentRow() {
    YUIBtnWnd& button = Buttons[PlayPauseButton];
    button.SetFrame(1, 0, TRUE);
    PosSlider.EnableWnd(TRUE);
    if (OpenCurrentEntry() == 1) {
        SetPlayState(Playing, 0);
    } else {
        button.SetFrame(0, 0, TRUE);
        SongShown = 0;
        StopPlay();
    }
}

int UIMainFrame::StopPlay() {
    SetPlayState(Stopped, 0);
    if (CurrentIsMidi.load() == 1) {
        MidiPlayer.Stop();
    } else {
        if (CurrentAudioIn && CurrentAudioIn->stop() == 0) {
            return 0;
        }
        if (CurrentAudioOut && CurrentAudioOut->stop() == 0) {
            return 0;
        }
    }
    if (CDRip.IsBound()) {
        CDRip.LockCD(0);
    }
    const CRenderPause pause("stop");
    ClearScreens();
    for (unsigned i = 0; i < OutputCount && i < 2; ++i) {
        if (PreviousEffect[i]) {
            PreviousEffect[i]->ResetTargets();
        }
        if (CurrentEffect[i]) {
            CurrentEffect[i]->ResetTargets();
        }
    }
    return 1;
}

int UIMainFrame::PlayPrev() {
    return StepToPlayableRow(-1);
}

int UIMainFrame::PlayNext() {
    return StepToPlayableRow(1);
}

int UIMainFrame::StepToPlayableRow(int direction) {
    Buttons[PlayPauseButton].SetFrame(1, 0, TRUE);
    if (RowCount(PlayList) == 0) {
        return 0;
    }
    // An entry that does not open is passed over for the next one the same way, once round the list
    // at most, as the advance at a song's end passes over it.
    StartWalk(direction < 0 ? WalkKind::Previous : WalkKind::Next);
    return 1;
}

int UIMainFrame::PlayNextAuto() {
    const int n = RowCount(PlayList);
    if (n == 0) {
        EndWalk();
        if (SongShown == 1 && Repeat != RepeatOff) {
            OpenCurrentEntry();
        } else {
            StopPlay();
        }
        return 0;
    }
    if (Repeat == RepeatOne && !Shuffle) {
        // The same row again, once: a row that no longer opens stops the player.
        EndWalk();
        if (PlayList->currentRow >= 0) {
            ActivateRow(PlayList->currentRow);
        }
        return 1;
    }
    // An entry that does not open is passed over for the one after it, once round the list at most.
    StartWalk(WalkKind::Advance);
    return 1;
}

int UIMainFrame::OnSongEnd() {
    // An end message may outlive its song: a song the user started since then plays on.
    if (PlayState.load() == Playing && CurrentSongEnded()) {
        PlayNextAuto();
    }
    return 1;
}

int UIMainFrame::StartAddedEntry(int start, int index) {
    SetTimer(m_hWnd, kTimerSongTick, 1000, nullptr);
    const bool restart =
        PlayState.load() == Stopped || (index != -1 && (!PlayList || index != PlayList->currentRow));
    if (start != 1) {
        return 1;
    }
    if (restart) {
        StopPlay();
    }
    if (index != -1) {
        SelectRow(index);
        DrawSongInfo(0);
        RefreshPlayList();
    }
    if (restart) {
        PlayPause();
    }
    return 1;
}

int UIMainFrame::CycleRepeatMode() {
    Buttons[RepeatButton].NextFrame();
    if (Shuffle) {
        Repeat = RepeatAll;
        Shuffle = 0;
        RepeatTip = "Repeat : On (All)";
    } else if (Repeat == RepeatAll) {
        Repeat = RepeatOff;
        RepeatTip = "Repeat : Off";
    } else if (Repeat == RepeatOff) {
        Repeat = RepeatOne;
        RepeatTip = "Repeat : On (1)";
    } else {
        Repeat = RepeatAll;
        Shuffle = 1;
        RepeatTip = "Shuffle";
    }
    return 1;
}

void UIMainFrame::SetRepeatMode(int mode) {
    Repeat = mode;
    Shuffle = InfoSettings.SFL;
    if (Shuffle) {
        Repeat = RepeatAll;
        Buttons[RepeatButton].SetFrame(0, 0, TRUE);
        RepeatTip = "Shuffle";
        return;
    }
    static constexpr const char* kTips[] = {"Repeat : On (All)", "Repeat : Off", "Repeat : On (1)"};
    const int m = std::clamp(mode, 0, 2);
    Repeat = m;
    Buttons[RepeatButton].SetFrame(m + 1, 0, TRUE);
    RepeatTip = kTips[m];
}

int UIMainFrame::DoKeyCommand(int command) {
    const bool midi = CurrentIsMidi.load() == 1;
    switch (command) {
    case kMainPlay: {
        const int state = PlayState.load();
        if (EntryChosen(*this) && (state == Paused || state == Stopped)) {
            PlayPause();
        }
        return 1;
    }
    case kMainStop:
        StopPlay();
        return 1;
    case kMainPlayPause:
        PlayPause();
        return 1;
    case kMainNext:
        PlayNext();
        return 1;
    case kMainPrevious:
        PlayPrev();
        return 1;
    case kMainSeekBack:
    case kMainSeekForward: {
        const bool back = command == kMainSeekBack;
        if (midi) {
            const std::uint32_t pos = MidiPlayer.GetTimePos();
            if (back) {
                MidiPlayer.SetTimePos(pos < 5000 ? 0 : pos - 5000);
            } else if (pos + 5000 > MidiPlayer.GetTimeLength()) {
                PlayNext();
            } else {
                MidiPlayer.SetTimePos(pos + 5000);
            }
            return 1;
        }
        DWORD pos = 0;
        if (!CurrentAudioOut || CurrentAudioOut->getPos_Time(&pos) == 0) {
            return 0;
        }
        const DWORD target = back ? (pos < 5000 ? 0 : pos - 5000) : pos + 5000;
        return CurrentAudioOut->setPos_Time(target) != 0 ? 1 : 0;
    }
    case kMainVolumeUp:
    case kMainVolumeDown: {
        float v = VolumeSlider.value + (command == kMainVolumeUp ? 5.0f : -5.0f);
        v = command == kMainVolumeUp ? (v > 99.0f ? 100.0f : v) : (v < 1.0f ? 0.0f : v);
        SetVolume(v);
        MasterVolume.SetFaderValue(MasterVolume.GetMaximum() * v * 0.01f);
        return 1;
    }
    case kMainMute:
        if (MutedVolume == -1.0f) {
            MutedVolume = VolumeSlider.value;
            SetVolume(0.0f);
            MasterVolume.SetFaderValue(0.0f);
        } else {
            SetVolume(MutedVolume);
            MasterVolume.SetFaderValue(MasterVolume.GetMaximum() * MutedVolume * 0.01f);
            MutedVolume = -1.0f;
        }
        return 1;
    case kMainNextInput: {
        const int state = PlayState.load();
        if (state == MidiIn) {
            // Back to files: the current entry plays, as Play starts it from live input. Playing with
            // nothing opened would leave Play, Space and X nothing to act on.
            if (EntryChosen(*this)) {
                PlayPause();
            } else {
                StopPlay();
            }
        } else if (const int next = state == LineIn  ? MicIn
                                    : state == MicIn ? MidiIn
                                                     : LineIn;
                   next == MidiIn || OpenRecording()) {
            SetPlayState(next, 0);
        }
        // A paused song stays held when no recording device let the input change.
        if (PlayState.load() != state) {
            SetSuspend(0);
        }
        return 1;
    }
    default:
        return 1;
    }
}

void UIMainFrame::OnTimer(UINT_PTR id) {
    if (id == kTimerCdPoll) {
        PollCDMedia();
        return;
    }
    if (id == kTimerRowWalk) {
        WalkSlice();
        return;
    }
    if (id != kTimerSongTick) {
        return;
    }
    const int state = PlayState.load();
    if (state == Playing) {
        const bool busy = SeekDragging != 0 || (PlayList && PlayList->pressMode != YUIPlayListWnd::kNoPress);
        if (busy) {
            return;
        }
        DWORD pos = 0, len = 0;
        if (CurrentIsMidi.load() == 1) {
            if (!MidiPlayer.IsPlay()) {
                // The MIDI-file player sends no end message of its own: the tick posts it, so the
                // advance runs after this tick rather than inside an open that called it.
                if (MidiPlayer.IsStop()) {
                    PostMessage(m_hWnd, WM_STREAM_END, 0, 0);
                    return;
                }
                DrawSongInfo(0);
                return;
            }
            pos = MidiPlayer.GetTimePos();
            len = MidiPlayer.GetTimeLength();
        } else if (CurrentAudioOut && CurrentAudioOut->getLength_Time(nullptr) == 1) {
            CurrentAudioOut->getPos_Time(&pos);
            CurrentAudioOut->getLength_Time(&len);
        } else {
            DrawSongInfo(0);
            return;
        }
        DrawSongInfo(static_cast<int>(pos / 1000));
        // A stream that reports no length yet leaves the bar where it is.
        if (len > 0) {
            PosSlider.SetValue(static_cast<float>(pos) / static_cast<float>(len) * 100.0f, 0, 1);
        }
    } else if (state == LineIn || state == MicIn || state == MidiIn) {
        DrawSongInfo(state == LineIn ? -2 : state == MicIn ? -3 : -4);
    } else if (SongShown == 1) {
        // A paused song keeps its place and shows it; a stopped one starts again at 0:00.
        DrawSongInfo(state == Paused ? static_cast<int>(PausedPositionMs() / 1000) : 0);
    }
}
