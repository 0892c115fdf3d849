// The flame effects: where a thrown shape stands over its life, when it lands, and how the rings
// of ColorStove and Cosmos turn, shared by every instance of a class.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effects/flame_effects.h"
#include "tests/engine/effects/effect_fixture.h"

namespace {

using effecttest::EffectDeviceTest;

class FlameEffectsTest : public EffectDeviceTest {
protected:
    void SetUp() override {
        EffectDeviceTest::SetUp();
        Attach(stove);
        Attach(cosmos);
        preset.nShapeSize = 50;
        preset.fFoTime = 100.0f;
        CColorStoveEffect::Ring = {};
        CCosmosEffect::Ring = {};
    }

    // A shape of the given record level, thrown from ring angle `ring`.
    static ShapeRecord Thrown(float level, int ring, int launch) {
        ShapeRecord shape;
        shape.level = level;
        shape.ringAngle = ring;
        shape.launchAngle = launch;
        shape.y = 0.0f;
        return shape;
    }

    CColorStoveEffect stove;
    CCosmosEffect cosmos;
};

TEST_F(FlameEffectsTest, StoveFlamesRiseFromTheirBurnerAndLand) {
    ShapeRecord shape = Thrown(100.0f, 90, 90);
    shape.y = -0.5f;
    // t = L x 0.044444446 x age x 0.004, v = 2L/3; straight up the flame keeps its burner's x.
    const double v = 100.0 * 0.6666667;
    const double landing = v * 0.1530612244897959 / (100.0 * 0.044444446 * 0.004);
    double lastY = -1.0;
    for (double age : {0.0, 100.0, 200.0, 300.0}) {
        const ShapeState state = stove.FadeShape(shape, age);
        ASSERT_FALSE(state.expired) << age;
        EXPECT_NEAR(state.x, 0.0, 1e-6) << age;
        const double t = 100.0 * 0.044444446 * age * 0.004;
        const double height = 60.0 * (v * t - 4.9 * t * t) * 0.01 * 0.022222223;
        const double expected = (30.0 * 0.011111111 + height) * 0.6666666666666666 - 0.5 - 0.15;
        EXPECT_NEAR(state.y, expected, 1e-5) << age;
        EXPECT_GT(state.y, lastY) << age; // still rising
        lastY = state.y;
    }
    EXPECT_FALSE(stove.FadeShape(shape, landing - 1.0).expired);
    EXPECT_TRUE(stove.FadeShape(shape, landing + 1.0).expired);
    // A burner at ring angle 0 sits at the right end of the ellipse, 2/3 across.
    EXPECT_NEAR(stove.FadeShape(Thrown(100.0f, 0, 90), 0.0).x, 0.6666667, 1e-6);
}

TEST_F(FlameEffectsTest, CosmosShapesCrossTheRingThroughItsCentre) {
    const ShapeRecord shape = Thrown(100.0f, 0, 135);
    // Start on the ring of half-width 2/15, move inwards along the radius.
    const ShapeState start = cosmos.FadeShape(shape, 0.0);
    EXPECT_NEAR(start.x, 2.0 / 15.0, 1e-6);
    EXPECT_NEAR(start.y, 0.0, 1e-6);
    const ShapeState later = cosmos.FadeShape(shape, 2000.0);
    EXPECT_LT(later.x, start.x);
    EXPECT_NEAR(later.y, 0.0, 1e-6);
    // Lives until t reaches v sin 135 x 2/3.
    const double v = 50.0, perMs = 100.0 * 0.005 * 0.004;
    const double end = v * std::sin(135.0 * 0.017453292) * 0.6666666666666666 / perMs;
    EXPECT_FALSE(cosmos.FadeShape(shape, end - 1.0).expired);
    EXPECT_TRUE(cosmos.FadeShape(shape, end + 1.0).expired);
    // A louder note moves faster.
    EXPECT_LT(cosmos.FadeShape(Thrown(100.0f, 0, 135), 1000.0).x,
              cosmos.FadeShape(Thrown(50.0f, 0, 135), 1000.0).x);
}

TEST_F(FlameEffectsTest, FlamesWithoutFadeTimesLiveOnlyTheirFirstFrame) {
    preset.fFoTime = 0.0f;
    preset.nFoStartValue = 80;
    stove.BlendFactorMode = 0;
    ShapeRecord shape = Thrown(100.0f, 0, 90);
    shape.red = 200;
    const ShapeState first = stove.FadeShape(shape, 0.0);
    ASSERT_FALSE(first.expired);
    EXPECT_EQ(first.red, 160);
    EXPECT_TRUE(stove.FadeShape(shape, 16.0).expired);
}

TEST_F(FlameEffectsTest, StoveRingTurnsAfterEvery3000ShapesOfAllInstances) {
    CColorStoveEffect other;
    Attach(other);
    std::vector<ShapeRecord> shapes(1500);
    for (ShapeRecord& s : shapes) {
        s.pitchAngle = 10;
    }
    stove.AddShapes(shapes.data(), 1500);
    other.AddShapes(shapes.data(), 1500); // 3000 together, the ring still at 3
    EXPECT_EQ(stove.LiveShapes().back().ringAngle, 353);
    EXPECT_EQ(other.LiveShapes().back().ringAngle, 353);
    stove.AddShapes(shapes.data(), 1);
    EXPECT_EQ(CColorStoveEffect::Ring.rotation, 33);
    EXPECT_EQ(stove.LiveShapes().back().ringAngle, 23);
    // The Cosmos ring is its own.
    EXPECT_EQ(CCosmosEffect::Ring.rotation, 3);
}

TEST_F(FlameEffectsTest, CosmosRingTurnsAgainstThePanEveryTenthShape) {
    struct Case {
        std::uint16_t rotation;
        float pan;
        std::uint16_t after;
    };
    const Case cases[] = {
        {3, 0.0f, 3},      // a centred (or mono) sound does not turn it
        {3, -1.0f, 8},     // one decibel to the left: five degrees more
        {3, 1.0f, 0},      // would go below 0: restarts at 0
        {100, 2.5f, 88},   // trunc(-12.5)
        {358, -1.0f, 363}, // may pass 360 once ...
        {363, -1.0f, 0},   // ... and restarts at 0 the next time
        {3, -110.0f, 553},
    };
    for (const Case& c : cases) {
        CCosmosEffect::Ring = {c.rotation, 10};
        std::vector<ShapeRecord> one(1);
        one[0].pan = c.pan;
        cosmos.AddShapes(one.data(), 1);
        EXPECT_EQ(CCosmosEffect::Ring.rotation, c.after) << c.rotation << " " << c.pan;
        EXPECT_EQ(CCosmosEffect::Ring.count, 1);
    }
    // Nine more shapes do not turn it; the tenth after them does.
    CCosmosEffect::Ring = {3, 0};
    std::vector<ShapeRecord> shapes(11);
    for (ShapeRecord& s : shapes) {
        s.pan = -2.0f;
        s.pitchAngle = 13;
    }
    cosmos.AddShapes(shapes.data(), 10);
    EXPECT_EQ(CCosmosEffect::Ring.rotation, 3);
    EXPECT_EQ(cosmos.LiveShapes().back().ringAngle, 350);
    cosmos.AddShapes(shapes.data(), 1);
    EXPECT_EQ(CCosmosEffect::Ring.rotation, 13);
    EXPECT_EQ(cosmos.LiveShapes().back().ringAngle, 0);
}

TEST_F(FlameEffectsTest, NewFlamesTakeTheirPitchAngleAndSize) {
    cosmos.HzPerBin = stove.HzPerBin = 1.0f;
    // 440 Hz is pitch class 9: 270 of 360 divisions.
    SetNotes({{440, 40.0f, 0.0f, 440.0f, 255, 0, 0}});
    stove.BuildShapes();
    cosmos.BuildShapes();
    const ShapeRecord& s = stove.GetNewShapes()[0];
    const ShapeRecord& c = cosmos.GetNewShapes()[0];
    EXPECT_EQ(s.pitchAngle, 270);
    EXPECT_EQ(s.launchAngle, 90);
    EXPECT_EQ(c.launchAngle, 135);
    EXPECT_FLOAT_EQ(s.level, 100.0f);
    EXPECT_FLOAT_EQ(s.y, -0.5f);
    EXPECT_FLOAT_EQ(c.y, 0.0f);
    EXPECT_NEAR(s.size, 100 * 0.5 * 0.012592593 * 50 * 0.01, 1e-6);
    EXPECT_NEAR(c.size, 40 * 1.5 * 0.012592593 * 50 * 0.01, 1e-6); // the note's level
}

} // namespace
