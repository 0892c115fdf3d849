// Each built-in preset drawn by the effect it names, as the player shows it: 600 frames of a
// generated chord at 1280 x 720 (the effect into its target, the target onto the back buffer,
// presented). Reports frames per second and the 99th-percentile frame time. Each preset runs twice in
// a row, "before" with the passes nobody sees that earlier builds made (SurplusPasses: the trail
// copy, Original's clear before its background, depth clears and surface, SonicRadar's texture) and
// "after" without, so both columns come from one run on one machine. Sanitizer builds run a short
// smoke pass instead (20 frames at 320 x 180).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/infi/infi_archive.h"
#include "engine/effects/effect_globals.h"
#include "tools/render-frames/frame_driver.h"

namespace {

// g++ says so with a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KALEVO_BENCH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALEVO_BENCH_SANITIZED 1
#endif
#endif

#if defined(KALEVO_BENCH_SANITIZED)
constexpr int kFrames = 20, kWidth = 320, kHeight = 180;
#else
constexpr int kFrames = 600, kWidth = 1280, kHeight = 720;
#endif
constexpr int kRate = 44100;

std::string DataFolder() {
    if (const char* folder = std::getenv("KALEVO_DATA_DIR")) {
        return folder;
    }
    const char* app = std::getenv("KALEVO_APP_DIR");
    return std::string(app ? app : ".") + "/Kalevo/dat";
}

// Sets SurplusPasses for one benchmark and puts it back.
class SurplusPassesFor {
public:
    explicit SurplusPassesFor(bool on) : saved_(SurplusPasses.exchange(on)) {}
    ~SurplusPassesFor() { SurplusPasses = saved_; }
    SurplusPassesFor(const SurplusPassesFor&) = delete;
    SurplusPassesFor& operator=(const SurplusPassesFor&) = delete;

private:
    bool saved_;
};

void RunPreset(benchmark::State& state, const std::string& preset, bool before) {
    const SurplusPassesFor passes(before);
    FrameDriverConfig config;
    config.preset = preset;
    config.dataFolder = DataFolder();
    config.width = kWidth;
    config.height = kHeight;
    config.sampleRate = kRate;
    CFrameDriver driver;
    std::string error;
    if (!driver.Open(config, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::int16_t> pcm = ChordFrames(kRate, kFrames / 60.0 + 0.2);
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            const auto frameStart = std::chrono::steady_clock::now();
            const auto offset = 2 * static_cast<std::size_t>(i * kRate / 60);
            driver.RenderFrame(pcm.data() + offset, i * 1000.0 / 60.0);
            driver.Present();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart)
                    .count());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        std::sort(times.begin(), times.end());
        const auto p99 = times[std::min(times.size() - 1, static_cast<std::size_t>(times.size() * 0.99))];
        state.counters["fps"] = kFrames / seconds;
        state.counters["p99_ms"] = p99;
    }
}

// Two benchmarks per built-in preset, named by its effect and section ("Laser/Preset16/before").
int RegisterPresets() {
    constexpr const char* kEffectKey = "strEqualizer = ";
    CInFiArchive package;
    if (!package.Open((DataFolder() + "/config.dat").c_str())) {
        return 0;
    }
    InFiStream* entry = package.OpenEntry("preset_config.ini");
    if (!entry) {
        return 0;
    }
    std::vector<char> text(entry->GetSize());
    const bool read = !text.empty() && entry->Read(text.data(), static_cast<unsigned>(text.size())) ==
                                           static_cast<int>(text.size());
    package.CloseEntry(entry);
    // Registration runs before main, before the preset store's tables exist: read the sections'
    // effect names from the settings text directly.
    int count = 0;
    std::string section;
    std::size_t at = 0;
    const std::string all(text.begin(), text.end());
    while (read && at < all.size()) {
        std::size_t end = all.find('\n', at);
        end = end == std::string::npos ? all.size() : end;
        std::string line = all.substr(at, end - at);
        at = end + 1;
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (section.rfind("Preset", 0) == 0 && line.rfind(kEffectKey, 0) == 0) {
            const std::string effect = line.substr(std::strlen(kEffectKey));
            for (const bool before : {true, false}) {
                const std::string name = effect + "/" + section + (before ? "/before" : "/after");
                benchmark::RegisterBenchmark(name.c_str(), RunPreset, section, before)
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            }
            ++count;
        }
    }
    return count;
}

const int registered = RegisterPresets();

} // namespace
