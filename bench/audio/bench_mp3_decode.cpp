// Decoding a three-minute MP3 file to 16-bit stereo, reported as a real-time factor (seconds of sound
// decoded per second). The file is encoded once per build tree from a generated tone with lame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plugins/decoder_mpeg/mpeg_source.h"

namespace {

constexpr int kSeconds = 180;
constexpr int kRate = 44100;

void Put32(std::FILE* f, std::uint32_t v) {
    std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

// A chord that drifts over time, so the encoder has real work and the decoder real frames.
bool WriteSourceWav(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const std::uint32_t bytes = kSeconds * kRate * 4;
    std::fwrite("RIFF", 1, 4, f);
    Put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    const std::uint8_t fmt[] = {16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0};
    std::fwrite(fmt, 1, sizeof(fmt), f);
    std::fwrite("data", 1, 4, f);
    Put32(f, bytes);
    std::vector<std::int16_t> block(2 * kRate);
    for (int s = 0; s < kSeconds; ++s) {
        for (int i = 0; i < kRate; ++i) {
            double t = s + double(i) / kRate;
            double base = 220 * (1 + 0.5 * std::sin(t * 0.05));
            block[2 * i] = static_cast<std::int16_t>(7000 * std::sin(2 * M_PI * base * t) +
                                                     3000 * std::sin(2 * M_PI * base * 1.5 * t));
            block[2 * i + 1] = static_cast<std::int16_t>(7000 * std::sin(2 * M_PI * base * 1.25 * t) +
                                                         2000 * std::sin(2 * M_PI * base * 3 * t));
        }
        std::fwrite(block.data(), sizeof(std::int16_t), block.size(), f);
    }
    return std::fclose(f) == 0;
}

// Empty when the encoder is missing.
std::string ThreeMinuteMp3() {
    namespace fs = std::filesystem;
    const std::string mp3 = (fs::current_path() / "three-minutes.mp3").string();
    if (fs::exists(mp3))
        return mp3;
    const std::string wav = (fs::current_path() / "three-minutes.wav").string();
    if (std::system("command -v lame >/dev/null 2>&1") != 0 || !WriteSourceWav(wav))
        return {};
    std::string command =
        "lame --quiet -b 192 '" + wav + "' '" + mp3 + ".part' && mv '" + mp3 + ".part' '" + mp3 + "'";
    bool ok = std::system(command.c_str()) == 0;
    fs::remove(wav);
    return ok ? mp3 : std::string();
}

void BM_DecodeThreeMinuteMp3(benchmark::State& state) {
    const std::string path = ThreeMinuteMp3();
    if (path.empty()) {
        state.SkipWithError("lame is not installed");
        return;
    }
    std::vector<std::int16_t> block(2 * 4096);
    std::uint64_t frames = 0;
    for (auto _ : state) {
        auto source = OpenMpegSource(OpenFileSource(path));
        if (!source) {
            state.SkipWithError("the file did not open");
            return;
        }
        while (size_t n = source->ReadFrames(block.data(), 4096))
            frames += n;
        benchmark::DoNotOptimize(block.data());
    }
    // Seconds of sound per second of decoding.
    state.counters["realtime_factor"] =
        benchmark::Counter(double(frames) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeThreeMinuteMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
