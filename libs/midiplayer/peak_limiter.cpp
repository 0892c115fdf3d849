/*
 * Each frame, the gain first recovers towards 1, then drops if the louder channel would still pass
 * the ceiling.
 */
#include "libs/midiplayer/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace tonewire {

// The floors keep the divisor above zero.
PeakLimiter::PeakLimiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(ceiling),
      recovery_(std::exp(-1.0f / (std::max(sampleRate, 1) * std::max(releaseSeconds, 1e-3f)))) {}

void PeakLimiter::Process(float* left, float* right, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
        gain_ = 1.0f - (1.0f - gain_) * recovery_;
        // With a ceiling of 0 or more, silence never reaches the division.
        if (peak * gain_ > ceiling_)
            gain_ = ceiling_ / peak;
        left[i] *= gain_;
        right[i] *= gain_;
    }
}

} // namespace tonewire
