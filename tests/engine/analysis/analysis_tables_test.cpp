#include "engine/analysis/analysis_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/spectrum_analysis.h"

namespace {

std::string DataFolder() {
    const char* app = std::getenv("KALEVO_APP_DIR");
    return std::string(app ? app : ".") + "/Kalevo/dat";
}

} // namespace

TEST(AnalysisTables, BuiltPackagesHoldEveryTable) {
    ASSERT_EQ(LoadAnalysisTables(DataFolder().c_str()), 1);
    for (int n : {512, 1024, 2048, 4096}) {
        const double* ath = AthTableFor(n);
        ASSERT_NE(ath, nullptr) << n;
        // About 1 kHz: Terhardt gives 3.4 dB SPL, 11.7 dB below on the transform's scale, plus the
        // table's 24 dB of headroom.
        const int bin = static_cast<int>(std::lround(1000.0 * n / 44100.0));
        EXPECT_NEAR(ath[bin], 3.37 - 11.71 + 24, 0.5) << n;
        // Most sensitive near 3.3 kHz, deaf at the top of the band (held at a full-scale sine).
        const int sensitive = static_cast<int>(std::lround(3300.0 * n / 44100.0));
        EXPECT_LT(ath[sensitive], ath[bin]);
        EXPECT_NEAR(ath[n / 2 - 1], 84.29, 0.01);
        EXPECT_GT(ath[0], 60.0);
    }
    EXPECT_EQ(AthTableFor(3000), nullptr);

    const float* identity = ContrastCurve(kContrast100);
    ASSERT_NE(identity, nullptr);
    for (int level = 0; level < 100; ++level) {
        EXPECT_EQ(identity[level], 1.0f);
    }
    // The smaller the curve's number, the more it suppresses weak peaks; strong ones keep their level.
    for (int c = kContrast055; c < kContrastCurveCount; ++c) {
        const float* curve = ContrastCurve(c);
        const float* softer = ContrastCurve(c - 1);
        ASSERT_NE(curve, nullptr);
        EXPECT_FLOAT_EQ(curve[99], 1.0f);
        EXPECT_LT(curve[30], softer[30]);
        for (int level = 1; level < 100; ++level) {
            EXPECT_GT(curve[level], curve[level - 1]);
        }
    }
    EXPECT_EQ(ContrastCurve(kContrastCurveCount), nullptr);
    EXPECT_EQ(LoadAnalysisTables("/nonexistent"), 0);
    EXPECT_EQ(LoadAnalysisTables(nullptr), 0);
}

// Peak levels of pure tones through the whole analysis with the generated tables: full scale stays
// below the top of the range at every size, 6 dB less reads clearly less, and -60 dBFS lies near the
// bottom.
TEST(AnalysisTables, ToneLevelsSpreadOverTheRangeAtEverySize) {
    ASSERT_EQ(LoadAnalysisTables(DataFolder().c_str()), 1);
    auto analysis = std::make_unique<CSpectrumAnalysis>();
    auto levelOf = [&](int n, double hz, double dbfs) {
        std::vector<std::int16_t> pcm(2 * n);
        const double amplitude = 32767 * std::pow(10.0, dbfs / 20);
        for (int i = 0; i < n; ++i) {
            pcm[2 * i] = pcm[2 * i + 1] =
                static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / 44100)));
        }
        analysis->LoadPcm(reinterpret_cast<const std::uint8_t*>(pcm.data()), true);
        analysis->ComputeSpectra(true);
        const int count = analysis->DetectPeaks(AthTableFor(n), ContrastCurve(kContrast100), true);
        return count > 0 ? analysis->Peaks[0].level : -1.0f;
    };
    for (int n : {512, 1024, 2048, 4096}) {
        ASSERT_TRUE(analysis->Setup(n));
        for (double hz : {440.0, 1000.0, 3300.0}) {
            SCOPED_TRACE(std::to_string(n) + " points, " + std::to_string(hz) + " Hz");
            const float full = levelOf(n, hz, 0), less = levelOf(n, hz, -6), quiet = levelOf(n, hz, -60);
            EXPECT_LT(full, 100.0f);
            EXPECT_GT(full - less, 5.0f);
            EXPECT_GT(quiet, 0.0f);
            EXPECT_LT(quiet, 20.0f);
        }
    }
}
