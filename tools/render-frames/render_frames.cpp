// Renders frames of a built-in preset from a WAV file, headless, into PNG files:
//   render-frames <preset> <file.wav> <frames> <folder> [width height] [every]
// writes <folder>/<preset>-0000.png ... for every `every`-th of the first `frames` frames, at 60
// frames per second of the sound. The data folder is the program's, or $KALEVO_DATA_DIR.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/heap.h"
#include "tools/render-frames/frame_tool.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: render-frames <preset> <file.wav> <frames> <folder> [width height] [every]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Every frame the graphics driver allocates and frees megabytes, as in the player.
    plat::KeepHeapAcrossFrames();
    if (argc != 5 && argc != 7 && argc != 8) {
        return Usage();
    }
    FrameDriverConfig config;
    config.preset = argv[1];
    const std::string wav = argv[2];
    const int frames = std::atoi(argv[3]);
    const std::filesystem::path folder = argv[4];
    if (argc >= 7) {
        config.width = std::atoi(argv[5]);
        config.height = std::atoi(argv[6]);
    }
    const int every = argc == 8 ? std::max(1, std::atoi(argv[7])) : 1;
    if (frames <= 0 || !IsToolViewSize(config.width, config.height)) {
        return Usage();
    }
    std::vector<std::int16_t> pcm;
    if (!LoadToolSound("render-frames", wav, &config, &pcm)) {
        return 1;
    }
    std::string error;
    CFrameDriver driver;
    if (!driver.Open(config, &error)) {
        std::fprintf(stderr, "render-frames: %s\n", error.c_str());
        return 1;
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    std::vector<std::int16_t> frame;
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < frames; ++i) {
        FrameSound(pcm, config, i, &frame);
        if (!driver.RenderFrame(frame.data(), FrameTimeMs(i))) {
            std::fprintf(stderr, "render-frames: frame %d failed\n", i);
            return 1;
        }
        if (i % every != 0) {
            continue;
        }
        char name[64];
        std::snprintf(name, sizeof name, "-%04d.png", i);
        const std::string path = (folder / (config.preset + name)).string();
        if (!driver.ReadView(&pixels) || !WritePng(path, config.width, config.height, pixels)) {
            std::fprintf(stderr, "render-frames: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
