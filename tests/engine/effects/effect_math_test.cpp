// The effects' pure helpers: sample format, frequency axis, aspect fit, background placement,
// outlines, note colours, animation pacing and the fade envelope.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/effects/effect_globals.h"
#include "engine/effects/note_colour.h"
#include "engine/engine_globals.h"
#include "engine/engine_host.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/support/engine_state.h"

namespace {

using effecttest::FakeEffectHost;
using effecttest::PlainShapeEffect;

class MidiHost : public CEngineHost {
public:
    bool MidiInputStarted() override { return true; }
};

class EffectMathTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEffectHost(&host);
        effect.SetPreset(&preset);
        effect.SetOptions(&options);
    }

    // The hosts, the FFT size and the background layout: as found.
    testsupport::EngineState engineState;
    FakeEffectHost host;
    PlainShapeEffect effect;
    PresetData preset;
    PresetOptions options;
};

TEST_F(EffectMathTest, SampleFormatGivesHertzPerBinAndTheLogAxis) {
    FftSize = 1024;
    effect.SetSampleFormat(2, 48000);
    EXPECT_FLOAT_EQ(effect.HzPerBin, 46.875f);
    EXPECT_FLOAT_EQ(effect.LogLowRatio, std::log(40.0f / 24000.0f));
    EXPECT_FLOAT_EQ(effect.LogFrequencyAxis(40.0f), 1.0f);
    EXPECT_FLOAT_EQ(effect.LogFrequencyAxis(24000.0f), -1.0f);

    // A rate of 0 keeps what was known; 96 kHz keeps its full rate.
    effect.SetSampleFormat(1, 0);
    EXPECT_FLOAT_EQ(effect.HzPerBin, 46.875f);
    effect.SetSampleFormat(2, 96000);
    EXPECT_EQ(effect.SampleRate, 96000u);
    EXPECT_FLOAT_EQ(effect.HzPerBin, 93.75f);

    MidiHost midi;
    SetEngineHost(&midi);
    effect.SetSampleFormat(2, 44100);
    EXPECT_NEAR(effect.HzPerBin, 1.0f, 1e-5f);

    // Before any rate, and for 0 Hz, shapes sit at the low end rather than at infinity.
    PlainShapeEffect fresh;
    EXPECT_EQ(fresh.LogFrequencyAxis(440.0f), 1.0f);
    EXPECT_EQ(effect.LogFrequencyAxis(0.0f), 1.0f);
}

TEST_F(EffectMathTest, FitAspectFollowsViewAndQuarterTurns) {
    struct Case {
        float viewW, viewH;
        int rotate;
        float width, height;
    };
    const Case cases[] = {
        {800, 600, 0, 0.75f, 1.0f}, {800, 600, 1, 1.0f, 0.75f},  {800, 600, 2, 0.75f, 1.0f},
        {800, 600, 3, 1.0f, 0.75f}, {600, 800, 0, 1.0f, 0.75f},  {600, 800, 1, 0.75f, 1.0f},
        {600, 800, 2, 1.0f, 0.75f}, {600, 800, 3, 0.75f, 1.0f},  {500, 500, 0, 1.0f, 1.0f},
        {800, 600, 5, 1.0f, 0.75f}, {800, 600, -1, 1.0f, 0.75f}, // out of range: wrapped to 1 and 3
    };
    for (const Case& c : cases) {
        preset.nRotateScr = c.rotate;
        effect.SetScreenMetrics(c.viewW, c.viewH, 1024, 1024);
        float w = -1, h = -1;
        effect.FitAspect(2.0f, &w, &h, false);
        EXPECT_FLOAT_EQ(w, 2.0f * c.width) << c.viewW << "x" << c.viewH << " rotate " << c.rotate;
        EXPECT_FLOAT_EQ(h, 2.0f * c.height) << c.viewW << "x" << c.viewH << " rotate " << c.rotate;
        effect.FitAspect(2.0f, &w, &h, true);
        EXPECT_EQ(w, 2.0f);
        EXPECT_EQ(h, 2.0f);
    }
}

TEST_F(EffectMathTest, PlaceBackgroundFitsStretchesOrTiles) {
    const std::string enlarged = "ENLARGED", tiled = "MULTY", same = "SAME", lower = "enlarged";
    struct Case {
        const std::string* bgType;
        float imageW, imageH;
        float uMax, vMax, left, top, right, bottom;
    };
    // Target 1024 x 1024 shown on an 800 x 600 view.
    const float h = 1024.0f * (800.0f / 600.0f) / 2.0f;
    const Case cases[] = {
        {&enlarged, 300, 300, 0.5859375f, 0.5859375f, 0, 0, 1024, 1024},
        {&tiled, 300, 200, 1024.0f / 300.0f, 1024.0f / 200.0f, 0, 0, 1024, 1024},
        // A wide image fits the width with bars above and below.
        {nullptr, 800, 400, 0.78125f, 0.78125f, 0, (1024 - h) / 2, 1024, (1024 - h) / 2 + h},
        {&same, 800, 400, 0.78125f, 0.78125f, 0, (1024 - h) / 2, 1024, (1024 - h) / 2 + h},
        // The key is compared exactly: lower case fits.
        {&lower, 800, 400, 0.78125f, 0.78125f, 0, (1024 - h) / 2, 1024, (1024 - h) / 2 + h},
        // A tall image fits the height with bars left and right.
        {nullptr, 300, 600, 0.5859375f, 0.5859375f, 512 - 192, 0, 512 + 192, 1024},
        // Larger than the target: halved into the texture.
        {&enlarged, 2048, 1500, 1.0f, 1500.0f / 2048.0f, 0, 0, 1024, 1024},
    };
    effect.SetScreenMetrics(800, 600, 1024, 1024);
    for (const Case& c : cases) {
        PublishBackgroundLayout(c.bgType);
        float uMin, uMax, vMin, vMax, left, top, right, bottom;
        effect.PlaceBackground(&c.imageW, &c.imageH, &uMin, &uMax, &vMin, &vMax, &left, &top, &right,
                               &bottom);
        SCOPED_TRACE(testing::Message()
                     << (c.bgType ? *c.bgType : "none") << " " << c.imageW << "x" << c.imageH);
        EXPECT_EQ(uMin, 0.0f);
        EXPECT_EQ(vMin, 0.0f);
        EXPECT_FLOAT_EQ(uMax, c.uMax);
        EXPECT_FLOAT_EQ(vMax, c.vMax);
        EXPECT_NEAR(left, c.left, 1e-3);
        EXPECT_NEAR(top, c.top, 1e-3);
        EXPECT_NEAR(right, c.right, 1e-3);
        EXPECT_NEAR(bottom, c.bottom, 1e-3);
    }
}

TEST(OutlineClosingPointTest, FindsTheReturnGoingTheSameWay) {
    std::vector<double> wave(512);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        wave[i] = 10000.0 * std::sin(2.0 * 3.141592653589793 * static_cast<double>(i) / 100.0);
    }
    std::vector<double> ramp(512);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<double>(i) * 1000.0;
    }
    const std::vector<double> flat(512, 0.0);
    struct Case {
        const std::vector<double>* samples;
        int count;
        int start;
        int n;
        bool closed;
    };
    const Case cases[] = {
        {&wave, 512, 256, 300, true},  // the sine passes 0 going up again at 300
        {&wave, 512, 0, 0, true},      // from the start, sample 0 closes at once
        {&ramp, 512, 256, 256, false}, // never returns: open at start
        {&flat, 512, 256, 256, true},  // flat falls "the same way" and is at the first value
        {&wave, 1, 0, 0, false},       // fewer than two samples: nothing is read past the first
        {&wave, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        bool closed = !c.closed;
        EXPECT_EQ(OutlineClosingPoint(c.samples->data(), c.count, static_cast<std::uint16_t>(c.start), 100.0,
                                      &closed),
                  c.n)
            << c.count << " " << c.start;
        EXPECT_EQ(closed, c.closed) << c.count << " " << c.start;
    }
}

TEST_F(EffectMathTest, OutlinesCloseRoundOrMirrorQuarters) {
    effect.SetScreenMetrics(100, 100, 128, 128);
    std::vector<ShapeVertex> out(kOutlineStripVertices);
    // Rising samples never return: the first quarter is mirrored into every quadrant.
    std::vector<double> ramp(512);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<double>(i) * 50.0;
    }
    options.waveType = 1;
    ASSERT_EQ(effect.BuildOutlineVertices(out.data(), ramp.data(), 512, 256, 100.0, 0.6f, 0, 0, 0, 1.0f,
                                          0xFFFFFFFF, true),
              kOutlineStripVertices);
    auto radius = [&](int step) { return std::hypot(out[2 * step].x, out[2 * step].y); };
    EXPECT_NEAR(radius(45), radius(135), 1e-5);
    EXPECT_NEAR(radius(10), radius(190), 1e-5);
    EXPECT_NEAR(radius(89), radius(271), 1e-5);
    EXPECT_GT(radius(89), radius(1));
    // Inner vertices at 0.6 of the outer ones; the strip closes on its first pair.
    EXPECT_NEAR(std::hypot(out[91].x, out[91].y), 0.6 * radius(45), 1e-5);
    EXPECT_EQ(out[720].x, out[0].x);
    EXPECT_EQ(out[721].y, out[1].y);
    EXPECT_EQ(out[3].v, 1.0f);

    // All-zero (and too short) outlines: radius 0 with waveType 1, 0.5 x size otherwise.
    const std::vector<double> zeros(512, 0.0);
    const double one[1] = {20000.0};
    for (int waveType : {1, 0}) {
        options.waveType = waveType;
        for (int count : {512, 1, 0}) {
            const double* samples = count == 1 ? one : zeros.data();
            ASSERT_EQ(effect.BuildOutlineLine(out.data(), samples, count,
                                              static_cast<std::uint16_t>(count / 2), 100.0, 0, 0, 0, 2.0f,
                                              0xFFFFFFFF, true),
                      kOutlineLineVertices);
            for (int s = 0; s < kOutlineLineVertices; s += 37) {
                EXPECT_NEAR(
                    std::hypot(out[static_cast<std::size_t>(s)].x, out[static_cast<std::size_t>(s)].y),
                    waveType == 1 ? 0.0 : 1.0, 1e-5)
                    << waveType << " " << count << " " << s;
            }
        }
    }
}

TEST(NoteColourTest, HsvConversionsKeepTheIntegerArithmetic) {
    struct ToHsv {
        double r, g, b;
        double hue, sat, val;
    };
    const ToHsv toHsv[] = {
        {255, 0, 0, 0, 100, 100},
        {0, 0, 0, 0, 0, 0},
        {0, 255, 0, 120, 100, 100},
        {0, 0, 255, 240, 100, 100},
        {255, 0, 255, 300, 100, 100},
        // 5 x 60 / 200 = 1.5: MulDiv rounds the half up.
        {200, 5, 0, 2, 100, 200.0 * 100 / 255},
        // A brightest channel below 1 divides by 0: MulDiv answers -1.
        {0.5, 0.2, 0.1, 359, -100.0 / 255, 0.5 * 100 / 255},
    };
    for (const ToHsv& c : toHsv) {
        const HsvColour hsv = RgbToHsv(c.r, c.g, c.b, 100.0);
        EXPECT_DOUBLE_EQ(hsv.hue, c.hue) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(hsv.saturation, c.sat, 1e-9) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(hsv.value, c.val, 1e-9) << c.r << "," << c.g << "," << c.b;
    }
    struct ToRgb {
        double hue, sat, val, scale;
        double r, g, b;
    };
    const ToRgb toRgb[] = {
        {0, 100, 100, 100, 255, 0, 0},   {360, 100, 100, 100, 255, 0, 0}, {120, 100, 50, 100, 0, 127.5, 0},
        {240, 255, 200, 255, 0, 0, 200}, {90, 0, 40, 100, 102, 102, 102}, {30, 255, 255, 255, 255, 127, 0},
        {400, 100, 100, 100, 0, 0, 0},
    };
    for (const ToRgb& c : toRgb) {
        const RgbColour rgb = HsvToRgb(c.hue, c.sat, c.val, c.scale);
        EXPECT_DOUBLE_EQ(rgb.red, c.r) << c.hue;
        EXPECT_DOUBLE_EQ(rgb.green, c.g) << c.hue;
        EXPECT_DOUBLE_EQ(rgb.blue, c.b) << c.hue;
    }
}

TEST(NoteColourTest, MixingTakesHueAndSaturationButKeepsBrightness) {
    PresetOptions options;
    struct Case {
        int color, percent;
        std::uint8_t r, g, b;
        std::uint8_t er, eg, eb;
        int tolerance;
    };
    const Case cases[] = {
        {0, 0, 40, 120, 200, 40, 120, 200, 3},      // no mix: the note (up to rounding)
        {0, 100, 0, 0, 200, 200, 0, 0, 0},          // full red hue at the note's brightness
        {33, 100, 200, 0, 0, 6, 200, 0, 0},         // hue 118.8: green
        {50, 100, 0, 0, 0, 0, 0, 0, 0},             // black is never tinted
        {50, 100, 255, 255, 255, 255, 255, 255, 0}, // nor white
    };
    for (const Case& c : cases) {
        options.color = c.color;
        options.colorPercent = c.percent;
        const NoteColour out = MixNoteColour(c.r, c.g, c.b, options);
        EXPECT_NEAR(out.red, c.er, c.tolerance) << c.color << " " << c.percent;
        EXPECT_NEAR(out.green, c.eg, c.tolerance) << c.color << " " << c.percent;
        EXPECT_NEAR(out.blue, c.eb, c.tolerance) << c.color << " " << c.percent;
    }
    // The hue colour steps by 4.25 per degree within each sixth.
    EXPECT_EQ(HueColour(0).green, 0);
    EXPECT_EQ(HueColour(30).green, 127);
    EXPECT_EQ(HueColour(90).red, 127);
    EXPECT_EQ(HueColour(300).blue, 255);
}

TEST_F(EffectMathTest, AnimationStepsCountOnlyQualifyingFrames) {
    preset.fRespFreqMin = 100.0f;
    preset.fRespFreqMax = 1000.0f;
    preset.nRespSensitivity = 50; // size at least 0.5
    preset.nShapeChangeSpeed = 30;
    ShapeRecord* shapes = effect.GetNewShapes();
    auto frame = [&](float frequency, float size) {
        shapes[0].frequency = frequency;
        shapes[0].size = size;
        effect.NewShapeCount = 1;
        return effect.AnimationSteps();
    };
    EXPECT_EQ(frame(500, 1.0f), 0);
    EXPECT_EQ(frame(500, 1.0f), 1);
    EXPECT_EQ(frame(500, 1.0f), 0);
    // Out of range, too small or no shapes: 0 and the accumulator waits.
    EXPECT_EQ(frame(50, 1.0f), 0);
    EXPECT_EQ(frame(500, 0.2f), 0);
    effect.NewShapeCount = 0;
    EXPECT_EQ(effect.AnimationSteps(), 0);
    EXPECT_EQ(frame(500, 1.0f), 1);
    // Before a frame rate is measured nothing accumulates.
    host.frameRate = 0.0f;
    EXPECT_EQ(frame(500, 1.0f), 0);
    EXPECT_EQ(frame(500, 1.0f), 0);
}

TEST(FadeEnvelopeTest, RisesOverFadeInAndSinksOverFadeOut) {
    PresetData preset;
    PresetOptions options;
    options.fFadeInTime = 1.0f;
    preset.fFoTime = 2.0f;
    preset.nFoStartValue = 100;
    preset.nFoEndValue = 0;
    ShapeRecord shape;
    shape.birth = 1.0e9; // ages are differences of doubles: far into a session they stay exact
    shape.red = 200;
    shape.green = 100;
    shape.blue = 50;
    struct Case {
        double age;
        bool expired;
        float p;
    };
    const Case cases[] = {{0, false, 0.0f},    {500, false, 0.5f},  {1000, false, 1.0f},
                          {2000, false, 0.5f}, {3000, false, 0.0f}, {3000.5, true, 0.0f}};
    for (const Case& c : cases) {
        const ShapeState blendFactor = FadeEnvelope(shape, shape.birth + c.age, preset, options, 1);
        EXPECT_EQ(blendFactor.expired, c.expired) << c.age;
        if (c.expired) {
            continue;
        }
        EXPECT_NEAR(blendFactor.blend, c.p, 1e-6) << c.age;
        EXPECT_EQ(blendFactor.red, 200) << c.age;
        // Without blend factors (or with additive blending) the colour carries the level.
        const ShapeState scaled = FadeEnvelope(shape, shape.birth + c.age, preset, options, 0);
        EXPECT_EQ(scaled.red, static_cast<int>(200 * c.p)) << c.age;
        EXPECT_EQ(scaled.blue, static_cast<int>(50 * c.p)) << c.age;
    }
    // No fade-in: full level at once; no fade times at all: gone after the frame it was added in.
    options.fFadeInTime = 0.0f;
    EXPECT_FLOAT_EQ(FadeEnvelope(shape, shape.birth, preset, options, 1).blend, 1.0f);
    preset.fFoTime = 0.0f;
    EXPECT_FALSE(FadeEnvelope(shape, shape.birth, preset, options, 1).expired);
    EXPECT_TRUE(FadeEnvelope(shape, shape.birth + 1, preset, options, 1).expired);
}

} // namespace
