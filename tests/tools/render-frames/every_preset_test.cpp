// Every built-in preset drawn headless for three seconds of a generated chord by the effect it
// names: each opens, draws every frame, and its picture changes as the music goes on. Run under the
// sanitizers, this also shows that no effect leaks or reads out of bounds over a real run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/render-frames/frame_driver.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 180; // three seconds at 60 frames a second
constexpr int kBuiltInPresets = 20;

std::string DataFolder() {
    const char* app = std::getenv("KALEVO_APP_DIR");
    return std::string(app ? app : ".") + "/Kalevo/dat";
}

TEST(EveryBuiltInPreset, DrawsThreeSecondsOfAChordThatChangeItsPicture) {
    const std::vector<std::int16_t> pcm = ChordFrames(kRate, kFrames / 60.0 + 0.2);
    for (int n = 1; n <= kBuiltInPresets; ++n) {
        const std::string name = "Preset" + std::to_string(n);
        FrameDriverConfig config;
        config.preset = name;
        config.dataFolder = DataFolder();
        config.width = 160;
        config.height = 90;
        CFrameDriver driver;
        std::string error;
        ASSERT_TRUE(driver.Open(config, &error)) << name << ": " << error;
        std::vector<std::vector<std::uint32_t>> seen;
        for (int i = 0; i < kFrames; ++i) {
            const auto offset = 2 * static_cast<std::size_t>(i * kRate / 60);
            ASSERT_TRUE(driver.RenderFrame(pcm.data() + offset, i * 1000.0 / 60.0)) << name << " frame " << i;
            if (i % 30 == 0 || i == kFrames - 1) {
                std::vector<std::uint32_t> view;
                ASSERT_TRUE(driver.ReadView(&view)) << name;
                seen.push_back(std::move(view));
            }
        }
        // The silent start shows the background only; a second in, the notes have drawn.
        EXPECT_NE(seen[0], seen[2]) << name << " (" << driver.EffectName() << ")";
        int changes = 0;
        for (std::size_t k = 2; k < seen.size(); ++k) {
            changes += seen[k] != seen[k - 1] ? 1 : 0;
        }
        EXPECT_GE(changes, 3) << name << " (" << driver.EffectName() << ")";
    }
}

} // namespace
