/*
 * Checks how CNoteAnalyzer turns input records into coloured notes and outline lengths. A small
 * harness connects the analyzer to its colour library, fixes the settings, passes a list through
 * SetInput and Analyze and returns NoteCount. A test may change settings between construction and
 * the run. Results are then read from NoteRecords and GetShapeWaveLength, with expected colours
 * taken from the same library or from AverageColor.
 */
#include "engine/analysis/note_analyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "libs/veltane/veltane.h"

namespace {

// One Hz per bin, so a record's bin is its frequency.
struct Analyser {
    explicit Analyser(int mainTone = 0) {
        a.Clear();
        a.SetVeltane(&lib);
        a.SetSampleFormat(44100, 44100);
        a.SetMainToneMode(mainTone);
        a.SetMainAxisNumber(5);
        a.SetTotalShapeNumber(100);
        a.SetAxisInternalNumber(1.0f);
    }
    // Input is set and analysed within one call, so a braced list written at the call site
    // outlives its use.
    int Run(const std::vector<AnalyzerInputRecord>& input) {
        a.SetInput(input.data(), static_cast<int>(input.size()));
        a.Analyze();
        return a.NoteCount;
    }
    CVeltane lib;
    CNoteAnalyzer a;
};

} // namespace

TEST(NoteAnalyzer, ColoursRecordsAndDropsWeakOnes) {
    Analyser an;
    ASSERT_EQ(an.Run({{440, 50.0f, 0.0f},
                      {660, 0.9f, 0.0f},
                      {880, 150.0f, 2.0f},
                      {100, std::numeric_limits<float>::quiet_NaN(), 0.0f}}),
              2);
    // 660 falls out for its level of 0.9 and 100 for its NaN, which leaves 440 and 880 in input
    // order.
    const NoteRecord& a4 = an.a.NoteRecords[0];
    EXPECT_FLOAT_EQ(a4.frequency, 440.0f);
    unsigned char r, g, b;
    an.lib.GetRGB(440.0, &r, &g, &b);
    EXPECT_EQ(a4.red, r);
    EXPECT_EQ(a4.green, g);
    EXPECT_EQ(a4.blue, b);
    EXPECT_EQ(an.a.NoteRecords[1].level, 100.0f); // capped
    // 96 kHz keeps its rate: the bin width is not cut to 16 bits.
    an.a.SetSampleFormat(96000, 4096);
    EXPECT_FLOAT_EQ(an.a.HzPerBin(), 23.4375f);
    // A rate of 0 is ignored: the width stays 96000 / 4096 = 23.4375.
    an.a.SetSampleFormat(0, 4096);
    EXPECT_FLOAT_EQ(an.a.HzPerBin(), 23.4375f);
}

TEST(NoteAnalyzer, MixColourMakesOneRecordAndOneOutline) {
    Analyser an;
    an.a.SetMixColorMode(1);
    an.a.SetWaveMode(1);
    std::vector<AnalyzerInputRecord> input;
    for (int i = 0; i < 20; ++i) {
        input.push_back({440 + 37 * i, 10.0f + i, 0.0f});
    }
    ASSERT_EQ(an.Run(input), 1);
    // The mix keeps the first bin, not the loudest, which is 1143 at level 29.
    EXPECT_EQ(an.a.NoteRecords[0].bin, 440);
    EXPECT_EQ(an.a.GetShapeWaveLength(0), 801); // whole periods of 440 Hz within 20 ms
    EXPECT_EQ(an.a.GetShapeWaveLength(1), 0);
}

TEST(NoteAnalyzer, MainToneDropsEvenHarmonicsOfTheGroupReference) {
    // Against the 220 reference, 880 is an even multiple, and 441 and 437 are close enough to 440
    // to go too; 660, three times 220, and 200 stay.
    struct Case {
        int second;
        int expected;
    } cases[] = {{441, 1}, {660, 2}, {437, 1}, {200, 2}, {880, 1}};
    for (const Case& c : cases) {
        Analyser an(1);
        EXPECT_EQ(an.Run({{220, 50.0f, 0.0f}, {c.second, 40.0f, 0.0f}}), c.expected) << c.second;
    }
}

TEST(NoteAnalyzer, MainToneAxisLimitsAndPairing) {
    // Five records at key 0 keep three; five at key 0.4 keep two; pans beyond 250 share one group.
    Analyser an(1);
    an.a.SetMainAxisNumber(3);
    std::vector<AnalyzerInputRecord> input;
    // No frequency lies near an even multiple of another, so the axis limits alone remove records.
    for (int i = 0; i < 5; ++i) {
        input.push_back({301 + 10 * i, 50.0f - i, 0.0f});
        input.push_back({503 + 10 * i, 40.0f - i, 0.4f});
        input.push_back({707 + 10 * i, 30.0f - i, i % 2 ? 300.0f : -1000.0f});
    }
    EXPECT_EQ(an.Run(input), 3 + 2 + 2);

    // Two primaries; secondaries join the one nearest in pan and mix their colours into it.
    Analyser pair(1);
    // The two strongest, 300 and 500, become primaries. 1500 at pan 0.9 is 0.1 away from 500 and
    // 1.9 from 300, so it joins 500; 1700 joins 300.
    pair.a.SetTotalShapeNumber(2);
    pair.a.SetMixColorMode(1);
    pair.a.SetWaveMode(1);
    ASSERT_EQ(pair.Run({{300, 90.0f, -1.0f}, {500, 80.0f, 1.0f}, {1500, 20.0f, 0.9f}, {1700, 20.0f, -0.8f}}),
              2);
    EXPECT_EQ(pair.a.NoteRecords[0].bin, 300);
    EXPECT_EQ(pair.a.NoteRecords[1].bin, 500);
    NoteRecord group[2] = {};
    group[0].level = 20.0f;
    group[1].level = 80.0f;
    pair.lib.GetRGB(1500.0, &group[0].red, &group[0].green, &group[0].blue);
    pair.lib.GetRGB(500.0, &group[1].red, &group[1].green, &group[1].blue);
    std::uint8_t r, g, b;
    ASSERT_EQ(CNoteAnalyzer::AverageColor(&r, &g, &b, group, 2), 1);
    EXPECT_EQ(pair.a.NoteRecords[1].red, r);
    EXPECT_EQ(pair.a.NoteRecords[1].green, g);
    EXPECT_EQ(pair.a.NoteRecords[1].blue, b);
    // 500 Hz takes 88.2 samples a period, so ten periods fill 20 ms, 882 samples, exactly.
    EXPECT_EQ(pair.a.GetShapeWaveLength(1), 882);

    // No primaries: nothing to draw.
    Analyser none(1);
    none.a.SetTotalShapeNumber(0);
    EXPECT_EQ(none.Run({{300, 90.0f, 0.0f}}), 0);
}

TEST(NoteAnalyzer, InputIsCappedAtOneHundredRecords) {
    Analyser an;
    std::vector<AnalyzerInputRecord> input(300, AnalyzerInputRecord{440, 50.0f, 0.0f});
    EXPECT_EQ(an.Run(input), 100);
    EXPECT_EQ(an.Run({}), 0);
    an.a.SetInput(input.data(), -5);
    an.a.Analyze();
    EXPECT_EQ(an.a.NoteCount, 0);
    // Averaging no records returns 0 and leaves the outputs alone; 7 marks them as untouched.
    std::uint8_t r = 7, g = 7, b = 7;
    EXPECT_EQ(CNoteAnalyzer::AverageColor(&r, &g, &b, an.a.NoteRecords.data(), 0), 0);
    EXPECT_EQ(r, 7);
}
