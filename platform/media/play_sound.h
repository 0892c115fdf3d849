// Short sounds: a RIFF WAVE file in memory played once on the default audio output, beside whatever
// else plays. Windows-compatible names and values; our own declarations.
#pragma once

#include "platform/base/types.h"

constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_MEMORY = 0x0004;

// With SND_MEMORY, `sound` points at a whole RIFF WAVE file (PCM, 8 or 16 bits) whose size the RIFF
// header gives; it replaces the sound playing. SND_ASYNC returns at once, otherwise the call returns
// when the sound has played. A null `sound` stops the sound playing. FALSE for a sound by name, a
// file that is not PCM WAVE, or no audio output.
BOOL sndPlaySoundA(const char* sound, UINT flags);
