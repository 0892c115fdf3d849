// The capture sound, made once: two short bursts of noise (the shutter opening and closing), each
// falling off quickly, stored as the RIFF WAVE file the player plays from memory.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "resources/player/player_parts.h"

namespace res {
namespace {

constexpr std::uint32_t kRate = 11025;
constexpr std::uint32_t kSampleBytes = 5480;
constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint32_t kFileBytes = kHeaderBytes + kSampleBytes;
static_assert(kFileBytes == 5524);

void Put16(BYTE* p, std::uint16_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void Put32(BYTE* p, std::uint32_t v) {
    Put16(p, static_cast<std::uint16_t>(v));
    Put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

std::array<BYTE, kFileBytes> Make() {
    std::array<BYTE, kFileBytes> f{};
    std::memcpy(&f[0], "RIFF", 4);
    Put32(&f[4], kFileBytes - 8);
    std::memcpy(&f[8], "WAVEfmt ", 8);
    Put32(&f[16], 16);    // format chunk size
    Put16(&f[20], 1);     // PCM
    Put16(&f[22], 1);     // mono
    Put32(&f[24], kRate); // samples per second
    Put32(&f[28], kRate); // bytes per second
    Put16(&f[32], 1);     // block align
    Put16(&f[34], 8);     // bits per sample
    std::memcpy(&f[36], "data", 4);
    Put32(&f[40], kSampleBytes);
    std::uint32_t noise = 0x2545F491u; // fixed seed: the same sound every run
    for (std::uint32_t i = 0; i < kSampleBytes; ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const double white = static_cast<double>(noise & 0xFFFF) / 32767.5 - 1.0;
        const double t = static_cast<double>(i) / kRate;
        const double open = std::exp(-t / 0.012);
        const double closeAt = 0.22;
        const double close = t >= closeAt ? 0.8 * std::exp(-(t - closeAt) / 0.018) : 0.0;
        const double v = white * (open + close);
        f[kHeaderBytes + i] = static_cast<BYTE>(std::lround(128.0 + std::clamp(v, -1.0, 1.0) * 120.0));
    }
    return f;
}

} // namespace

std::span<const BYTE> ShutterSound() {
    static const std::array<BYTE, kFileBytes> file = Make();
    return file;
}

} // namespace res
