// Every built-in preset drawn headless for three seconds of a generated chord by the effect it
// names, composed as the player shows it: each opens, draws every frame, and shows shapes that follow
// the music, not only its background. Run under the sanitizers, this also shows that no effect leaks
// or reads out of bounds over a real run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/render-frames/frame_driver.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 180; // three seconds at 60 frames a second
constexpr int kBuiltInPresets = 20;
constexpr int kWidth = 320, kHeight = 180;
// A pixel belongs to a shape when its colour is this far (the sum over its channels) from the
// background's; the faint edge of a glow is not counted.
constexpr int kShapeDistance = 48;
// The share of the view, in hundred-thousandths, that the shapes must cover in every frame looked at,
// and that must change between one frame looked at and the next. The sparsest presets (small shapes
// on an image, slow shapes) keep about twice that; one that draws only its background has none.
constexpr int kShapeShare = 50;
constexpr int kChangeShare = 25;

std::string DataFolder() {
    const char* app = std::getenv("KALEVO_APP_DIR");
    return std::string(app ? app : ".") + "/Kalevo/dat";
}

int Distance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) {
        sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
    return sum;
}

// How many pixels of two pictures of the view differ by more than kShapeDistance.
int DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        n += Distance(a[i], b[i]) > kShapeDistance ? 1 : 0;
    }
    return n;
}

class EveryBuiltInPreset : public ::testing::TestWithParam<int> {};

TEST_P(EveryBuiltInPreset, DrawsShapesThatFollowThreeSecondsOfAChord) {
    const std::vector<std::int16_t> pcm = ChordFrames(kRate, kFrames / 60.0 + 0.2);
    const std::vector<std::int16_t> silence(pcm.size() / 8, 0);
    const int minShapes = kWidth * kHeight * kShapeShare / 100000;
    const int minChange = kWidth * kHeight * kChangeShare / 100000;
    const std::string name = "Preset" + std::to_string(GetParam());
    FrameDriverConfig config;
    config.preset = name;
    config.dataFolder = DataFolder();
    config.width = kWidth;
    config.height = kHeight;
    CFrameDriver driver;
    std::string error;
    ASSERT_TRUE(driver.Open(config, &error)) << name << ": " << error;
    // Silence draws the background alone: the picture the shapes are told apart from.
    std::vector<std::uint32_t> background, previous, view;
    ASSERT_TRUE(driver.RenderFrame(silence.data(), 0.0)) << name;
    ASSERT_TRUE(driver.ReadView(&background)) << name;
    const std::string what = name + " (" + driver.EffectName() + ")";
    int fewest = kWidth * kHeight, leastChange = kWidth * kHeight;
    for (int i = 1; i <= kFrames; ++i) {
        const auto offset = 2 * static_cast<std::size_t>(i * kRate / 60);
        ASSERT_TRUE(driver.RenderFrame(pcm.data() + offset, i * 1000.0 / 60.0)) << what << " frame " << i;
        // From half a second in, every half second: the notes have had time to draw.
        if (i % 30 != 0) {
            continue;
        }
        ASSERT_TRUE(driver.ReadView(&view)) << what;
        fewest = std::min(fewest, DifferingPixels(view, background));
        if (!previous.empty()) {
            leastChange = std::min(leastChange, DifferingPixels(view, previous));
        }
        previous = view;
    }
    EXPECT_GE(fewest, minShapes) << what << ": too few pixels differ from the background";
    EXPECT_GE(leastChange, minChange) << what << ": the picture hardly changes with the music";
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EveryBuiltInPreset, ::testing::Range(1, kBuiltInPresets + 1));

} // namespace
