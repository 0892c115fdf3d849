// Spread: the three placements, reuse of a living shape's place for the same frequency, the size
// and opacity curves of its fade, and its 500-quad batches.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/effects/spread_effect.h"
#include "platform/base/crt_rand.h"
#include "tests/engine/effects/effect_fixture.h"

namespace {

using effecttest::EffectDeviceTest;

// Checks where spread shapes are placed, how they change over their life and how they are batched.
// Each test sets the fixture's shared options, preset and notes, calls BuildShapes and reads the
// new shapes back. The reuse test also takes shapes live with AddShapes, because reuse looks at
// living shapes. The batch test writes its shapes by hand and goes through Render on a device,
// while the fade test asks FadeShape directly. SetUp gives width and height different values, so a
// swapped axis shows in the expected positions.
class SpreadEffectTest : public EffectDeviceTest {
protected:
    void SetUp() override {
        EffectDeviceTest::SetUp();
        Attach(effect);
        effect.HzPerBin = 1.0f;
        preset.nShapeSize = 50;
        preset.nWidth = 100;
        preset.nHeight = 50;
    }
    void TearDown() override {
        // Resources are released first, while the fixture they were made on still stands.
        effect.ReleaseResources();
        EffectDeviceTest::TearDown();
    }

    CSpreadEffect effect;
};

TEST_F(SpreadEffectTest, GridCellsCentreOnMultiplesOfTheStep) {
    struct Case {
        float v;
        int setting;
        float x;
    };
    // At setting 20 the step is 0.42, so values switch cells at 0.21: 0.2 stays at 0 and 0.22 goes
    // to 0.42. At 96 the step is so wide that even the ends, -1 and 1, round to 0.
    const Case cases[] = {
        {0.2f, 20, 0.0f},    {0.22f, 20, 0.42f}, {-0.5f, 20, -0.42f}, {0.7f, 20, 0.84f},
        {-1.0f, 20, -0.84f}, {1.0f, 96, 0.0f},   {-1.0f, 96, 0.0f},   {0.5f, 0, 0.5f}, // step 0.0001
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CSpreadEffect::GridCoordinate(c.v, c.setting), c.x, 1e-4) << c.v << " " << c.setting;
    }
    // Every draw of a 20-wide grid lands on one of five columns.
    options.freqMode = kPlaceOnGrid;
    preset.nWidth = 20;
    SetNotes(std::vector<NoteRecord>(100, NoteRecord{440, 50.0f, 0.0f, 440.0f, 255, 0, 0}));
    effect.BuildShapes();
    // Positions are compared in whole hundredths, which keeps float noise from splitting one
    // column into two. The outer columns, two steps out, take draws beyond 0.63 either way.
    std::set<int> columns;
    for (int i = 0; i < effect.NewShapeCount; ++i) {
        columns.insert(static_cast<int>(std::lround(effect.GetNewShapes()[i].x * 100.0f)));
    }
    EXPECT_EQ(columns, (std::set<int>{-84, -42, 0, 42, 84}));
}

TEST_F(SpreadEffectTest, PlacementBySoundAndAtSeededRandom) {
    effect.SetSampleFormat(2, 44100);
    // Set again after SetSampleFormat, so that bins and hertz stay equal whatever the format call
    // does to it. Two channels are needed because a mono source would put the pan at 0.
    effect.HzPerBin = 1.0f;
    SetNotes({{40, 50.0f, 0.0f, 40.0f, 255, 0, 0}, {1000, 50.0f, 15.0f, 1000.0f, 255, 0, 0}});
    effect.BuildShapes();
    EXPECT_FLOAT_EQ(effect.GetNewShapes()[0].x, 0.0f);
    EXPECT_FLOAT_EQ(effect.GetNewShapes()[0].y, -50 * 0.02f); // 40 Hz at the bottom
    EXPECT_NEAR(effect.GetNewShapes()[1].x, 15 * 0.06666667 * 100 * 0.01, 1e-6);
    // Random: two draws of the C runtime's sequence per shape, x first; a mode beyond the three is
    // taken as the nearest.
    for (int mode : {static_cast<int>(kPlaceAtRandom), 9}) {
        options.freqMode = mode;
        plat::CrtSrand(7);
        // The remainder 0 to 256 times 1/128, less 1, covers -1 to 1 with both ends included.
        // Seeding with 7 again afterwards lets BuildShapes replay these same two draws.
        const float rx = static_cast<float>(plat::CrtRand() % 257) * 0.0078125f - 1.0f;
        const float ry = static_cast<float>(plat::CrtRand() % 257) * 0.0078125f - 1.0f;
        plat::CrtSrand(7);
        effect.BuildShapes();
        if (mode == kPlaceAtRandom) {
            EXPECT_FLOAT_EQ(effect.GetNewShapes()[0].x, rx * 100 * 0.02f);
            EXPECT_FLOAT_EQ(effect.GetNewShapes()[0].y, ry * 50 * 0.02f);
        } else {
            EXPECT_FLOAT_EQ(effect.GetNewShapes()[0].x, CSpreadEffect::GridCoordinate(rx, 100));
        }
    }
}

TEST_F(SpreadEffectTest, SameFrequencyReusesALivingShapesPlace) {
    options.freqMode = kPlaceAtRandom;
    options.bSameFreq = 1;
    SetNotes({{500, 50.0f, 0.0f, 500.0f, 255, 0, 0}});
    effect.BuildShapes();
    effect.AddShapes(effect.GetNewShapes(), effect.NewShapeCount);
    // The reference holds through the loop because nothing is added to the live shapes there.
    const ShapeRecord& first = effect.LiveShapes().front();
    struct Case {
        int bin;
        bool same;
    };
    // One bin either side of 500 shares the place, two bins do not. The notes carry frequency 0,
    // so the match cannot come from that field.
    for (const Case& c : {Case{499, true}, Case{501, true}, Case{502, false}, Case{498, false}}) {
        SetNotes({{c.bin, 50.0f, 0.0f, 0.0f, 255, 0, 0}});
        plat::CrtSrand(static_cast<unsigned>(c.bin));
        effect.BuildShapes();
        const ShapeRecord& s = effect.GetNewShapes()[0];
        EXPECT_EQ(s.x == first.x && s.y == first.y, c.same) << c.bin;
    }
}

TEST_F(SpreadEffectTest, FadeScalesSizeAndOpacityAlongTheLife) {
    options.fFadeInTime = 1.0f;
    preset.fFoTime = 1.0f;
    ShapeRecord shape;
    shape.size = 1.0f;
    shape.red = 200;
    struct Case {
        int fadeSize, start, end;
        double age;
        float size, alpha;
    };
    // Life is 1000 ms in plus 1000 ms out. Opacity climbs from the end value to the start value,
    // then returns. Size changes evenly over the whole life: at -50 it loses 0.001 per ms, so 500
    // ms gives 0.5.
    const Case cases[] = {
        {-50, 100, 0, 0.0, 1.0f, 0.0f},    {-50, 100, 0, 500.0, 0.5f, 0.5f},
        {-50, 100, 0, 1000.0, 0.0f, 1.0f}, {-50, 100, 0, 1500.0, 0.0f, 0.5f},
        {-50, 100, 0, 2000.0, 0.0f, 0.0f},                                   // shrunk to 0 and kept there
        {50, 100, 0, 0.0, 1.0f, 0.0f},     {50, 100, 0, 2000.0, 3.0f, 0.0f}, // grows to 1 + 0.04k
        {0, 60, 60, 0.0, 1.0f, 0.6f},      {0, 60, 60, 1500.0, 1.0f, 0.6f},  // equal ends: constant
    };
    for (const Case& c : cases) {
        options.cFadeSize = static_cast<std::int8_t>(c.fadeSize);
        preset.nFoStartValue = c.start;
        preset.nFoEndValue = c.end;
        const ShapeState state = effect.FadeShape(shape, c.age);
        ASSERT_FALSE(state.expired) << c.age;
        EXPECT_NEAR(state.size, c.size, 1e-5) << c.fadeSize << " " << c.age;
        EXPECT_NEAR(state.blend, c.alpha, 1e-5) << c.fadeSize << " " << c.age;
    }
    // Age 2000 itself still counts as alive in the cases above; expiry starts just past it.
    EXPECT_TRUE(effect.FadeShape(shape, 2000.5).expired);
    // Without a fade-in the shape starts at its built size and full opacity.
    options.fFadeInTime = 0.0f;
    options.cFadeSize = 50;
    EXPECT_FLOAT_EQ(effect.FadeShape(shape, 0.0).size, 1.0f);
}

TEST_F(SpreadEffectTest, AFramesShapesGoOutInOneBatchOfUpTo500) {
    preset.bImageShape = 1;
    preset.nShapeCnt = 0;
    ASSERT_TRUE(effect.CreateResources(device));
    ShapeRecord* shapes = effect.GetNewShapes();
    for (int i = 0; i < 256; ++i) {
        shapes[i] = ShapeRecord{};
        shapes[i].size = 0.01f;
        shapes[i].red = 255;
    }
    effect.NewShapeCount = 256;
    ASSERT_TRUE(effect.Render());
    effect.NewShapeCount = 256;
    ASSERT_TRUE(effect.Render());
    // Each frame's shapes get their own group, so the batch breaks between frames. Filled to 500
    // regardless of group, the last batch would hold only 512 - 500 = 12 quads.
    EXPECT_EQ(effect.BatchVertexCount, 4 * 256); // the second frame's group
    EXPECT_EQ(effect.LiveShapes().size(), 512u);
    // Animated images with no image count never divide by zero.
    preset.bAnimateShape = 1;
    preset.nShapeIndex = 40;
    // No new shapes are needed: the index is brought back to 0 by Render alone.
    effect.NewShapeCount = 0;
    ASSERT_TRUE(effect.Render());
    EXPECT_EQ(preset.nShapeIndex, 0);
}

} // namespace
