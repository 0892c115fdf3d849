/*
 * Walks the chunks of a RIFF WAVE image and points a WaveSound at its samples without copying
 * them, so the file's memory must outlive the sound. The format chunk has to come before the data
 * chunk, which ends the walk; other chunks are stepped over. Numbers are put together byte by byte
 * as little-endian, whatever the machine's own order.
 */
#include "platform/media/wave_memory.h"

#include <cstring>

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

bool ParseWaveMemory(const std::uint8_t* file, WaveSound* sound) {
    if (std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0) {
        return false;
    }
    // The RIFF size leaves out the eight bytes up to its own end: a field of 36 gives an end of
    // 44.
    const std::uint64_t end = 8 + static_cast<std::uint64_t>(Le32(file + 4));
    bool haveFormat = false;
    for (std::uint64_t at = 12; at + 8 <= end;) {
        const std::uint8_t* chunk = file + at;
        const std::uint64_t size = Le32(chunk + 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > end) {
                return false;
            }
            const std::uint16_t tag = Le16(chunk + 8);
            const std::uint16_t channels = Le16(chunk + 10);
            const std::uint32_t rate = Le32(chunk + 12);
            const std::uint16_t bits = Le16(chunk + 22);
            if (tag != 1 || channels < 1 || channels > 8 || rate == 0 || rate > 384000 ||
                (bits != 8 && bits != 16)) {
                return false;
            }
            sound->spec.freq = static_cast<int>(rate);
            sound->spec.channels = static_cast<Uint8>(channels);
            sound->spec.format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                return false;
            }
            const std::uint64_t bytes = body + size > end ? end - body : size;
            const std::uint32_t frame = sound->spec.channels * (SDL_AUDIO_BITSIZE(sound->spec.format) / 8u);
            sound->samples = chunk + 8;
            // Only whole frames are kept: 16-bit stereo has 4-byte frames, so 4098 bytes become
            // 4096.
            sound->bytes = static_cast<std::uint32_t>(bytes - bytes % frame);
            return true;
        }
        // Chunks are padded to an even length: a 5-byte chunk at 12 has its body at 20 and its
        // successor at 26.
        at = body + size + (size & 1);
    }
    return false;
}
