// Each built-in preset drawn by the effect it names, as the player shows it: 600 frames of a
// generated chord at 1280 x 720 (the effect into its target, the target onto the back buffer,
// presented; KALEVO_BENCH_FRAMES sets another count). Reports frames per second, the 99th-percentile frame
// time and the page faults per frame. Each preset runs three times in a row, every run in a process of its
// own forked for it (the allocator's settings cannot be undone in a process): "earlier" with the passes
// nobody sees that earlier builds made (SurplusPasses: the trail copy, Original's clear before its
// background, depth clears and surface, SonicRadar's and Spread's textures) and the C library's default heap
// trimming, "before" with that trimming alone, and "after" with the heap kept across frames as the player
// sets it at start-up. All columns come from one run on one machine. Sanitizer builds run a short smoke pass
// instead (20 frames at 320 x 180).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/infi/infi_archive.h"
#include "engine/effects/effect_globals.h"
#include "platform/base/heap.h"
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
constexpr int kDefaultFrames = 20, kWidth = 320, kHeight = 180;
#else
constexpr int kDefaultFrames = 600, kWidth = 1280, kHeight = 720;
#endif

// KALEVO_BENCH_FRAMES (1..100000) shortens or lengthens a run, for a busy machine.
int FrameCount() {
    const char* text = std::getenv("KALEVO_BENCH_FRAMES");
    const long n = text ? std::strtol(text, nullptr, 10) : 0;
    return n >= 1 && n <= 100000 ? static_cast<int>(n) : kDefaultFrames;
}

const int kFrames = FrameCount();
constexpr int kRate = 44100;

std::string DataFolder() {
    if (const char* folder = std::getenv("KALEVO_DATA_DIR")) {
        return folder;
    }
    const char* app = std::getenv("KALEVO_APP_DIR");
    return std::string(app ? app : ".") + "/Kalevo/dat";
}

enum class Variant { Earlier, Before, After };

// What a measuring child hands back through its pipe.
struct Measured {
    double seconds = 0.0;
    double p99 = 0.0;
    double faultsPerFrame = 0.0;
    char error[200] = {};
};

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// In the child: the frames of one preset, the process set up as the variant says.
Measured Measure(const std::string& preset, Variant variant) {
    Measured out;
    SurplusPasses = variant == Variant::Earlier;
    // A sanitizer's allocator refuses the settings: its columns then differ by chance alone.
    if (variant == Variant::After) {
        plat::KeepHeapAcrossFrames();
    }
    FrameDriverConfig config;
    config.preset = preset;
    config.dataFolder = DataFolder();
    config.width = kWidth;
    config.height = kHeight;
    config.sampleRate = kRate;
    CFrameDriver driver;
    std::string error;
    if (!driver.Open(config, &error)) {
        std::snprintf(out.error, sizeof out.error, "%s", error.c_str());
        return out;
    }
    const std::vector<std::int16_t> pcm = ChordFrames(kRate, kFrames / 60.0 + 0.2);
    std::vector<double> times;
    times.reserve(kFrames);
    const long faults = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        const auto frameStart = std::chrono::steady_clock::now();
        const auto offset = 2 * static_cast<std::size_t>(i * kRate / 60);
        driver.RenderFrame(pcm.data() + offset, i * 1000.0 / 60.0);
        driver.Present();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.faultsPerFrame = static_cast<double>(MinorFaults() - faults) / kFrames;
    std::sort(times.begin(), times.end());
    out.p99 =
        times[std::min(times.size() - 1, static_cast<std::size_t>(static_cast<double>(times.size()) * 0.99))];
    return out;
}

// Runs Measure in a forked child, so that every variant starts from the same untouched process.
bool MeasureInChild(const std::string& preset, Variant variant, Measured* out, std::string* error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "no pipe";
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        *error = "no fork";
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        const Measured m = Measure(preset, variant);
        const bool written = write(fds[1], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(out);
    while (got < sizeof *out) {
        const ssize_t n = read(fds[0], bytes + got, sizeof *out - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof *out || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "the measuring process ended early";
        return false;
    }
    if (out->error[0] != '\0') {
        *error = out->error;
        return false;
    }
    return true;
}

void RunPreset(benchmark::State& state, const std::string& preset, Variant variant) {
    for (auto _ : state) {
        Measured m;
        std::string error;
        if (!MeasureInChild(preset, variant, &m, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(m.seconds);
        state.counters["fps"] = kFrames / m.seconds;
        state.counters["p99_ms"] = m.p99;
        state.counters["faults_per_frame"] = m.faultsPerFrame;
    }
}

// Three benchmarks per built-in preset, named by its effect and section ("Laser/Preset16/before").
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
            constexpr struct {
                Variant variant;
                const char* name;
            } kVariants[] = {
                {Variant::Earlier, "earlier"}, {Variant::Before, "before"}, {Variant::After, "after"}};
            for (const auto& v : kVariants) {
                const std::string name = effect + "/" + section + "/" + v.name;
                benchmark::RegisterBenchmark(name.c_str(), RunPreset, section, v.variant)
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
