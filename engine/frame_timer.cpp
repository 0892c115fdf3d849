#include "engine/frame_timer.h"

#include <algorithm>
#include <cmath>

CFrameTimer FrameTimer;

CFrameTimer::CFrameTimer(int frameRate) {
    const double now = Elapsed();
    LastRateTime = now;
    LastFrameTime = now;
    FramePeriod = 1000.0f / static_cast<float>(std::clamp(frameRate, 1, 1000));
}

void CFrameTimer::CountFrame(double now) {
    const float span = static_cast<float>(now - LastRateTime);
    if (span > 1000.0f) {
        MeasuredFrameRate = 1000.0f / span * static_cast<float>(FrameCount);
        FrameCount = 0;
        LastRateTime = now;
    }
    ++FrameCount;
}

void CFrameTimer::Settle(double now) {
    // The remainder of the two truncated values, taken in floating point so that no lateness, however
    // large or broken, reaches an integer conversion.
    const double period = std::max(1.0, std::trunc(static_cast<double>(FramePeriod)));
    const double late = std::fmod(std::trunc(static_cast<double>(FrameLateness)), period);
    FrameLateness = std::isfinite(late) ? static_cast<float>(late) - FramePeriod : -FramePeriod;
    LastFrameTime = now;
}

void CFrameTimer::ApplyFrameRate(int frameRate) {
    FramePeriod = 1000.0f / static_cast<float>(std::clamp(frameRate, 1, 1000));
}
