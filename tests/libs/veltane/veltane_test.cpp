#include "libs/veltane/veltane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Colour {
    int r, g, b;
};

Colour ColourOf(double hz) {
    CVeltane lib;
    unsigned char r = 0, g = 0, b = 0;
    lib.GetRGB(hz, &r, &g, &b);
    return {r, g, b};
}

double NoteHz(int note) {
    double hz = 0;
    CVeltane::GetNoteToFreq(static_cast<unsigned char>(note / 12), static_cast<unsigned char>(note % 12),
                            &hz);
    return hz;
}

int Lightness(Colour c) {
    return std::max({c.r, c.g, c.b}) + std::min({c.r, c.g, c.b});
}

} // namespace

TEST(Veltane, TwelveDivisionsInvertNoteToFreq) {
    for (int note = 0; note <= 131; ++note) {
        int octave = -1, step = -1;
        CVeltane::GetFreqToNote(static_cast<float>(NoteHz(note)), &octave, &step, 12);
        EXPECT_EQ(octave, note / 12) << note;
        EXPECT_EQ(step, note % 12) << note;
    }
    EXPECT_DOUBLE_EQ(NoteHz(69), 440.0);
    EXPECT_NEAR(NoteHz(60), 261.6256, 1e-3);
}

TEST(Veltane, FinerDivisionsAndOutOfRangeInput) {
    struct Case {
        float hz;
        int divisions, octave, step;
    } cases[] = {
        {440.0f, 24, 5, 18},    // A as quarter-tone 18
        {452.89f, 24, 5, 19},   // a quarter tone above A
        {440.0f, 360, 5, 270},  // 30 degrees per pitch class
        {261.6256f, 360, 5, 0}, // C
        {0.0f, 12, 0, 0},       // no pitch
        {-5.0f, 24, 0, 0},      // no pitch
        {std::numeric_limits<float>::quiet_NaN(), 360, 0, 0},
        {std::numeric_limits<float>::infinity(), 12, 0, 0},
        {1.0f, 12, 0, 0},       // below note 0
        {50000.0f, 12, 10, 11}, // above octave 10
        {440.0f, 0, 5, 9},      // divisions below 1 count as 12
    };
    for (const Case& c : cases) {
        int octave = -1, step = -1;
        CVeltane::GetFreqToNote(c.hz, &octave, &step, c.divisions);
        EXPECT_EQ(octave, c.octave) << c.hz << " / " << c.divisions;
        EXPECT_EQ(step, c.step) << c.hz << " / " << c.divisions;
    }
}

TEST(Veltane, OctavesShareHueAndGrowLighter) {
    // C is red in every octave, lighter upwards.
    int previous = -1;
    for (int octave = 1; octave <= 9; ++octave) {
        const Colour c = ColourOf(NoteHz(octave * 12));
        EXPECT_GE(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
        EXPECT_GT(Lightness(c), previous);
        previous = Lightness(c);
    }
    // Pitch classes a third of the wheel apart: C red, E green, G# blue in octave 5 (mid lightness).
    const Colour c = ColourOf(NoteHz(60)), e = ColourOf(NoteHz(64)), gs = ColourOf(NoteHz(68));
    EXPECT_GT(c.r, c.g + 100);
    EXPECT_GT(e.g, e.r + 100);
    EXPECT_GT(gs.b, gs.g + 100);
}

TEST(Veltane, FrequenciesBetweenNotesBlend) {
    const Colour a = ColourOf(NoteHz(60)), b = ColourOf(NoteHz(61));
    const Colour mid = ColourOf(std::sqrt(NoteHz(60) * NoteHz(61)));
    EXPECT_NEAR(mid.r, (a.r + b.r) / 2.0, 1.0);
    EXPECT_NEAR(mid.g, (a.g + b.g) / 2.0, 1.0);
    EXPECT_NEAR(mid.b, (a.b + b.b) / 2.0, 1.0);
    // Nonsense frequencies take note 0's colour; a null output is skipped.
    const Colour zero = ColourOf(NoteHz(0));
    for (double hz : {0.0, -1.0, std::nan("")}) {
        const Colour c = ColourOf(hz);
        EXPECT_EQ(c.r, zero.r);
        EXPECT_EQ(c.g, zero.g);
        EXPECT_EQ(c.b, zero.b);
    }
    CVeltane lib;
    unsigned char r = 0;
    lib.GetRGB(440.0, &r, nullptr, nullptr);
    EXPECT_GT(r, 0);
}
