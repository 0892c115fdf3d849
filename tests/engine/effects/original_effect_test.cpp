// The Original effect: its control table, placement, zoom lifetimes, trail fading and moving, and
// the feedback trail drawn on a real device.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/effects/original_effect.h"
#include "engine/engine_globals.h"
#include "tests/engine/effects/effect_fixture.h"

namespace {

using effecttest::EffectDeviceTest;

class OriginalEffectTest : public EffectDeviceTest {
protected:
    void SetUp() override {
        EffectDeviceTest::SetUp();
        Attach(effect);
        preset.nWidth = 100;
        preset.nHeight = 50;
        preset.nShapeSize = 50;
        TargetFrameRate = 60;
    }
    void TearDown() override {
        effect.ReleaseResources();
        EffectDeviceTest::TearDown();
    }

    COriginalEffect effect;
};

TEST_F(OriginalEffectTest, CapsFollowImageAndDelayModes) {
    struct Case {
        int image, animate, mode;
        int animation, fadeStart, fadeTime;
    };
    const Case cases[] = {
        {0, 0, kDelayNone, 0, 0, 0},    {1, 1, kDelayStay, 1, 1, 1}, {1, 0, kDelayZoomIn, 0, 1, 0},
        {0, 1, kDelayZoomOut, 0, 1, 0}, {1, 1, kDelayFlow, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ControlEnableRecord rec;
        for (int& e : rec.entries) {
            e = 7;
        }
        preset.bImageShape = c.image;
        preset.bAnimateShape = c.animate;
        preset.eDelayMode = c.mode;
        effect.GetCaps(&rec, &preset);
        for (int i : {kEnableMixShape, kEnableInvertColour, kEnableRotateScreen, kEnableShapeSize,
                      kEnableShapeNumber, kEnableSizeContrast, kEnableAlphaBlend}) {
            EXPECT_EQ(rec.entries[i], 1) << i;
        }
        EXPECT_EQ(rec.entries[kEnableAnimationSpeed], c.animation) << c.mode;
        EXPECT_EQ(rec.entries[kEnableAnimationResponse], c.animation) << c.mode;
        EXPECT_EQ(rec.entries[kEnableFadeStartValue], c.fadeStart) << c.mode;
        EXPECT_EQ(rec.entries[kEnableFadeTime], c.fadeTime) << c.mode;
        // Entries the preset code owns stay as they were.
        for (int i : {24, 28, int{kEnablePresetApplied}, 31}) {
            EXPECT_EQ(rec.entries[i], 7) << i;
        }
        EXPECT_EQ(rec.entries[6], 0);
    }
}

TEST_F(OriginalEffectTest, NotesSitByPanAndPitch) {
    effect.SetFftSize(2048);
    // A 40 Hz note at the bottom, one at the Nyquist frequency at the top; pan 15 is the right edge.
    effect.SetSampleFormat(2, 44100);
    const int low = static_cast<int>(40.0f / effect.HzPerBin + 0.5f);
    const int nyquist = static_cast<int>(22050.0f / effect.HzPerBin + 0.5f);
    SetNotes({{low, 50, 15.0f, 0, 255, 0, 0}, {nyquist, 50, 0.0f, 0, 255, 0, 0}});
    effect.BuildShapes();
    ASSERT_EQ(effect.NewShapeCount, 2);
    const ShapeRecord* shapes = effect.GetNewShapes();
    EXPECT_NEAR(shapes[0].y, -1.0f, 0.05f);
    EXPECT_FLOAT_EQ(shapes[0].x, 1.0f);
    EXPECT_NEAR(shapes[1].y, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(shapes[0].level, 50 * 1.7f);
    EXPECT_FLOAT_EQ(shapes[0].size, 50 * 1.7f * 0.8f * 0.012592593f * 50 * 0.01f);
    // Zoom modes: a larger level and a starting depth; a frozen size ignores the level.
    preset.eDelayMode = kDelayZoomOut;
    options.bSizeFreeze = 1;
    effect.BuildShapes();
    EXPECT_FLOAT_EQ(shapes[0].level, 50 * 2.55f);
    EXPECT_EQ(shapes[0].z, -0.5f);
    EXPECT_FLOAT_EQ(shapes[0].size, 50 * 0.012f);
    // Mono: every shape in the middle.
    effect.SetSampleFormat(1, 44100);
    effect.BuildShapes();
    EXPECT_EQ(shapes[0].x, 0.0f);
}

TEST_F(OriginalEffectTest, ZoomShapesLeaveAtTheirPlanes) {
    preset.nFoSpeed = 5;
    preset.nFoStartValue = 100;
    preset.nFoEndValue = 100;
    ShapeRecord shape;
    shape.birth = 5.0e8;
    struct Case {
        int mode;
        float z;
        double age;
        bool expired;
    };
    const Case cases[] = {{kDelayZoomIn, 0.5f, 999, false},   {kDelayZoomIn, 0.5f, 1001, true},
                          {kDelayZoomOut, -0.5f, 772, false}, {kDelayZoomOut, -0.5f, 774, true},
                          {kDelayStay, 0.0f, 1.0e7, false},   {kDelayNone, 0.0f, 1.0e7, false}};
    for (const Case& c : cases) {
        preset.eDelayMode = c.mode;
        shape.z = c.z;
        EXPECT_EQ(effect.FadeShape(shape, shape.birth + c.age).expired, c.expired) << c.mode << " " << c.age;
    }
    // The level falls towards nFoEndValue as the shape travels; below 0 it is gone.
    preset.eDelayMode = kDelayZoomIn;
    preset.nFoEndValue = 0;
    EXPECT_NEAR(effect.FadeShape(shape, shape.birth + 500).blend, 1.0 - 0.7 * 0.5, 1e-5);
    preset.nFoEndValue = -200;
    EXPECT_TRUE(effect.FadeShape(shape, shape.birth + 900).expired);
}

TEST_F(OriginalEffectTest, FadeStepFallsInWholeSteps) {
    // 255 levels over 120 frames: steps of 3, 85 of them.
    int total = 0, frames = 0;
    for (; frames < 200 && total < 255; ++frames) {
        total += static_cast<int>(effect.FadeStep(255, 0, 120.0f) & 0xFF);
    }
    EXPECT_EQ(total, 255);
    EXPECT_NEAR(frames, 120, 1);
    EXPECT_EQ(effect.FadeStep(0, 0, 60.0f), 0xFFFFFFFFu);
    EXPECT_EQ(effect.FadeStep(255, 0, 0.5f), 0xFFFFFFFFu);
    EXPECT_EQ(effect.FadeStep(100, 100, 60.0f), 0u); // nothing to fade
    effect.FadeStepAccumulator = 0.0f;
    EXPECT_EQ(effect.FadeStep(255, 0, 1.0f), 0xFFFFFFFFu); // one frame: all at once
}

TEST_F(OriginalEffectTest, FeedbackQuadMovesByFlowDirection) {
    preset.eDelayMode = kDelayFlow;
    preset.nFoSpeed = 4;
    preset.nFoStartValue = 100;
    preset.nFoEndValue = 0;
    effect.SetScreenMetrics(400, 300, 512, 512);
    ASSERT_TRUE(effect.CreateResources(device));
    struct Case {
        int flow;
        float left, top, right, bottom;
    };
    const Case cases[] = {{kFlowLeft, -4.5f, -0.5f, 507.5f, 511.5f},
                          {kFlowRight, 3.5f, -0.5f, 515.5f, 511.5f},
                          {kFlowUp, -0.5f, -4.5f, 511.5f, 507.5f},
                          {kFlowDown, -0.5f, 3.5f, 511.5f, 515.5f}};
    YDXVB vb;
    ASSERT_TRUE(vb.Create(device, 4 * sizeof(ScreenVertex), 0, kScreenVertexFvf, D3DPOOL_MANAGED));
    auto quad = [&] {
        ScreenVertex v[4];
        void* data = nullptr;
        EXPECT_TRUE(effect.BuildFeedbackQuad(device, &vb));
        EXPECT_TRUE(vb.Lock(&data));
        std::memcpy(v, data, sizeof v);
        vb.Unlock();
        return std::vector<ScreenVertex>(v, v + 4);
    };
    for (const Case& c : cases) {
        preset.eFoFlow = c.flow;
        const auto v = quad();
        EXPECT_EQ(v[0].x, c.left) << c.flow;
        EXPECT_EQ(v[0].y, c.top) << c.flow;
        EXPECT_EQ(v[3].x, c.right) << c.flow;
        EXPECT_EQ(v[3].y, c.bottom) << c.flow;
    }
    // Left on a 400-pixel view: 50 steps to the edge, so 255 levels fall in steps of 6 (43 steps).
    preset.eFoFlow = kFlowLeft;
    effect.FadeStepAccumulator = 0.0f;
    int total = 0;
    for (int frame = 0; frame < 50; ++frame) {
        total += static_cast<int>(quad()[0].colour & 0xFF);
    }
    EXPECT_GE(total, 250);
    // Speed 0 neither moves nor divides by zero; stay never moves.
    for (int mode : {kDelayFlow, kDelayStay}) {
        preset.eDelayMode = mode;
        preset.nFoSpeed = mode == kDelayFlow ? 0 : 4;
        preset.fFoTime = 1000.0f;
        const auto v = quad();
        EXPECT_EQ(v[0].x, -0.5f) << mode;
        EXPECT_EQ(v[3].y, 511.5f) << mode;
    }
}

TEST_F(OriginalEffectTest, StayTrailHoldsStillAndFlowTrailMoves) {
    preset.bImageShape = 1; // plain quads: no shape images are loaded
    preset.eDelayMode = kDelayStay;
    preset.fFoTime = 1000.0f; // a fade too slow to see in 100 frames
    ASSERT_TRUE(effect.CreateResources(device));
    // One shape in the first frame only.
    ShapeRecord* shapes = effect.GetNewShapes();
    shapes[0].x = 0.25f;
    shapes[0].y = -0.25f;
    shapes[0].size = 0.1f;
    shapes[0].red = 255;
    shapes[0].green = 200;
    effect.NewShapeCount = 1;
    ASSERT_TRUE(effect.Render());
    const auto first = ReadTarget();
    EXPECT_EQ(Rgb(first[80 * kSize + 80]), 0xFFC800u);
    EXPECT_EQ(Rgb(first[20 * kSize + 20]), 0u);
    effect.NewShapeCount = 0;
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_TRUE(effect.Render());
    }
    const auto later = ReadTarget();
    int moved = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        moved += Rgb(first[i]) != Rgb(later[i]) ? 1 : 0;
    }
    EXPECT_EQ(moved, 0);
    EXPECT_TRUE(effect.LiveShapes().empty());

    // The same trail flowing right by 2 pixels a frame.
    preset.eDelayMode = kDelayFlow;
    preset.eFoFlow = kFlowRight;
    preset.nFoSpeed = 2;
    preset.nFoStartValue = 100;
    preset.nFoEndValue = 100;
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(effect.Render());
    }
    const auto flowed = ReadTarget();
    int leftEdge = -1;
    for (int x = 0; x < kSize && leftEdge < 0; ++x) {
        if (Rgb(flowed[80 * kSize + x]) != 0) {
            leftEdge = x;
        }
    }
    int firstEdge = -1;
    for (int x = 0; x < kSize && firstEdge < 0; ++x) {
        if (Rgb(first[80 * kSize + x]) != 0) {
            firstEdge = x;
        }
    }
    // The target shows the trail before this frame's move: four moves after five frames.
    EXPECT_EQ(leftEdge, firstEdge + 8);
}

// Unseen frames move and fade the trail together, a few at a time: a trail whose shape was born in
// the first of them is, in the next frame shown, the one that frames drawn every time give, whether
// the shown frame comes right after such a pass or between two.
TEST_F(OriginalEffectTest, TrailMovedUnseenInFewerPassesMatchesOneDrawnEveryFrame) {
    preset.bImageShape = 1; // plain quads: no shape images are loaded
    preset.nFoStartValue = 100;
    preset.nFoEndValue = 0;
    preset.nFoSpeed = 2;
    preset.eFoFlow = kFlowRight;
    struct Case {
        int mode;
        float fadeSeconds;
        int unseen;
    };
    const int batch = COriginalEffect::kUnseenFramesPerMove;
    const Case cases[] = {{kDelayFlow, 0.0f, 2 * batch},
                          {kDelayFlow, 0.0f, 2 * batch + 1},
                          {kDelayStay, 0.5f, 2 * batch},
                          {kDelayStay, 0.5f, batch + batch / 2}};
    // `unseen` frames advanced unseen (or drawn), then one frame drawn; the picture it shows.
    auto play = [&](COriginalEffect& e, const Case& c, bool shown) {
        Attach(e);
        EXPECT_TRUE(e.CreateResources(device));
        ShapeRecord* shapes = e.GetNewShapes();
        shapes[0] = ShapeRecord{};
        shapes[0].x = -0.5f;
        shapes[0].y = 0.25f;
        shapes[0].size = 0.1f;
        shapes[0].red = 255;
        shapes[0].green = 200;
        e.NewShapeCount = 1;
        for (int frame = 0; frame < c.unseen; ++frame) {
            if (shown) {
                EXPECT_TRUE(e.Render());
            } else {
                e.AdvanceUnseen();
            }
            e.NewShapeCount = 0;
        }
        EXPECT_TRUE(e.Render());
        const std::uint64_t moves = e.TrailMoves;
        e.ReleaseResources();
        return std::pair{ReadTarget(), moves};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.unseen << " frames unseen");
        preset.eDelayMode = c.mode;
        preset.fFoTime = c.fadeSeconds;
        COriginalEffect drawn, unseen;
        const auto [want, drawnMoves] = play(drawn, c, true);
        const auto [got, unseenMoves] = play(unseen, c, false);
        EXPECT_LT(unseenMoves, drawnMoves);
        int lit = 0, differ = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            lit += Rgb(want[i]) != 0 ? 1 : 0;
            differ += Rgb(want[i]) != Rgb(got[i]) ? 1 : 0;
        }
        EXPECT_GT(lit, 0) << "the trail faded away";
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(OriginalEffectTest, ShapesWithoutMotionAreBoundedAndDrawnNewestUnderneath) {
    preset.bImageShape = 1;
    preset.eDelayMode = kDelayNone;
    ASSERT_TRUE(effect.CreateResources(device));
    ShapeRecord* shapes = effect.GetNewShapes();
    for (int frame = 0; frame < 30; ++frame) {
        for (int i = 0; i < 100; ++i) {
            shapes[i].size = 0.01f;
            shapes[i].bin = frame;
        }
        effect.NewShapeCount = 100;
        ASSERT_TRUE(effect.Render());
    }
    ASSERT_EQ(effect.LiveShapes().size(), kMaxLiveShapes);
    // The newest frame's shapes come first; the oldest went.
    EXPECT_EQ(effect.LiveShapes().front().bin, 29);
    EXPECT_EQ(effect.LiveShapes().back().bin, 10);
}

} // namespace
