// The automatic preset change of the preference panel: its modes and trigger bits, the interval
// timer, the volume-jump notice and enabling or disabling the whole mechanism.
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/volume_jump.h"
#include "panels/visual/panel_build.h"
#include "panels/visual/prefer_frame.h"

namespace {
// Also passed to OnTimer by OnVolumeJump, so that a volume jump gets through the same id check as
// a timer tick.
constexpr UINT_PTR kIntervalTimer = 0;
// The time and volume triggers are kept apart from the mode. Mode changes mask with this, so the
// user's triggers survive them.
constexpr int kTriggerBits = AUTOPRESET_BYTIME | AUTOPRESET_BYVOLUME;
} // namespace

void UIPreferFrame::EnableByTimeGroup(bool on) {
    ByTimeRegion.EnableWnd(on ? TRUE : FALSE);
}

void UIPreferFrame::EnableByMuteGroup(bool on) {
    ByMuteRegion.EnableWnd(on ? TRUE : FALSE);
}

void UIPreferFrame::ShowModeButtons(int mode) {
    ShowOn(SequenceButton, mode == AUTOPRESET_SEQUENCE);
    ShowOn(RandomButton, mode == AUTOPRESET_RANDOM);
    ShowOn(BySongButton, mode == AUTOPRESET_BYSONG);
}

// Common path of the three mode setters. Returns 0 and changes nothing if the mode's button is
// disabled, even when forced, or if the mode is already set and force is 0. EnableAutoPreset needs
// force because it restores the flags first, so the mode would already look set.
int UIPreferFrame::EnterMode(int mode, int force) {
    YUIBtnWnd& button = mode == AUTOPRESET_SEQUENCE ? SequenceButton
                        : mode == AUTOPRESET_RANDOM ? RandomButton
                                                    : BySongButton;
    if (!IsEnabled(button) || (force == 0 && (AutoPresetFlags & mode))) {
        return 0;
    }
    if (mode == AUTOPRESET_BYSONG) {
        EnableByTimeGroup(false);
        EnableByMuteGroup(false);
        // By song, the trigger bits stay in the flags but the interval timer is stopped and both
        // trigger groups are disabled.
        services_.StopTimer(m_hWnd, kIntervalTimer);
        ShowModeButtons(mode);
        AutoPresetFlags = (AutoPresetFlags & kTriggerBits) | mode;
        SavedAutoPresetFlags = AutoPresetFlags;
        VolumeJumpThreshold.store(1000.0f, std::memory_order_relaxed);
        services_.ShowOsd(kOsdAutoPresetBySong);
        return 1;
    }
    EnableByTimeGroup(true);
    EnableByMuteGroup(true);
    ShowModeButtons(mode);
    // Replaces the old mode and keeps the triggers: sequence with by-time becomes random with
    // by-time.
    AutoPresetFlags = (AutoPresetFlags & kTriggerBits) | mode;
    // The saved copy is what EnableAutoPreset brings back after the mechanism was switched off, so
    // changes made by the user must reach both.
    SavedAutoPresetFlags = AutoPresetFlags;
    // Starts from -1, the value used here for no volume trigger; the slider's threshold replaces
    // it below if that trigger is set.
    VolumeJumpThreshold.store(-1.0f, std::memory_order_relaxed);
    if (AutoPresetFlags & AUTOPRESET_BYTIME) {
        ShowOn(ByTimeButton, true);
        RestartPresetTimer();
    }
    if (AutoPresetFlags & AUTOPRESET_BYVOLUME) {
        ShowOn(ByMuteButton, true);
        VolumeJumpThreshold.store(ByMuteSlider.value, std::memory_order_relaxed);
    }
    services_.ShowOsd(mode == AUTOPRESET_SEQUENCE ? kOsdAutoPresetSequence : kOsdAutoPresetRandom);
    return 1;
}

int UIPreferFrame::SetSequenceMode(int force) {
    return EnterMode(AUTOPRESET_SEQUENCE, force);
}

int UIPreferFrame::SetRandomMode(int force) {
    return EnterMode(AUTOPRESET_RANDOM, force);
}

int UIPreferFrame::SetBySongMode(int force) {
    return EnterMode(AUTOPRESET_BYSONG, force);
}

// The sequence button stands for all three mode buttons, which EnableAutoPreset enables and
// disables together. The trigger bits are kept, so the next mode chosen takes them up again.
int UIPreferFrame::SetAutoPresetOff() {
    if (!IsEnabled(SequenceButton)) {
        return 0;
    }
    AutoPresetFlags = (AutoPresetFlags & kTriggerBits) | AUTOPRESET_OFF;
    SavedAutoPresetFlags = AutoPresetFlags;
    EnableByTimeGroup(false);
    EnableByMuteGroup(false);
    ShowModeButtons(0);
    VolumeJumpThreshold.store(-1.0f, std::memory_order_relaxed);
    services_.StopTimer(m_hWnd, kIntervalTimer);
    services_.ShowOsd(kOsdAutoPresetBase);
    return 1;
}

int UIPreferFrame::ToggleByTime() {
    if (!IsEnabled(ByTimeButton)) {
        return 0;
    }
    const bool on = (AutoPresetFlags & AUTOPRESET_BYTIME) == 0;
    ShowOn(ByTimeButton, on);
    AutoPresetFlags = on ? AutoPresetFlags | AUTOPRESET_BYTIME : AutoPresetFlags & ~AUTOPRESET_BYTIME;
    SavedAutoPresetFlags = AutoPresetFlags;
    // Must follow the flag change, because RestartPresetTimer reads the by-time bit to decide
    // between starting and stopping.
    RestartPresetTimer();
    services_.ShowOsd(on ? kOsdByTimeOn : kOsdByTimeOff);
    return 1;
}

int UIPreferFrame::ToggleByVolume() {
    if (!IsEnabled(ByMuteButton)) {
        return 0;
    }
    const bool on = (AutoPresetFlags & AUTOPRESET_BYVOLUME) == 0;
    ShowOn(ByMuteButton, on);
    AutoPresetFlags = on ? AutoPresetFlags | AUTOPRESET_BYVOLUME : AutoPresetFlags & ~AUTOPRESET_BYVOLUME;
    // The slider's value counts only while the trigger is on; switching it off puts back -1.
    VolumeJumpThreshold.store(on ? ByMuteSlider.value : -1.0f, std::memory_order_relaxed);
    SavedAutoPresetFlags = AutoPresetFlags;
    services_.ShowOsd(on ? kOsdByVolumeOn : kOsdByVolumeOff);
    return 1;
}

void UIPreferFrame::RestartPresetTimer() {
    if (AutoPresetFlags & AUTOPRESET_BYTIME) {
        // The slider is in seconds and the timer in milliseconds: 12.5 becomes 12500.
        services_.StartTimer(m_hWnd, kIntervalTimer, static_cast<UINT>(ByTimeSlider.value * 1000.0f));
    } else {
        services_.StopTimer(m_hWnd, kIntervalTimer);
    }
}

void UIPreferFrame::EnableAutoPreset(int on) {
    // Cleared first in either case; the mode setters called below put their own threshold in its
    // place.
    VolumeJumpThreshold.store(-1.0f, std::memory_order_relaxed);
    if (on == 1) {
        AutoPresetFlags = SavedAutoPresetFlags;
        // Must come before the setters below, which return without doing anything while their
        // button is disabled.
        for (YUIBtnWnd* b : {&RandomButton, &SequenceButton, &BySongButton}) {
            b->EnableWnd(TRUE);
        }
        if (AutoPresetFlags == AUTOPRESET_OFF) {
            EnableByTimeGroup(false);
            EnableByMuteGroup(false);
            SetAutoPresetOff();
        } else if (AutoPresetFlags & AUTOPRESET_SEQUENCE) {
            SetSequenceMode(1);
        } else if (AutoPresetFlags & AUTOPRESET_RANDOM) {
            SetRandomMode(1);
        } else if (AutoPresetFlags & AUTOPRESET_BYSONG) {
            SetBySongMode(1);
        }
    } else {
        // Only the live flags are cleared. SavedAutoPresetFlags keeps the user's choice for the
        // next time this is enabled.
        AutoPresetFlags = AUTOPRESET_OFF;
        if (IsEnabled(RandomButton)) {
            EnableByTimeGroup(false);
            EnableByMuteGroup(false);
            for (YUIBtnWnd* b : {&RandomButton, &BySongButton, &SequenceButton}) {
                b->EnableWnd(FALSE);
            }
        }
        services_.StopTimer(m_hWnd, kIntervalTimer);
    }
    ShowOn(ByMuteButton, (AutoPresetFlags & AUTOPRESET_BYVOLUME) != 0);
    ShowOn(ByTimeButton, (AutoPresetFlags & AUTOPRESET_BYTIME) != 0);
}

// Moves to another preset according to the mode, for timer ticks and for volume jumps alike.
void UIPreferFrame::OnTimer(UINT_PTR id) {
    if (services_.RenderPaused() || id != kIntervalTimer) {
        return;
    }
    if (AutoPresetFlags == AUTOPRESET_OFF) {
        services_.StopTimer(m_hWnd, kIntervalTimer);
        return;
    }
    const int state = services_.CurrentPlayState();
    // The timer is left running while nothing plays, so changes go on with the first tick after
    // playback resumes.
    if (state == Stopped || state == Paused) {
        return;
    }
    if (AutoPresetFlags & AUTOPRESET_RANDOM) {
        services_.PresetRandom();
    } else if (AutoPresetFlags & (AUTOPRESET_SEQUENCE | AUTOPRESET_BYSONG)) {
        services_.PresetNext();
    }
}

void UIPreferFrame::OnVolumeJump() {
    // The engine posted the notice after its frame; the next one may come once this one is handled.
    AcknowledgeVolumeJump();
    OnTimer(kIntervalTimer);
    // Starts the interval afresh after a jump, so a timed change doesn't follow right behind: with
    // 30 seconds set and a jump at 20, the next tick is due at 50 and not at 30.
    RestartPresetTimer();
}
