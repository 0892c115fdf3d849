// What the two frame tools share around the frame driver: their view size limits, their data folder,
// the WAV file they draw from and the slice of its sound each frame analyses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render-frames/frame_driver.h"

// A view the tools draw: 16 to 4096 pixels each way.
bool IsToolViewSize(int width, int height);

// Sets the data folder ($KALEVO_DATA_DIR, else the program's own) and reads the WAV file's sound and
// rate into `config`; false after printing why, after the tool's name, on standard error.
bool LoadToolSound(const char* tool, const std::string& wav, FrameDriverConfig* config,
                   std::vector<std::int16_t>* pcm);

// The sound frame `index` analyses: 2 x fftSize samples from where 60 frames a second put it,
// silence past the end of the file.
void FrameSound(const std::vector<std::int16_t>& pcm, const FrameDriverConfig& config, int index,
                std::vector<std::int16_t>* window);

// The time of frame `index` at 60 frames a second, in milliseconds.
inline double FrameTimeMs(int index) {
    return index * 1000.0 / 60.0;
}
