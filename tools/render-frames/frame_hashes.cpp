// Renders every built-in preset for a fixed number of frames from a WAV file, headless, and prints
// one line per frame: "<preset> <frame> <hash>", the hash (64-bit FNV-1a) of the frame's pixels as
// the view shows them (0xRRGGBB words, top row first). Two builds that print the same lines draw the
// same pictures byte for byte; with --check the lines are compared with a recorded list instead.
//   frame-hashes <file.wav> <frames> <width> <height> [--check <list>]
// The data folder is the program's, or $KALEVO_DATA_DIR.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/heap.h"
#include "tools/render-frames/frame_tool.h"

namespace {

constexpr int kBuiltInPresets = 20;

std::uint64_t Fnv1a(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint32_t p : pixels) {
        for (int shift = 0; shift < 24; shift += 8) {
            h ^= (p >> shift) & 0xFF;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

int Usage() {
    std::fprintf(stderr, "usage: frame-hashes <file.wav> <frames> <width> <height> [--check <list>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Every frame the graphics driver allocates and frees megabytes, as in the player.
    plat::KeepHeapAcrossFrames();
    if (argc != 5 && !(argc == 7 && std::string(argv[5]) == "--check")) {
        return Usage();
    }
    const std::string wav = argv[1];
    const int frames = std::atoi(argv[2]);
    FrameDriverConfig config;
    config.width = std::atoi(argv[3]);
    config.height = std::atoi(argv[4]);
    if (frames <= 0 || frames > 100000 || !IsToolViewSize(config.width, config.height)) {
        return Usage();
    }
    std::vector<std::int16_t> pcm;
    if (!LoadToolSound("frame-hashes", wav, &config, &pcm)) {
        return 1;
    }
    std::string error;
    std::vector<std::string> lines;
    std::vector<std::int16_t> frame;
    std::vector<std::uint32_t> pixels;
    for (int n = 1; n <= kBuiltInPresets; ++n) {
        config.preset = "Preset" + std::to_string(n);
        CFrameDriver driver;
        if (!driver.Open(config, &error)) {
            std::fprintf(stderr, "frame-hashes: %s\n", error.c_str());
            return 1;
        }
        for (int i = 0; i < frames; ++i) {
            FrameSound(pcm, config, i, &frame);
            if (!driver.RenderFrame(frame.data(), FrameTimeMs(i)) || !driver.ReadView(&pixels)) {
                std::fprintf(stderr, "frame-hashes: %s frame %d failed\n", config.preset.c_str(), i);
                return 1;
            }
            char line[96];
            std::snprintf(line, sizeof line, "%s %d %016llx", config.preset.c_str(), i,
                          static_cast<unsigned long long>(Fnv1a(pixels)));
            lines.emplace_back(line);
        }
    }
    if (argc == 5) {
        for (const std::string& line : lines) {
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    std::ifstream recorded(argv[6]);
    if (!recorded) {
        std::fprintf(stderr, "frame-hashes: cannot read %s\n", argv[6]);
        return 1;
    }
    std::string line;
    std::size_t index = 0, differing = 0;
    while (std::getline(recorded, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (index >= lines.size()) {
            std::fprintf(stderr, "frame-hashes: the list has more frames than were drawn\n");
            return 1;
        }
        if (line != lines[index]) {
            if (++differing <= 20) {
                std::fprintf(stderr, "frame-hashes: recorded %s, drawn %s\n", line.c_str(),
                             lines[index].c_str());
            }
        }
        ++index;
    }
    if (index != lines.size()) {
        std::fprintf(stderr, "frame-hashes: the list has %zu frames, %zu were drawn\n", index, lines.size());
        return 1;
    }
    if (differing > 0) {
        std::fprintf(stderr, "frame-hashes: %zu of %zu frames differ from the list\n", differing,
                     lines.size());
        return 1;
    }
    std::printf("frame-hashes: all %zu frames are the recorded ones\n", lines.size());
    return 0;
}
