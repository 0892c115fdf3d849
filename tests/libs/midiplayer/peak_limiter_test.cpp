#include "libs/midiplayer/peak_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 1000;
constexpr float kCeiling = 0.5f;

// A square wave of `amplitude`, `frames` long, through the limiter; returns the loudest sample out.
float Through(tonewire::PeakLimiter& limiter, float amplitude, int frames) {
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) {
        left[i] = (i % 2 ? amplitude : -amplitude);
        right[i] = left[i] * 0.5f;
    }
    limiter.Process(left.data(), right.data(), frames);
    float peak = 0;
    for (int i = 0; i < frames; ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    return peak;
}

} // namespace

// Quiet sound passes untouched; a loud passage is held at the ceiling from its first sample; after
// it the gain comes back, and quiet sound is untouched again.
TEST(PeakLimiter, HoldsPeaksAtTheCeilingAndRecovers) {
    tonewire::PeakLimiter limiter(kRate, kCeiling, 0.1f);
    EXPECT_FLOAT_EQ(Through(limiter, 0.4f, 50), 0.4f);
    EXPECT_FLOAT_EQ(limiter.Gain(), 1.0f);
    EXPECT_NEAR(Through(limiter, 2.0f, 1), kCeiling, 1e-6f);
    EXPECT_NEAR(Through(limiter, 2.0f, 200), kCeiling, 1e-6f);
    // Ten release times later the gain is all but back.
    Through(limiter, 0.0f, 1000);
    EXPECT_GT(limiter.Gain(), 0.999f);
    EXPECT_NEAR(Through(limiter, 0.4f, 50), 0.4f, 1e-3f);
}
