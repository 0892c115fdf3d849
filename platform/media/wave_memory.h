// A whole RIFF WAVE file in memory, read as the short-sound player takes it: the extent of the file
// is what its RIFF header gives.
#pragma once

#include <SDL.h>

#include <cstdint>

struct WaveSound {
    SDL_AudioSpec spec{};
    const std::uint8_t* samples = nullptr;
    std::uint32_t bytes = 0;
};

// The format and samples of a RIFF WAVE file whose extent its header gives; every chunk must lie in
// it (a data chunk that claims more is cut at the end of the file). False for anything but 8- or
// 16-bit PCM.
bool ParseWaveMemory(const std::uint8_t* file, WaveSound* sound);
