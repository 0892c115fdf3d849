// Motion-JPEG AVI files: the RIFF structure read with bounds checks into the frame size, the frame
// period and where each compressed frame lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::media {

struct AviFrame {
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct AviFilm {
    int width = 0;
    int height = 0;
    std::uint32_t microsPerFrame = 0;
    std::vector<AviFrame> frames; // into the bytes the film was read from
};

// False for anything that is not a RIFF "AVI " file with a main header and at least one video frame
// ("##dc" or "##db" chunks of the "movi" list); sizes beyond 8192 pixels a side are refused.
bool ReadAviFilm(const std::uint8_t* data, std::size_t size, AviFilm* film);

} // namespace plat::media
