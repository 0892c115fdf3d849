// Renders frames of a built-in preset from a WAV file, headless, into PNG files:
//   render-frames <preset> <file.wav> <frames> <folder> [width height] [every]
// writes <folder>/<preset>-0000.png ... for every `every`-th of the first `frames` frames, at 60
// frames per second of the sound. The data folder is the program's, or $KALEVO_DATA_DIR.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "tools/render-frames/frame_driver.h"

namespace {

std::string DefaultDataFolder() {
    if (const char* folder = std::getenv("KALEVO_DATA_DIR")) {
        return folder;
    }
    return plat::ProgramFolder() + "/Kalevo/dat";
}

int Usage() {
    std::fprintf(stderr,
                 "usage: render-frames <preset> <file.wav> <frames> <folder> [width height] [every]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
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
    if (frames <= 0 || config.width < 16 || config.height < 16 || config.width > 4096 ||
        config.height > 4096) {
        return Usage();
    }
    config.dataFolder = DefaultDataFolder();
    std::vector<std::int16_t> pcm;
    std::string error;
    if (!LoadWavFrames(wav, &pcm, &config.sampleRate, &error)) {
        std::fprintf(stderr, "render-frames: %s\n", error.c_str());
        return 1;
    }
    CFrameDriver driver;
    if (!driver.Open(config, &error)) {
        std::fprintf(stderr, "render-frames: %s\n", error.c_str());
        return 1;
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const std::size_t window = 2 * static_cast<std::size_t>(config.fftSize);
    std::vector<std::int16_t> frame(window);
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < frames; ++i) {
        // The frame's sound starts where 60 frames a second put it; past the end it is silence.
        const std::size_t start =
            2 * static_cast<std::size_t>(static_cast<double>(i) * config.sampleRate / 60.0);
        for (std::size_t k = 0; k < window; ++k) {
            frame[k] = start + k < pcm.size() ? pcm[start + k] : 0;
        }
        if (!driver.RenderFrame(frame.data(), i * 1000.0 / 60.0)) {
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
