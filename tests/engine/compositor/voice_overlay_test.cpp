// The voice panel on a screen: its swatch in the colour of the average pitch, its texts, and the
// statistics advancing once per screen drawn.
#include <gtest/gtest.h>

#include "engine/compositor/screen_compositor.h"
#include "engine/engine_globals.h"
#include "engine/sound_analyzer.h"
#include "tests/engine/outputs/output_fakes.h"

using namespace outputtest;

namespace {

// Points the global Analyzer at a local engine, so a test can set the pitch directly and read the
// statistics that drawing updates.
class VoiceOverlay : public OutputsFixture {
protected:
    void SetUp() override {
        OutputsFixture::SetUp();
        Start();
        Analyzer = &engine;
        VoiceAnalysisMode = 1;
    }
    std::uint32_t PixelAt(int x, int y) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(plat::d3d::ReadPresentedFrame(host.PreviewWindow(), &pixels, &w, &h));
        // Masks off alpha so that the result compares with a plain RGB value. A point outside the
        // frame gives all ones, which no masked pixel can equal.
        return x < w && y < h ? pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFFu : 0xFFFFFFFFu;
    }
    // Pixels of the panel's grey text in a box.
    int GreyPixels(int left, int top, int right, int bottom) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(plat::d3d::ReadPresentedFrame(host.PreviewWindow(), &pixels, &w, &h));
        int count = 0;
        for (int y = top; y < bottom && y < h; ++y) {
            for (int x = left; x < right && x < w; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y) * w + x];
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                // Grey means three equal channels; the lower bound of 0x60 leaves out black and
                // dark greys.
                count += r > 0x60 && r == g && g == b;
            }
        }
        return count;
    }

    CSoundAnalyzer engine;
    CScreenCompositor compositor;
};

TEST_F(VoiceOverlay, PanelShowsTheAveragePitchColourFromTheThirdFrame) {
    engine.Voice.VoicePitch = 440.0;
    unsigned char r = 0, g = 0, b = 0;
    engine.ColorLib.GetRGB(440.0, &r, &g, &b);
    // Packed as red, green, blue from the top, the layout PixelAt returns.
    const std::uint32_t colour = (static_cast<std::uint32_t>(r) << 16) | (g << 8) | b;
    compositor.RenderScreens();
    compositor.RenderScreens();
    // Two frames only gather: no average yet, so the swatch lacks the pitch's colour. The third
    // completes the first update.
    EXPECT_EQ(engine.Voice.VoiceUpdateCount, 0);
    EXPECT_NE(PixelAt(26, 36), colour);
    compositor.RenderScreens();
    EXPECT_EQ(engine.Voice.VoiceUpdateCount, 1);
    EXPECT_EQ(engine.Voice.VoiceAveragePitch, 440);
    EXPECT_EQ(PixelAt(26, 36), colour); // inside the swatch
    EXPECT_GT(GreyPixels(42, 8, 300, 50), 50);
    // Off: no panel, no counting.
    VoiceAnalysisMode = 0;
    // Three frames were enough for an update above, so an unchanged count shows that counting has
    // stopped.
    for (int i = 0; i < 3; ++i) {
        compositor.RenderScreens();
    }
    EXPECT_EQ(engine.Voice.VoiceUpdateCount, 1);
    EXPECT_EQ(GreyPixels(42, 8, 300, 50), 0);
}

} // namespace
