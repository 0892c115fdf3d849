// The voice analysis: the loudness baseline, the pitch estimate on a sung-like tone, the statistics
// every third valid call, the note names and the panel's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/analysis/fft.h"
#include "engine/voice/voice_analysis.h"
#include "libs/veltane/veltane.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The first 512 magnitudes of an N-point frame of a voice-like tone: a fundamental with six
// harmonics falling off, at 44.1 kHz, the rest of the 8192 entries 0 (as the engine keeps them).
std::vector<double> VoiceFrame(double hz, int n, double amplitude = 8000.0) {
    std::vector<double> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double v = 0.0;
        for (int h = 1; h <= 7; ++h) {
            v += amplitude / h * std::sin(2.0 * kPi * hz * h * i / 44100.0 + h);
        }
        samples[static_cast<std::size_t>(i)] = v;
    }
    CFFT fft;
    fft.Init(n);
    fft.SetInput(samples.data(), n);
    fft.Transform();
    std::vector<double> magnitudes(kHarmonicSums, 0.0);
    fft.GetMagnitudes(magnitudes.data(), std::min(n / 2, 512));
    return magnitudes;
}

double Semitones(double a, double b) {
    return std::fabs(12.0 * std::log2(a / b));
}

TEST(VoiceAnalysisTest, FirstFourFramesOnlyBuildTheBaseline) {
    CVoiceAnalysis voice;
    for (int i = 0; i < 4; ++i) {
        auto frame = VoiceFrame(220.0, 2048, 1000.0 * (i + 1));
        EXPECT_EQ(voice.Analyse(frame.data(), 1024, 2048), 0) << i;
        EXPECT_EQ(voice.VoicePitch, 0.0);
    }
    // A quarter of the four frames' loudness: loudness 1, 2, 3, 4 thousand-units give 2.5 of them.
    auto unit = VoiceFrame(220.0, 2048, 1000.0);
    double one = 0.0;
    for (int i = 0; i < 1024; ++i) {
        one += std::fabs(unit[static_cast<std::size_t>(i)]);
    }
    EXPECT_NEAR(voice.VoiceBaseline, 2.5 * one, 1e-6 * one);
    // Loud enough: a pitch; quieter than the baseline: the pitch stays.
    auto loud = VoiceFrame(220.0, 2048, 4000.0);
    EXPECT_EQ(voice.Analyse(loud.data(), 1024, 2048), 1);
    const double pitch = voice.VoicePitch;
    EXPECT_LT(Semitones(pitch, 220.0), 0.5);
    auto quiet = VoiceFrame(330.0, 2048, 1000.0);
    EXPECT_EQ(voice.Analyse(quiet.data(), 1024, 2048), 0);
    EXPECT_EQ(voice.VoicePitch, pitch);
}

TEST(VoiceAnalysisTest, AGlidingVoiceIsTrackedWithinASemitone) {
    // At the finest transform (10.8 Hz bins); coarser ones place a low voice only to a bin of 21.5
    // Hz or more, wider than a semitone at 200 Hz.
    {
        const int n = 4096;
        CVoiceAnalysis voice;
        voice.VoiceBaselineFrames = 4; // past the baseline, which stays 0
        for (int step = 0; step <= 24; ++step) {
            const double hz = 200.0 * std::pow(2.0, step / 24.0);
            auto frame = VoiceFrame(hz, n);
            EXPECT_EQ(voice.Analyse(frame.data(), n / 2, n), 1) << n << " " << hz;
            EXPECT_LT(Semitones(voice.VoicePitch, hz), 1.0) << n << " " << hz << " gave " << voice.VoicePitch;
        }
    }
}

TEST(VoiceAnalysisTest, FlatOrLowSpectraGiveNoPitch) {
    CVoiceAnalysis voice;
    std::vector<double> flat(kHarmonicSums, 0.0);
    voice.EstimatePitch(flat.data(), 1024, 2048);
    EXPECT_EQ(voice.VoicePitch, 0.0); // the strongest sum at bin 0
    // Energy only at bins 0 and 1.
    flat[0] = flat[1] = 50.0;
    voice.EstimatePitch(flat.data(), 1024, 2048);
    EXPECT_EQ(voice.VoicePitch, 0.0);
    // Every transform size, down to the smallest, stays within the spectrum and finite.
    for (int n : {2, 4, 8, 64, 256}) {
        std::vector<double> m(kHarmonicSums, 1.0);
        m[3] = 9.0;
        voice.EstimatePitch(m.data(), n / 2, n);
        EXPECT_TRUE(std::isfinite(voice.VoicePitch)) << n;
        EXPECT_LE(voice.VoicePitch, 44100.0) << n;
    }
}

TEST(VoiceAnalysisTest, RefinementStaysWithinItsBins) {
    struct Case {
        double a, b, c, d;
        double x;
    };
    const Case cases[] = {
        {0, 10, 0, 0, 0.0},           // a lone peak stays where it is
        {1000, 0, 0, 1000, 0.0},      // no cubic term: 0.5 x c1 x c2 would be -391612
        {1000, 0, 0, 1000.0001, 0.0}, // a cubic term near 0
        {0, 0, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RefinementOffset(c.a, c.b, c.c, c.d), c.x) << c.a << " " << c.d;
    }
    // A peak between b and b + 1 moves the pitch up (x below 0), by less than a bin.
    const double x = RefinementOffset(2, 10, 9, 1);
    EXPECT_LT(x, 0.0);
    EXPECT_GT(x, -1.0);
}

TEST(VoiceAnalysisTest, StatisticsAdvanceOnEveryThirdValidCall) {
    CVoiceAnalysis voice;
    CVeltane colours;
    voice.VoicePitch = 50.0; // below 82.4: never counted
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(voice.UpdateStatistics(), 0);
    }
    struct Step {
        double pitch;
        int updated, min, max, average;
    };
    const Step steps[] = {
        {300.0, 0, 10000, 0, 0},    {300.0, 0, 10000, 0, 0},    {300.7, 1, 300, 300, 300},
        {200.0, 0, 300, 300, 300},  {200.0, 0, 300, 300, 300},  {1250.0, 1, 300, 1250, 775},
        {100.0, 0, 300, 1250, 775}, {100.0, 0, 300, 1250, 775}, {100.0, 1, 100, 1250, 437},
    };
    for (const Step& s : steps) {
        voice.VoicePitch = s.pitch;
        EXPECT_EQ(voice.UpdateStatistics(), s.updated) << s.pitch;
        EXPECT_EQ(voice.VoiceMinPitch, s.min);
        EXPECT_EQ(voice.VoiceMaxPitch, s.max);
        EXPECT_EQ(voice.VoiceAveragePitch, s.average);
        voice.BuildResult(colours);
    }
    unsigned char r = 0, g = 0, b = 0;
    colours.GetRGB(437.0, &r, &g, &b);
    EXPECT_EQ(voice.VoiceRed, r);
    EXPECT_EQ(voice.VoiceGreen, g);
    EXPECT_EQ(voice.VoiceBlue, b);
    EXPECT_EQ(voice.VoiceUpdated, 0);
    EXPECT_EQ(voice.VoiceUpdateCount, 3);
}

TEST(VoiceAnalysisTest, NoteNamesAndGroupedDigits) {
    struct Name {
        double hz;
        const char* name;
    };
    const Name names[] = {{220.0, "5A"},  {0.0, "2C"},   {-5.0, "2C"}, {5.0, "2C"},
                          {440.0, "6A"},  {31.85, "3C"}, // a class of 12 is the next octave's C
                          {8000.0, "9B"}, {9000.0, "1C"}};
    for (const Name& n : names) {
        EXPECT_EQ(VoiceNoteName(n.hz), n.name) << n.hz;
    }
    unsigned char octave = 0, pitch = 0;
    FrequencyToOctavePitch(220.0, &octave, &pitch);
    EXPECT_EQ(octave, 4);
    EXPECT_EQ(pitch, 9);
    EXPECT_EQ(GroupedDigits(1250), "1,250");
    EXPECT_EQ(GroupedDigits(980), "980");
    EXPECT_EQ(GroupedDigits(1234567), "1,234,567");
    EXPECT_EQ(GroupedDigits(0), "");
}

TEST(VoiceAnalysisTest, PanelTextsBeforeAndAfterTheFirstUpdate) {
    CVoiceAnalysis voice;
    VoicePanelTexts texts = FormatVoicePanel(voice);
    EXPECT_EQ(texts.range, "Voice Dynamic Range : 0 ~ Hz(1C ~ 2C)");
    EXPECT_EQ(texts.average, "Average Pitch : 0Hz(2C)");
    EXPECT_EQ(texts.colour, "Voice Average Color : (R0, G0, B0)");
    voice.VoiceMinPitch = 220;
    voice.VoiceMaxPitch = 1250;
    voice.VoiceAveragePitch = 440;
    voice.VoiceRed = 1;
    voice.VoiceGreen = 2;
    voice.VoiceBlue = 3;
    texts = FormatVoicePanel(voice);
    EXPECT_EQ(texts.range, "Voice dynamic range : 220 ~ 1,250Hz(5A ~ 8D#)");
    EXPECT_EQ(texts.average, "Average Pitch : 440Hz(6A)");
    EXPECT_EQ(texts.colour, "Voice Average Color : (R1, G2, B3)");
}

} // namespace
