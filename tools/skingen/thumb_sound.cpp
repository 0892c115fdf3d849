// Writes the music the preset thumbnails are rendered from: four seconds of 16-bit stereo at 44100 Hz,
// a bass line under chords struck on every beat with a melody above, so that every band of the
// spectrum has notes that start, swell and fade, as in a song.
//
// Usage: kalevo_thumbsound <file.wav>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 4.0;
constexpr double kBeat = 0.5;

double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

void PutLe(std::FILE* f, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalevo_thumbsound <file.wav>\n");
        return 2;
    }
    // Am - F - C - G, one chord a beat; the melody walks the chord tones an octave up.
    const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};
    const int melody[8] = {12, 15, 19, 15, 8, 12, 15, 22};
    const auto count = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<std::int16_t> samples(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int beat = static_cast<int>(t / kBeat);
        const double inBeat = t - beat * kBeat;
        const int* chord = chords[beat % 4];
        const double strike = std::exp(-inBeat * 5.0);
        double left = 0.0;
        double right = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double v = 0.16 * strike * std::sin(2 * M_PI * Note(chord[k] - 12) * t);
            left += v * (k == 0 ? 1.0 : 0.6);
            right += v * (k == 2 ? 1.0 : 0.6);
        }
        const double bass = 0.30 * std::exp(-inBeat * 2.5) * std::sin(2 * M_PI * Note(chord[0] - 24) * t);
        const double lead = 0.18 * std::exp(-inBeat * 3.0) * std::sin(2 * M_PI * Note(melody[beat % 8]) * t);
        left += bass + lead * 0.7;
        right += bass + lead;
        samples[2 * i] =
            static_cast<std::int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, left)) * 32000));
        samples[2 * i + 1] =
            static_cast<std::int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, right)) * 32000));
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "kalevo_thumbsound: cannot write %s\n", argv[1]);
        return 1;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fputs("RIFF", f);
    PutLe(f, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", f);
    PutLe(f, 16, 4);
    PutLe(f, 1, 2);
    PutLe(f, 2, 2);
    PutLe(f, kRate, 4);
    PutLe(f, kRate * 4, 4);
    PutLe(f, 4, 2);
    PutLe(f, 16, 2);
    std::fputs("data", f);
    PutLe(f, dataBytes, 4);
    const bool ok = std::fwrite(samples.data(), 2, samples.size(), f) == samples.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "kalevo_thumbsound: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
