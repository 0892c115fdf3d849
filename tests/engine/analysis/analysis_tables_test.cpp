#include "engine/analysis/analysis_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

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
        // About 1 kHz: Terhardt gives 3.4 dB SPL, 11.7 dB below on the transform's scale.
        const int bin = static_cast<int>(std::lround(1000.0 * n / 44100.0));
        EXPECT_NEAR(ath[bin], 3.37 - 11.71, 0.5) << n;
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
