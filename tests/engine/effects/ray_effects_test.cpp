// The untextured effects: Laser's beam directions and widths, StarGate's triangles, their colours
// and how both draw.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effects/laser_effect.h"
#include "engine/effects/star_gate_effect.h"
#include "presets/record/preset_options.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/support/preset_state.h"

namespace {

using effecttest::EffectDeviceTest;

double NoteHz(int octave, int pitch) {
    return 440.0 * std::pow(2.0, (octave * 12 + pitch - 69.0) / 12.0);
}

NoteRecord At(double hz, float level, float pan = 0.0f, std::uint8_t red = 255, std::uint8_t green = 0,
              std::uint8_t blue = 0) {
    return {static_cast<int>(std::lround(hz)), level, pan, static_cast<float>(hz), red, green, blue};
}

double AngleOf(float x, float y) {
    const double a = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 / 3.14159265358979;
    return a < 0.0 ? a + 360.0 : a;
}

class RayEffectsTest : public EffectDeviceTest {
protected:
    void SetUp() override {
        EffectDeviceTest::SetUp();
        Attach(laser);
        Attach(gate);
        laser.HzPerBin = gate.HzPerBin = 1.0f;
    }
    void TearDown() override {
        laser.ReleaseResources();
        gate.ReleaseResources();
        EffectDeviceTest::TearDown();
    }

    // The live options, which StarGate mixes its hue from: fresh, and left so.
    testsupport::PresetState presetState;
    CLaserEffect laser;
    CStarGateEffect gate;
};

TEST_F(RayEffectsTest, LaserBeamsPointByPitchClassAndPan) {
    struct Case {
        int pitch;
        float pan;
        double degrees;
    };
    const Case cases[] = {
        {3, 0.0f, 0.0},   {6, 0.0f, 270.0},   {2, 0.0f, 30.0},   {3, 6.0f, 330.0}, // 6 dB right: -30
        {3, -6.0f, 30.0}, {3, 110.0f, 170.0}, {0, -1e30f, 10.0}, // any pan stays within one turn
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CLaserEffect::Direction(c.pitch, c.pan), c.degrees, 1e-9) << c.pitch << " " << c.pan;
    }
    // A loud note: edge points at c +- w, w = trunc(level x 2 x 0.2222222) (19 for 45, just short of
    // 20 in single precision); the middle between them. The 0.1-degree tables run slightly short
    // of a full turn, so angles are checked to a quarter of a degree.
    SetNotes({At(NoteHz(5, 3), 45.0f), At(NoteHz(5, 6), 4.9f)});
    laser.BuildShapes();
    ASSERT_EQ(laser.NewShapeCount, 2);
    const auto& wide = laser.GetNewShapes()[0].corners;
    EXPECT_NEAR(AngleOf(wide[0], wide[3]), 19.0, 0.25);
    EXPECT_NEAR(AngleOf(wide[2], wide[5]), 341.0, 0.25);
    EXPECT_NEAR(std::hypot(wide[0], wide[3]), 4.0, 0.01);
    EXPECT_NEAR(wide[1], (wide[0] + wide[2]) / 2.0f, 1e-6);
    EXPECT_NEAR(wide[4], 0.0, 0.01);
    // Below record level 10 the beam has no width: all three points on one line at -90 degrees.
    const auto& thin = laser.GetNewShapes()[1].corners;
    EXPECT_EQ(thin[0], thin[2]);
    EXPECT_EQ(thin[3], thin[5]);
    EXPECT_NEAR(AngleOf(thin[0], thin[3]), 270.0, 0.25);
}

TEST_F(RayEffectsTest, LaserDrawsHalfWedgesBlackAtTheCentre) {
    ASSERT_TRUE(laser.CreateResources(device));
    SetNotes({At(NoteHz(5, 3), 100.0f, 0.0f, 255, 255, 255)}); // a wide beam to the right
    laser.BuildShapes();
    ASSERT_TRUE(laser.Render());
    const auto pixels = ReadTarget();
    auto at = [&](int x, int y) { return Rgb(pixels[static_cast<std::size_t>(y * kSize + x)]); };
    // Above the axis (first edge at +44 degrees) lit, brighter outwards; below it dark.
    EXPECT_GT(at(120, 60) & 0xFFu, at(80, 60) & 0xFFu);
    EXPECT_GT(at(80, 60) & 0xFFu, 0u);
    EXPECT_EQ(at(120, 70), 0u);
    EXPECT_EQ(laser.LiveShapes().size(), 1u);
}

TEST_F(RayEffectsTest, StarGateTrianglesTurnByPitchClassAndPan) {
    struct Case {
        int pitch;
        float pan;
        int octave;
        double first; // the angle of corner 0
    };
    const Case cases[] = {
        {3, 0.0f, 5, 0.0},    {4, 0.0f, 5, 330.0},    {3, 10.0f, 5, 330.0}, // 10 dB x 3 at octave 5
        {3, 10.0f, 8, 300.0}, {3, 1000.0f, 4, 160.0},
    };
    preset.nWidth = 100;
    for (const Case& c : cases) {
        SetNotes({At(NoteHz(c.octave, c.pitch), 50.0f, c.pan)});
        gate.BuildShapes();
        const auto& k = gate.GetNewShapes()[0].corners;
        EXPECT_NEAR(AngleOf(k[0], k[1]), c.first, 0.25) << c.pitch << " " << c.pan;
        EXPECT_NEAR(AngleOf(k[2], k[3]), std::fmod(c.first + 240.0, 360.0), 0.25) << c.pitch;
        EXPECT_NEAR(AngleOf(k[4], k[5]), std::fmod(c.first + 120.0, 360.0), 0.25) << c.pitch;
    }
    // The frame's radii by octave, on a square view.
    SetNotes({At(NoteHz(3, 3), 50.0f), At(NoteHz(9, 3), 50.0f)});
    gate.BuildShapes();
    const auto& low = gate.GetNewShapes()[0].corners;
    const auto& high = gate.GetNewShapes()[1].corners;
    EXPECT_NEAR(low[0], 560.0 / 600.0, 1e-5);
    EXPECT_NEAR(low[6], 420.0 / 600.0, 1e-5);
    EXPECT_NEAR(high[0], 25.0 / 600.0, 1e-5);
    EXPECT_NEAR(high[6], 15.0 / 600.0, 1e-5);
    // Classes four semitones apart give one triangle, its corners moved round by one.
    SetNotes({At(NoteHz(5, 1), 50.0f), At(NoteHz(5, 5), 50.0f), At(NoteHz(5, 9), 50.0f)});
    gate.BuildShapes();
    const auto& a = gate.GetNewShapes()[0].corners;
    const auto& b = gate.GetNewShapes()[1].corners;
    const auto& d = gate.GetNewShapes()[2].corners;
    for (int j = 0; j < 3; ++j) {
        const int next = (j + 2) % 3;
        EXPECT_NEAR(a[2 * j], b[2 * next], 0.005) << j;
        EXPECT_NEAR(a[2 * j + 1], b[2 * next + 1], 0.005) << j;
        EXPECT_NEAR(b[2 * j], d[2 * next], 0.005) << j;
    }
}

TEST_F(RayEffectsTest, StarGateColourFollowsLevelAndTheLiveOptions) {
    struct Case {
        float level;
        std::uint8_t red, green, blue;
        int expectedRed;
    };
    const Case cases[] = {
        {20.0f, 255, 0, 0, 178}, // dimmed: 255 x 0.7
        {50.0f, 255, 0, 0, 190}, // 255 x 1.75 = 446 wraps to 190
        {0.99f, 255, 0, 0, -1},  // below level 1: no ray
        {1.0f, 20, 0, 0, 0},     // dimmed below one step: a zero divisor in the hue arithmetic
    };
    for (const Case& c : cases) {
        SetNotes({At(440.0, c.level, 0.0f, c.red, c.green, c.blue)});
        gate.BuildShapes();
        if (c.expectedRed < 0) {
            EXPECT_EQ(gate.NewShapeCount, 0);
            continue;
        }
        ASSERT_EQ(gate.NewShapeCount, 1);
        EXPECT_EQ(gate.GetNewShapes()[0].red, c.expectedRed) << c.level;
        EXPECT_EQ(gate.GetNewShapes()[0].green, 0) << c.level;
    }
    // The hue mixed in is that of the live options, not of the options this instance draws with.
    options.color = 0;
    options.colorPercent = 0;
    CurrentPresetOptions.color = 33; // 120 degrees: green
    CurrentPresetOptions.colorPercent = 100;
    SetNotes({At(440.0, 40.0f, 0.0f, 255, 0, 0)});
    gate.BuildShapes();
    const ShapeRecord& mixed = gate.GetNewShapes()[0];
    EXPECT_GT(mixed.green, mixed.red);
}

TEST_F(RayEffectsTest, StarGateDrawsTheFrameAndFadesItOut) {
    ASSERT_TRUE(gate.CreateResources(device));
    options.fFadeInTime = 0.0f;
    preset.fFoTime = 1.0f;
    SetNotes({At(NoteHz(3, 3), 40.0f, 0.0f, 255, 255, 255)});
    gate.BuildShapes();
    host.now = 0.0;
    ASSERT_TRUE(gate.Render());
    auto pixels = ReadTarget();
    auto at = [&](int x, int y) { return Rgb(pixels[static_cast<std::size_t>(y * kSize + x)]); };
    // On the frame at 0 degrees (radii 0.7..0.93 to the right), hollow in the middle.
    EXPECT_NE(at(118, 64), 0u);
    EXPECT_EQ(at(64, 64), 0u);
    EXPECT_EQ(at(100, 64), 0u);
    SetNotes({});
    gate.BuildShapes();
    host.now = 1000.5;
    ASSERT_TRUE(gate.Render());
    EXPECT_TRUE(gate.LiveShapes().empty());
}

TEST_F(RayEffectsTest, RaysShareABatchWhereTheirBlendFactorsCannotDiffer) {
    ASSERT_TRUE(laser.CreateResources(device));
    struct Case {
        int alphaBlend;
        std::uint8_t blendFactorMode;
        int lastBatchBeams;
    };
    // Three beams of one frame, then one beam a moment later: with a used blend factor the later
    // beam fades differently and goes out alone.
    options.fFadeInTime = 1.0f;
    preset.nFoEndValue = 0;
    for (const Case& c : {Case{1, 1, 4}, Case{0, 0, 4}, Case{0, 1, 1}}) {
        laser.ReleaseResources();
        ASSERT_TRUE(laser.CreateResources(device));
        preset.bAlphaBlend = c.alphaBlend;
        laser.BlendFactorMode = c.blendFactorMode;
        SetNotes({At(NoteHz(5, 0), 50.0f), At(NoteHz(5, 4), 50.0f), At(NoteHz(5, 8), 50.0f)});
        host.now = 0.0;
        laser.BuildShapes();
        ASSERT_TRUE(laser.Render());
        EXPECT_EQ(laser.BatchVertexCount, 4 * 3) << "one frame's beams fade alike";
        SetNotes({At(NoteHz(5, 2), 50.0f)});
        laser.BuildShapes();
        host.now = 100.0;
        ASSERT_TRUE(laser.Render());
        EXPECT_EQ(laser.BatchVertexCount, 4 * c.lastBatchBeams)
            << c.alphaBlend << " " << int{c.blendFactorMode};
        EXPECT_EQ(laser.LiveShapes().size(), 4u);
    }
}

} // namespace
