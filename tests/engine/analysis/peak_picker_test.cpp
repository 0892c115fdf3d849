#include "engine/analysis/peak_picker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A flat 512-point spectrum at 10 dB with a spike in bin 40 `rise` dB above bins 37, 38, 42, 43.
std::vector<double> SpikeSpectrum(double rise) {
    std::vector<double> db(256, 10.0);
    db[39] = db[41] = 10.0 + rise - 0.5;
    db[40] = 10.0 + rise;
    return db;
}

} // namespace

TEST(PeakPicker, BandThresholdDecidesASpike) {
    struct Case {
        double rise;
        int expected;
    } cases[] = {{9.0, 1}, {8.0, 0}, {8.01, 1}};
    for (const Case& c : cases) {
        CPeakPicker picker;
        const std::vector<double> db = SpikeSpectrum(c.rise);
        ASSERT_EQ(picker.LoadSpectrum(db.data(), 512), 1);
        PeakRecord peaks[256];
        const int count = picker.DetectPeaks(peaks);
        ASSERT_EQ(count, c.expected) << c.rise;
        if (count) {
            EXPECT_EQ(peaks[0].bin, 40);
        }
    }
}

TEST(PeakPicker, LevelsAgainstThresholdCurveAndContrast) {
    std::vector<double> ath(256, 0.0);
    CPeakPicker picker;
    picker.SetAthTable(ath.data());
    std::vector<double> db(256, -20.0);
    db[1] = 99.0; // outside the bands: never a peak
    db[2] = 99.0; // level 99 * 100 / 62
    db[100] = 50.0;
    ath[100] = 60.0; // below its threshold: level 0, still listed
    ASSERT_EQ(picker.LoadSpectrum(db.data(), 512), 1);
    PeakRecord peaks[256];
    // Bin 2 is not a local maximum beside an equal bin 1; lower bin 1 for that case separately.
    ASSERT_EQ(picker.DetectPeaks(peaks), 1);
    EXPECT_EQ(peaks[0].bin, 100);
    EXPECT_EQ(peaks[0].level, 0.0f);

    // Bin 1 as a lone local maximum 99 dB up is still never a peak.
    db[2] = -20.0;
    picker.LoadSpectrum(db.data(), 512);
    ASSERT_EQ(picker.DetectPeaks(peaks), 1);
    EXPECT_EQ(peaks[0].bin, 100);

    db[1] = 20.0;
    db[2] = 99.0;
    picker.LoadSpectrum(db.data(), 512);
    ASSERT_EQ(picker.DetectPeaks(peaks), 2);
    EXPECT_EQ(peaks[0].bin, 2);
    EXPECT_FLOAT_EQ(peaks[0].level, 99.0f * 100.0f / 62.0f);

    // Contrast: the gain of the level's integer part; 4096 points skip the loudness curve.
    std::vector<float> contrast(100, 1.0f);
    contrast[50] = 0.5f;
    contrast[99] = 0.25f;
    picker.SetContrastTable(contrast.data());
    std::vector<double> wide(2048, -20.0);
    picker.SetAthTable(nullptr);
    picker.LoadSpectrum(wide.data(), 4096);
    EXPECT_FLOAT_EQ(picker.NormalizeLevel(300, 50.5f), 25.25f);
    EXPECT_FLOAT_EQ(picker.NormalizeLevel(300, 200.0f), 99.0f * 0.25f);
    EXPECT_EQ(picker.NormalizeLevel(300, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Unknown sizes give no peaks.
    picker.LoadSpectrum(wide.data(), 3000);
    EXPECT_EQ(picker.DetectPeaks(peaks), 0);
    EXPECT_EQ(picker.LoadSpectrum(wide.data(), 0), 0);
}

TEST(PeakPicker, StereoMergeKeepsOnePeakPerBinAndSortsByLevel) {
    PeakRecord peaks[] = {{40, 10.0f}, {90, 30.0f}, {40, 20.0f}, {70, 5.0f}, {90, 25.0f}, {300, 99.0f}};
    const int count = MergeStereoPeaks(peaks, 6, 512); // bin 300 lies beyond N/2
    ASSERT_EQ(count, 3);
    EXPECT_EQ(peaks[0].bin, 40);
    EXPECT_EQ(peaks[0].level, 20.0f);
    EXPECT_EQ(peaks[1].bin, 70);
    EXPECT_EQ(peaks[2].level, 30.0f);
    SortPeaksByLevel(peaks, count);
    EXPECT_EQ(peaks[0].bin, 90);
    EXPECT_EQ(peaks[1].bin, 40);
    EXPECT_EQ(peaks[2].bin, 70);
}
