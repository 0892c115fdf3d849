// The main window's messages and timers, the keyboard entry, opened paths, the hand-off of a second
// start, the quick capture and the MIDI channel menu.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "engine/outputs/output_globals.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/sys/power_off.h"
#include "platform/sys/spawn.h"
#include "platform/win/windows.h"
#include "presets/record/preset_record.h"
#include "shell/command_line.h"
#include "shell/display_host.h"
#include "shell/environment_dialog.h"
#include "shell/hand_off.h"
#include "shell/key_commands.h"
#include "shell/main_window.h"
#include "shell/not_saved.h"
#include "shell/shell_globals.h"
#include "shell/start_page.h"
#include "shell/start_page_view.h"
#include "sound/audio_plugins.h"
#include "sound/midi/midi_in_device.h"
#include "sound/midi/midi_note_state.h"
#include "sound/mixer/mixer_control.h"
#include "widgets/yui_wnd.h"

namespace {

// Shows the text in a box without an owner window, so it works before the main window exists; no
// other window is disabled while it is up.
void DefaultOpenError(const char* text) {
    MessageBox(nullptr, text, kMainWindowTitle, MB_OK);
}

// Never null: it starts at the message box, and SetOpenErrorSink puts the box back when it is
// given null. ShowOpenError can therefore call it without a check.
void (*openErrorSink)(const char*) = &DefaultOpenError;

} // namespace

// CKLV::OpenPathList passes this function on as its error callback. The sink is read at the call,
// so one set later still receives the errors of an opening already under way.
void ShowOpenError(const char* text) {
    openErrorSink(text);
}

void SetOpenErrorSink(void (*sink)(const char* text)) {
    openErrorSink = sink ? sink : &DefaultOpenError;
}

// The shortcut chain sees each message before the switch does, and one it uses ends here with 0.
// Of the rest, a case that returns has dealt with its message, while one that breaks also lets
// DefWindowProc have it.
LRESULT CKLV::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (DispatchShortcutKey(message, wParam, lParam) == 0) {
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        // OnCreate reports success as 1, but WM_CREATE wants 0 to go on; -1 makes the creation of
        // the window fail.
        return OnCreate() == 1 ? 0 : -1;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_OPEN_HANDOFF:
        return OnOpenHandOff();
    case WM_ACTIVATE_INSTANCE:
        plat::DebugOut("shell: brought to the front by a later start\n");
        // A minimized window is restored first: bringing it to the foreground alone would leave it
        // minimized.
        if (IsIconic(hwnd_)) {
            ShowWindow(hwnd_, SW_RESTORE);
        }
        SetForegroundWindow(hwnd_);
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        break;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        break;
    case WM_SETFOCUS:
        // ShowCursor keeps a count rather than a state: the one added here is taken off again at
        // WM_KILLFOCUS, so the two calls have to stay paired.
        ShowCursor(TRUE);
        break;
    case WM_KILLFOCUS:
        ShowCursor(FALSE);
        break;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel comes to the window with the focus: the start page or the panel under the pointer
        // takes it.
        if (StartPageView && IsWindowVisible(StartPageView->Window())) {
            RECT view{};
            GetWindowRect(StartPageView->Window(), &view);
            // The wheel's position is in screen coordinates, as is the rectangle from
            // GetWindowRect, so neither is converted. The GET_ macros keep the sign, which a
            // display left of or above the main one needs.
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (PtInRect(&view, at)) {
                SendMessage(StartPageView->Window(), message, wParam, lParam);
                return 0;
            }
        }
        ForwardWheelToSkinChild(hwnd_, LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam),
                                POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_COMMAND: {
        // The low word is the command's number; the high word tells where it came from and would
        // spoil the comparisons below.
        const UINT command = LOWORD(wParam);
        if (command == kCmdEnvironmentSetting) {
            OpenEnvironmentDialog();
            return 0;
        }
        if (command >= kCmdMidiChannelFirst && command <= kCmdMidiChannelLast) {
            OnMidiChannel(command);
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd_, message, wParam, lParam);
}

// Turns the chain's answer into the window procedure's terms: 0 for a key that was used, 1 for a
// message that goes on to the switch.
int CKLV::DispatchShortcutKey(UINT message, WPARAM wParam, LPARAM) {
    return RunShortcutKey(message, wParam) == ShortcutUse::Passed ? 1 : 0;
}

// Both ways in for a key end here: the window procedure, and TranslateForViews for keys aimed at a
// view inside the window. They share Typed, so a number begun in one place can be continued in the
// other.
ShortcutUse CKLV::RunShortcutKey(UINT message, WPARAM wParam) {
    // A modal dialog or box runs over the player (which it disabled): keys reaching another of the
    // player's windows, such as the full-screen view, start nothing behind it.
    if (hwnd_ && !IsWindowEnabled(hwnd_)) {
        return ShortcutUse::Passed;
    }
    const ShortcutUse use =
        RunShortcutChain(StartupDone.load() == 1, message, wParam, *this, Panels(), Typed);
    // Stored after each run of the chain, whatever the message, so the atomic copy follows
    // Typed.number also when the chain resets it. Relaxed order is enough for a number that
    // announces no other data.
    TypedPresetNumber.store(Typed.number, std::memory_order_relaxed);
    return use;
}

// A window timer repeats until it is killed, so the timers meant to run once are killed in their
// own case. Without that the power-off request, for one, would come again at each interval.
void CKLV::OnTimer(UINT_PTR id) {
    switch (id) {
    case kTimerModeReapply:
        if (Display().DeviceLost()) {
            Display().ReapplyOutputMode();
            KillTimer(hwnd_, kTimerModeReapply);
        }
        break;
    case kTimerOsdKey:
    case kTimerOsdPanel:
        // Both timers clear the same single code: the one that runs out first takes down whatever
        // text is showing, even one set under the other timer.
        SetOsdCode(kOsdNone);
        KillTimer(hwnd_, id);
        break;
    case kTimerQuitTime:
        KillTimer(hwnd_, id);
        // The settings are saved before the system is asked to power off; the close follows when the
        // session ends.
        SaveSettings();
        plat::RequestPowerOff();
        break;
    case kTimerFirstShowing:
        KillTimer(hwnd_, id);
        // The window may have been shown by another way before this timer runs out; the first
        // showing is then not repeated.
        if (UiShown == 0) {
            FirstShowing();
        }
        break;
    case kTimerUpdater: {
        KillTimer(hwnd_, id);
        const std::string updater = plat::JoinPath(plat::ProgramFolder(), "KLVPUpdate");
        if (Switches.updater && plat::FileExists(updater)) {
            plat::SpawnProgram(updater, {"-p"});
        }
        break;
    }
    default:
        break;
    }
}

// The listener has already taken the file (shell/hand_off.h): the later start did not wait for this.
LRESULT CKLV::OnOpenHandOff() {
    // Without a hand-off listener, or with nothing waiting, the preset list stays on the page it
    // is on.
    if (!HandOffs) {
        return 0;
    }
    const std::vector<std::string> texts = HandOffs->TakeTexts();
    if (texts.empty()) {
        return 0;
    }
    for (const std::string& text : texts) {
        plat::DebugOut("shell: handed over: %s\n", text.c_str());
        // Opened with play and replace both 1, whereas dropped files pass 0 for replace.
        OpenCommandLine(text, 1, 1);
    }
    Panels().ShowPresetListLastPage();
    return 0;
}

void CKLV::OnDropFiles(HDROP drop) {
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Each name whole, however long: a path cut short names another file or none.
        std::string name(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
        // The first call gives the length without the closing null, the second the characters
        // copied. For a name of 6 characters the buffer holds 7, and the resize to 6 takes the
        // null off again.
        name.resize(DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size())));
        paths.push_back(std::move(name));
    }
    // The names are copied by now, so the drop's memory can be released before the opening, which
    // may take long. The handle must not be used after this.
    DragFinish(drop);
    OpenPathList(paths, 1, 0);
}

int CKLV::OpenCommandLine(const std::string& line, int play, int replace) {
    if (line.empty()) {
        return 0;
    }
    return OpenPathList(SplitCommandLine(line), play, replace);
}

// The :: is needed: inside the class this method hides the free function of the same name, which
// does the work on the panels.
int CKLV::OpenPathList(const std::vector<std::string>& paths, int play, int replace) {
    return ::OpenPathList(Panels(), paths, play, replace, &ShowOpenError);
}

// Channels count from 1: kCmdMidiChannelFirst gives 1, and the command after it gives 2.
// WM_COMMAND has checked the range before it calls this.
void CKLV::OnMidiChannel(UINT command) {
    MidiNotes.ToggleMidiChannel(static_cast<int>(command - (kCmdMidiChannelFirst - 1)));
}

// Only takes ticks away, from the excluded channels. The menu has to arrive with its channel items
// ticked, and a menu used again keeps the ticks removed earlier.
void CKLV::CheckMidiChannelMenu(HMENU menu) {
    for (int c = 1; c <= 16; ++c) {
        if (MidiNotes.IsChannelExcluded(c)) {
            CheckMenuItem(menu, kCmdMidiChannelFirst - 1 + static_cast<UINT>(c), MF_BYCOMMAND | MF_UNCHECKED);
        }
    }
}

void CKLV::OpenEnvironmentDialog() {
    RunEnvironmentDialog(hwnd_, OptionsMap, MidiInput ? MidiInput->GetDeviceListText() : std::string());
}

// The top bit tells that the key is down now, so a held key gives a negative value; comparing with
// 1 would miss it.
short CKLV::KeyState(int vk) {
    return GetAsyncKeyState(vk);
}

void CKLV::QuickCapture() {
    // Numbers an earlier run has written are passed over: a capture never replaces a picture.
    const std::string folder = plat::JoinPath(RootFolder, "Capture");
    // The counter moves on with each try, so the next capture starts after the last number used.
    // Five digits are a minimum: after 99999.bmp comes 100000.bmp, which still fits the buffer.
    do {
        char name[32];
        std::snprintf(name, sizeof(name), "%05d.bmp", captureCounter_++);
        LastCaptureFile = plat::JoinPath(folder, name);
    } while (plat::FileExists(LastCaptureFile));
    // Only a file that was written is announced with its path; otherwise the text says so.
    if (Display().CaptureScreen(LastCaptureFile.c_str())) {
        SetCaptureFileName(LastCaptureFile);
        SetOsdCode(kOsdCapture);
    } else {
        LastCaptureFile.clear();
        SetCaptureFileName({});
        SetOsdCode(kOsdCaptureFailed);
    }
    // Setting a timer that is already running starts it afresh, so a second capture within the 2
    // seconds gets its full time on the screen.
    SetTimer(hwnd_, kTimerOsdKey, 2000, nullptr);
}

// Posted, not sent: the close runs from the message loop after the caller has returned, not in the
// middle of the key command that asked for it.
void CKLV::PostClose() {
    PostMessage(hwnd_, WM_CLOSE, 0, 0);
}

void CKLV::ToggleFullScreen() {
    Display().ToggleFullScreen();
}

int CKLV::OutputMode() {
    return Display().OutputMode();
}

void CKLV::NextPreset() {
    StepPreset(1);
}

void CKLV::PreviousPreset() {
    StepPreset(-1);
}

// With exactly one preset selected the step goes through the list and wraps at its ends: of 5
// presets, position 4 plus 1 becomes 0, and 0 minus 1 becomes 4. With none or several selected, or
// an empty list, the sequence decides what comes next.
void CKLV::StepPreset(int step) {
    CPanelHost& panels = Panels();
    // Counted before the preset list is shown: showing it changes no selection.
    const int selected = panels.PresetListSelectedCount();
    panels.ShowPresetList();
    const int count = panels.PresetListCount();
    if (selected == 1 && count > 0) {
        int p = panels.PresetListSelectedPosition() + step;
        if (p > count - 1) {
            p = 0;
        } else if (p < 0) {
            p = count - 1;
        }
        panels.SelectAndApplyPreset(p);
        panels.ShowPresetPageOf(p);
    } else if (step > 0) {
        panels.SequenceNext();
    } else {
        panels.SequencePrevious();
    }
}

void CKLV::ToggleVoiceAnalysis() {
    // Flips every bit: 0 becomes -1 and -1 becomes 0, so the mode has to be tested against zero,
    // not against 1. The load and the store are separate steps, so two threads must not toggle at
    // once.
    VoiceAnalysisMode.store(~VoiceAnalysisMode.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void CKLV::ShowBadPresetNumber() {
    SetOsdCode(kOsdInvalidNumber);
    SetTimer(hwnd_, kTimerOsdKey, 1000, nullptr);
}

void CKLV::SetOsd(int code) {
    SetOsdCode(code);
}

void CKLV::AudioDebugInfo() {
    if (CurrentAudioOut) {
        CurrentAudioOut->setDebugInfo(1);
    }
}

int CKLV::LoadOptions() {
    OptionsState = LoadOptionsFile(SettingsPath("option.dat"), OptionsMap);
    // The copy is what SaveOptions compares with to see whether the session changed anything. It
    // has to be taken before the options are edited.
    OptionsAsRead = OptionsMap;
    if (OptionsState == OptionsLoad::Failed) {
        plat::DebugOut("shell: option.dat cannot be read; it is left as it is\n");
    } else if (OptionsState == OptionsLoad::NotUnderstood) {
        plat::DebugOut(
            "shell: option.dat holds lines this program does not write; it is never written over\n");
    }
    return OptionsState == OptionsLoad::Loaded || OptionsState == OptionsLoad::NotUnderstood ? 1 : 0;
}

int CKLV::SaveOptions() {
    // Changed options that cannot be stored are named on standard error: they are lost.
    const std::string path = SettingsPath("option.dat");
    if (OptionsNeedSaving(OptionsState, OptionsAsRead, OptionsMap)) {
        // Cleared so that an error left by some earlier call is not given as the reason for this
        // failure.
        errno = 0;
        if (SaveOptionsFile(path, OptionsMap)) {
            // From here on the file holds this map: a second save without further changes writes
            // nothing.
            OptionsAsRead = OptionsMap;
            OptionsState = OptionsMap.empty() ? OptionsLoad::Empty : OptionsLoad::Loaded;
        } else {
            SayNotSaved(path, WriteFailureText(errno));
        }
    } else if (OptionsMap != OptionsAsRead) {
        // Reached when the options changed but the file may not be written over, because it was
        // not understood or could not be read. The line repeats on a later save, as OptionsAsRead
        // stays as it was.
        SayNotSaved(path, OptionsState == OptionsLoad::NotUnderstood
                              ? "it holds lines this program does not write and is kept as it was"
                              : kKeptUnread);
    }
    // Also returned when nothing was stored: the caller learns of a failure only through the line
    // on standard error.
    return 1;
}

// Puts the loaded map into effect, so LoadOptions has to run first and the panels must exist. Keys
// without a branch here are passed over. The automatic preset settings and the output mode wait
// until after the loop, since they combine several keys or depend on the displays.
void CKLV::ApplyOptions() {
    CPanelHost& panels = Panels();
    for (const auto& [key, value] : OptionsMap) {
        if (key == "FFT") {
            static constexpr struct {
                const char* size;
                int command;
            } kSizes[] = {
                {"512", kPrefFft512}, {"1024", kPrefFft1024}, {"2048", kPrefFft2048}, {"4096", kPrefFft4096}};
            for (const auto& s : kSizes) {
                if (value == s.size) {
                    panels.ApplyFftOption(s.command);
                }
            }
        } else if (key == "FPS") {
            static constexpr int kRates[] = {15, 30, 60, 120};
            // The index serves both the panel's choice and kRates, so the two have to keep the
            // same order. "50" gives index 2 and thus 60; a text that is no number reads as 0 and
            // gives 15.
            const int index = FrameRateChoice(std::atoi(value.c_str()));
            panels.SetFrameRateChoice(index);
            TargetFrameRate.store(kRates[index], std::memory_order_relaxed);
        } else if (key == "PLAYLIST") {
            panels.SetPlayListOption(ParsePlayListOption(value));
        } else if (key == "PRESET") {
            if (value == "ONLYADDED") {
                panels.SelectAddedPresets();
            } else if (value.find('(') != std::string::npos) {
                panels.SelectPresets(ParsePresetNumbers(value));
            }
        } else if (key == "QUITTIME") {
            const auto [h, m] = SplitPair(value, ':');
            QuitHour = h;
            QuitMinute = m;
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            // The result is below 1440 minutes, so its milliseconds, at most about 86 million, fit
            // the timer's unsigned value.
            const int d = QuitTimerMinutes(h, m, local.tm_hour, local.tm_min);
            SetTimer(hwnd_, kTimerQuitTime, static_cast<UINT>(d) * 60000u, nullptr);
        } else if (key == "REPEAT") {
            panels.SetRepeatMode(RepeatModeOf(value));
        } else if (key == "RES") {
            const auto [w, h] = SplitPair(value, '*');
            panels.SetResolutionChoice(NearestResolution(panels.ResolutionEntries(), w, h));
        } else if (key == "TRANSITION") {
            const float v = ClampTransition(static_cast<float>(std::atof(value.c_str())));
            // The value goes to the current preset, the slider and InfoSettings, which have to
            // agree. The preset's field is a plain float, so the store goes through atomic_ref;
            // other threads' accesses must do so too while they can overlap with it.
            std::atomic_ref<float>(CurrentPreset.fTransitionTime).store(v, std::memory_order_relaxed);
            panels.SetTransitionSlider(v);
            InfoSettings.TransitionDelay = v;
        } else if (key == "VOLUME") {
            const int n = ClampVolume(std::atoi(value.c_str()));
            panels.SetVolumeSlider(n);
            // The option is a percentage of the fader's maximum: 50 sets the fader to half of it.
            MasterVolume.SetFaderValue(MasterVolume.GetMaximum() * static_cast<float>(n) * 0.01f);
        }
    }
    const AutoPresetOptions autoPreset = ReadAutoPresetOptions(OptionsMap);
    if (autoPreset.apply) {
        // -1 tells the panel that no time or volume was given, as when the key is missing or
        // "OFF".
        panels.ApplyAutoPreset(autoPreset.flags, autoPreset.byTimeSeconds.value_or(-1),
                               autoPreset.byVolume.value_or(-1));
    }
    // With a second display the output buttons start in the preview's state: the second display
    // and both screens can be chosen, by the keys and by "MODE" below.
    if (AdapterCount > 1) {
        panels.SetOutputButtons(2);
    }
    // A start in full screen outranks the stored "MODE", which is then not looked at.
    if (StartFullScreen) {
        Display().EnterFullScreen(1, 1);
    } else if (const auto mode = OptionsMap.find("MODE"); mode != OptionsMap.end()) {
        // Through the preference panel, whose output buttons and choice follow the mode.
        if (mode->second == "VOUT") {
            panels.PreferKey(kPrefVideoOutMode);
        } else if (mode->second == "BOTH") {
            panels.PreferKey(kPrefBothMode);
        }
    }
}

std::string CKLV::StartPageHost() {
    std::string host;
    // Looked up only when the section exists, so that none is added to the saved file.
    if (ConfigStore.GetSections().count("StartPage") != 0) {
        ConfigStore.GetString("StartPage", "Host", host);
    }
    return host;
}

std::string CKLV::StartPageTitle() {
    std::string title;
    if (ConfigStore.GetSections().count("StartPage") != 0) {
        ConfigStore.GetString("StartPage", "Title", title);
    }
    return title;
}

int CKLV::CheckStartPage() {
    return CheckStartPageAt(StartPageHost(), StartPageTitle());
}
