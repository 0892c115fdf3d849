// Writes a motion-JPEG AVI file: RIFF "AVI ", its headers, the "movi" list of JPEG frames and an index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool WriteMjpegAvi(const std::string& path, int width, int height, int framesPerSecond,
                   const std::vector<std::vector<std::uint8_t>>& jpegFrames);
