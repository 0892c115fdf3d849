/*
 * Checks the view size, loads the sound and cuts each frame's window from it. LoadToolSound must
 * run before FrameSound, which uses the sample rate it leaves in the config.
 */
#include "tools/render-frames/frame_tool.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/paths.h"

bool IsToolViewSize(int width, int height) {
    return width >= 16 && height >= 16 && width <= 4096 && height <= 4096;
}

bool LoadToolSound(const char* tool, const std::string& wav, FrameDriverConfig* config,
                   std::vector<std::int16_t>* pcm) {
    const char* data = std::getenv("KALEVO_DATA_DIR");
    config->dataFolder = data ? data : plat::ProgramFolder() + "/Kalevo/dat";
    std::string error;
    if (!LoadWavFrames(wav, pcm, &config->sampleRate, &error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return false;
    }
    return true;
}

void FrameSound(const std::vector<std::int16_t>& pcm, const FrameDriverConfig& config, int index,
                std::vector<std::int16_t>* window) {
    window->resize(2 * static_cast<std::size_t>(config.fftSize));
    // Rounded down to a whole frame before doubling, so a window starts on a left sample: at
    // 44100, index 3 gives frame 2205, sample 4410.
    const std::size_t start =
        2 * static_cast<std::size_t>(static_cast<double>(index) * config.sampleRate / 60.0);
    for (std::size_t k = 0; k < window->size(); ++k) {
        (*window)[k] = start + k < pcm.size() ? pcm[start + k] : 0;
    }
}
