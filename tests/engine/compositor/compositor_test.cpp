/*
 * Drives CScreenCompositor against fake outputs and reads back the frames it presents. The fixture
 * puts a red effect in the outgoing slot of screen 0 and a green one in the current slot, so a
 * pixel's red and green tell how far a cross-fade has gone. The tests steer the compositor through
 * the engine's global settings, then call RenderScreens for a played frame or RedrawScreens for an
 * idle turn. They check pixels, the effects' render and reset counts, the number of presents and
 * the handle rectangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/effects/effect_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "tests/engine/outputs/output_fakes.h"

using namespace outputtest;

namespace {

struct Rgb {
    int r, g, b;
};

class Compositor : public OutputsFixture {
protected:
    void SetUp() override {
        OutputsFixture::SetUp();
        // Runs before the effects are prepared, since they take their resources from the device of
        // screen 0.
        Start();
        outgoing.CreateResources(ScreenDevices[0].GetDevice());
        incoming.CreateResources(ScreenDevices[0].GetDevice());
        PreviousEffect[0] = &outgoing;
        CurrentEffect[0] = &incoming;
        CurrentPreset.fTransitionTime = 2.0f;
    }
    // Starts a fade that has run for `ms` milliseconds.
    void FadeFor(double ms) {
        CrossFadeActive = 1;
        // Moves the start back instead of waiting: with the 2 s transition, 500 ms means a quarter
        // done and 2100 ms means past the end.
        CrossFadeStartTime = static_cast<float>(TransitionTimer.Elapsed() - ms);
    }
    Rgb Pixel(HWND window, int x, int y) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(plat::d3d::ReadPresentedFrame(window, &pixels, &w, &h));
        // A point outside the frame gives -1 in each channel, which ExpectNear rejects because the
        // colours it is asked for here all hold a 255.
        if (x >= w || y >= h) {
            return {-1, -1, -1};
        }
        const std::uint32_t p = pixels[static_cast<size_t>(y) * w + x];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF)};
    }
    // Pixels of the text colour inside a box of the preview.
    int TextPixels(int left, int top, int right, int bottom) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(plat::d3d::ReadPresentedFrame(host.PreviewWindow(), &pixels, &w, &h));
        int count = 0;
        for (int y = top; y < bottom && y < h; ++y) {
            for (int x = left; x < right && x < w; ++x) {
                const std::uint32_t p = pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
                // Counts pixels high in green and blue but low in red. Neither fill colour
                // qualifies, as both have no blue.
                count += ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x40;
            }
        }
        return count;
    }

    FillEffect outgoing{0xFFFF0000};
    FillEffect incoming{0xFF00FF00};
    CScreenCompositor compositor;
};

void ExpectNear(Rgb got, Rgb want) {
    EXPECT_NEAR(got.r, want.r, 4);
    EXPECT_NEAR(got.g, want.g, 4);
    EXPECT_NEAR(got.b, want.b, 4);
}

TEST_F(Compositor, CrossFadeMixesByElapsedTimeAndEnds) {
    // A quarter of the 2 s fade has passed when the frame starts; the mix is read when the frame is
    // drawn, so a slow machine may have moved it on by the time the frame took.
    const double before = TransitionTimer.Elapsed();
    FadeFor(500);
    compositor.RenderScreens();
    // The latest point the mix can have reached, measured from before the fade was set until after
    // the frame. Red must lie between this bound and 191, its value at exactly a quarter.
    const double furthest = std::min(1.0, (500.0 + TransitionTimer.Elapsed() - before) / 2000.0);
    const Rgb got = Pixel(host.PreviewWindow(), 200, 150);
    EXPECT_LE(got.r, 191 + 4);
    EXPECT_GE(got.r, 255.0 * (1.0 - furthest) - 4);
    EXPECT_GE(got.g, 63 - 4);
    EXPECT_LE(got.g, 255.0 * furthest + 4);
    EXPECT_NEAR(got.b, 0, 4);
    EXPECT_EQ(CrossFadeActive.load(), 1);
    EXPECT_EQ(outgoing.renders, 1);

    FadeFor(2100);
    compositor.RenderScreens();
    ExpectNear(Pixel(host.PreviewWindow(), 200, 150), {0, 255, 0});
    EXPECT_EQ(CrossFadeActive.load(), 0);
    EXPECT_EQ(outgoing.resets, 1);
    // The frame that ended the fade still drew the outgoing effect, making two renders; this one
    // must leave it out.
    compositor.RenderScreens();
    EXPECT_EQ(outgoing.renders, 2);
}

// A transition time of 0 must finish in the first frame, with no mix left over.
TEST_F(Compositor, ZeroTransitionCuts) {
    CurrentPreset.fTransitionTime = 0.0f;
    FadeFor(0);
    compositor.RenderScreens();
    EXPECT_EQ(CrossFadeActive.load(), 0);
    ExpectNear(Pixel(host.PreviewWindow(), 10, 10), {0, 255, 0});
}

TEST_F(Compositor, InvertOnlyThePresetThatHasIt) {
    PreviousPreset.bInvertColor = 1;
    const double before = TransitionTimer.Elapsed();
    FadeFor(500);
    compositor.RenderScreens();
    // Outgoing red complemented to cyan at 0.75 or less (a slow machine moves the mix on while the
    // frame is drawn), current green at the rest: green stays full, blue falls with the fade, and
    // red, which the outgoing preset would give uninverted, never appears.
    const double furthest = std::min(1.0, (500.0 + TransitionTimer.Elapsed() - before) / 2000.0);
    const Rgb mixed = Pixel(host.PreviewWindow(), 200, 150);
    EXPECT_NEAR(mixed.r, 0, 4);
    EXPECT_NEAR(mixed.g, 255, 4);
    EXPECT_LE(mixed.b, 191 + 4);
    EXPECT_GE(mixed.b, 255.0 * (1.0 - furthest) - 4);
    // Once the fade is over, the invert flag still set on the previous preset no longer affects
    // the picture.
    FadeFor(2100);
    compositor.RenderScreens();
    ExpectNear(Pixel(host.PreviewWindow(), 200, 150), {0, 255, 0});
}

TEST_F(Compositor, RedrawDrawsBackgroundsOnly) {
    // Clears earlier frames, so the successful read at the end proves that the redraw itself
    // presented one.
    plat::d3d::ForgetPresentedFrames();
    FadeFor(100);
    compositor.RedrawScreens();
    EXPECT_EQ(incoming.renders, 0);
    EXPECT_EQ(outgoing.renders, 0);
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(plat::d3d::ReadPresentedFrame(host.PreviewWindow(), &pixels, &w, &h));
}

TEST_F(Compositor, AStillViewIsDrawnAgainOnlyWhenSomethingChanges) {
    // A running fade would redraw on each idle turn and hide what is counted here.
    CrossFadeActive = 0;
    auto presentsOver = [&](int idleTurns) {
        const std::uint64_t before = compositor.Presents.load();
        for (int i = 0; i < idleTurns; ++i) {
            compositor.RedrawScreens();
        }
        return compositor.Presents.load() - before;
    };
    // The first idle turn draws the still picture, the next ones have nothing new to show.
    EXPECT_EQ(presentsOver(3), 1u);
    EXPECT_EQ(presentsOver(3), 0u);
    auto setLive = [](int& field, int value) { std::atomic_ref<int>(field).store(value); };
    // The cases run in order on one compositor and keep their changes, so each must differ from
    // the state before it: the XOR flips a bit of the colour and the help mode toggles.
    const struct {
        const char* event;
        std::function<void()> happen;
    } events[] = {
        {"a preset applied in the render pause", [] { const CRenderPause pause("test"); }},
        {"a resize", [] { ScreenViewWidth[0] -= 8.0f; }},
        {"a setting", [&] { setLive(CurrentPreset.nBgRed, CurrentPreset.nBgRed ^ 0x40); }},
        {"a setting's text", [&] { setLive(CurrentPreset.OsdCode, kOsdWidth); }},
        {"the help", [] { HelpMode = 1 - HelpMode.load(); }},
        {"a capture", [] { RequestStillRedraw(); }},
        {"a played frame", [&] { compositor.RenderScreens(); }},
    };
    for (const auto& e : events) {
        // Happens before the count starts, so the present made by the played frame itself is not
        // counted, only the idle redraw after it.
        e.happen();
        EXPECT_EQ(presentsOver(3), 1u) << e.event;
    }
    // A cross-fade moves while nothing plays: every turn draws.
    FadeFor(100);
    EXPECT_EQ(presentsOver(3), 3u);
}

TEST_F(Compositor, ModeSevenDrawsBothScreens) {
    // The fixture's effects are members of the test, so they leave the slots before the mode
    // switch fills them.
    PreviousEffect[0] = CurrentEffect[0] = nullptr;
    ASSERT_EQ(outputs->EnterBothMode(1), 1);
    auto* second = static_cast<FillEffect*>(CurrentEffect[1]);
    ASSERT_NE(second, nullptr);
    plat::d3d::ForgetPresentedFrames();
    compositor.RenderScreens();
    EXPECT_EQ(second->renders, 1);
    ExpectNear(Pixel(Window(0x9400), 5, 5), {255, 0, 0});
    ExpectNear(Pixel(host.PreviewWindow(), 5, 5), {255, 0, 0});

    // With the second screen off, its effect must not be drawn again: the count stays at 1.
    SecondScreenActive = 0;
    compositor.RenderScreens();
    EXPECT_EQ(second->renders, 1);
}

TEST_F(Compositor, TextsShowOutsideHelpModeOnlyForTheirCodes) {
    CrossFadeActive = 0;
    CurrentPreset.OsdCode = kOsdShapeSize;
    compositor.RenderScreens();
    // The shape size text needs help mode, while the response range text below shows without it.
    EXPECT_EQ(TextPixels(40, 48, 300, 66), 0);
    HelpMode = 1;
    compositor.RenderScreens();
    EXPECT_GT(TextPixels(40, 48, 300, 66), 10);
    HelpMode = 0;
    CurrentPreset.OsdCode = kOsdResponseRange;
    compositor.RenderScreens();
    EXPECT_GT(TextPixels(40, 48, 300, 66), 10);
}

TEST_F(Compositor, HandlesArePlacedOnTheFrequencyAxis) {
    FrequencyHandlesFlag = 1;
    PanelOpenFlags = kControlPanelOpen | kPresetPanelOpen;
    CurrentPreset.fRespFreqMax = 22050.0f;
    CurrentPreset.fRespFreqMin = 40.0f;
    compositor.LastDraggedHandle = -1;
    compositor.RenderScreens();
    // The view is 300 high and a handle 22: the highest frequency sits at the top edge, 40 Hz at
    // the bottom, from 278 to 300.
    EXPECT_EQ(MaxHandleRect.top.load(), 0);
    EXPECT_EQ(MaxHandleRect.bottom.load(), 22);
    EXPECT_EQ(MinHandleRect.top.load(), 300 - 22);
    EXPECT_EQ(MinHandleRect.left.load(), 361);
    // Dragging the max handle below the min handle stops at it.
    CurrentPreset.OsdCode = kOsdResponseMax;
    // 41 Hz would lie almost on top of the 40 Hz handle, so the max handle is held just above it,
    // from 256 to 278.
    CurrentPreset.fRespFreqMax = 41.0f;
    compositor.RenderScreens();
    EXPECT_EQ(compositor.LastDraggedHandle.load(), 0);
    EXPECT_EQ(MaxHandleRect.bottom.load(), MinHandleRect.top.load());
    EXPECT_EQ(MaxHandleRect.top.load(), MinHandleRect.top.load() - 22);
}

} // namespace
