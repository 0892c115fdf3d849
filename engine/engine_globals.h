// The settings the engine reads every frame, written by the panels and the shell. Single values that
// the user-interface thread writes while the engine runs are relaxed atomics of the same size as the
// plain values; pointers and tables change only while the engine is stopped or held by the render
// pause.
#pragma once

#include <atomic>

#include "sound/plugin_api/audio_plugin.h"

class CVisualEffect;

static_assert(std::atomic<int>::is_always_lock_free && sizeof(std::atomic<int>) == sizeof(int));
static_assert(std::atomic<float>::is_always_lock_free && sizeof(std::atomic<float>) == sizeof(float));

// N, points per channel: 512, 1024, 2048 or 4096. Changed only while the engine thread is stopped.
extern int FftSize;
// Hearing-threshold table of the current FFT size (N/2 doubles); changed with FftSize.
extern const double* CurrentAthTable;
// Contrast curve chosen by the display control panel (100 floats), or null.
extern std::atomic<const float*> CurrentContrastTable;
// Frames per second to pace to (kept within 1..1000 when applied).
extern std::atomic<int> TargetFrameRate;
// The rate for which the frame period was last computed (engine thread only).
extern int AppliedFrameRate;
// Percent; the volume-jump trigger is armed only for values in (0, 1000).
extern std::atomic<float> VolumeJumpThreshold;
extern std::atomic<int> VoiceAnalysisMode;
// Screens drawn (1 or 2); changed inside the render pause.
extern unsigned OutputCount;
// Effects of the current and of the outgoing preset per screen; changed inside the render pause.
extern CVisualEffect* CurrentEffect[2];
extern CVisualEffect* PreviousEffect[2];
// A preset cross-fade runs.
extern std::atomic<int> CrossFadeActive;

// The play state of the player bar.
enum PlayStates { Stopped = 0, Playing = 1, Paused = 2, LineIn = 3, MicIn = 4, MidiIn = 5 };
extern std::atomic<int> PlayState;

// The format assumed when the play state names no stream: 16-bit stereo at 44100 Hz.
extern const WAVEFORMATEX BuiltInFormat;
