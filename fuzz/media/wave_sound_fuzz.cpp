// Arbitrary bytes as a RIFF WAVE file in memory for the short-sound player. The player takes the
// file's extent from its header, so a header that claims more than the input is cut to the input;
// the samples found must lie inside the file and hold whole frames.
#include "platform/media/wave_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    file.resize(std::max<std::size_t>(size, 12));
    std::uint32_t extent = static_cast<std::uint32_t>(file[4] | file[5] << 8 | file[6] << 16) |
                           static_cast<std::uint32_t>(file[7]) << 24;
    if (extent > file.size() - 8) {
        extent = static_cast<std::uint32_t>(file.size() - 8);
        for (int i = 0; i < 4; ++i) {
            file[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(extent >> (8 * i));
        }
    }
    WaveSound sound;
    if (!ParseWaveMemory(file.data(), &sound)) {
        return 0;
    }
    const std::uint8_t* end = file.data() + 8 + extent;
    const unsigned frame = sound.spec.channels * (SDL_AUDIO_BITSIZE(sound.spec.format) / 8u);
    if (sound.samples < file.data() + 12 || sound.samples > end ||
        sound.bytes > static_cast<std::size_t>(end - sound.samples) || frame == 0 ||
        sound.bytes % frame != 0) {
        std::abort();
    }
    return 0;
}
