/*
 * Defines the shared engine settings with their start values, which leave the volume-jump trigger
 * disarmed, one screen active and no effect set.
 */
#include "engine/engine_globals.h"

int FftSize = 512;
const double* CurrentAthTable = nullptr;
std::atomic<const float*> CurrentContrastTable{nullptr};
std::atomic<int> TargetFrameRate{60};
int AppliedFrameRate = 60;
std::atomic<float> VolumeJumpThreshold{-1.0f};
std::atomic<int> VoiceAnalysisMode{0};
unsigned OutputCount = 1;
CVisualEffect* CurrentEffect[2] = {nullptr, nullptr};
CVisualEffect* PreviousEffect[2] = {nullptr, nullptr};
std::atomic<int> CrossFadeActive{0};
std::atomic<int> PlayState{Stopped};
// 4 bytes per stereo frame times 44100 gives 176400 bytes per second.
const WAVEFORMATEX BuiltInFormat = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
