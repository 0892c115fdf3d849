#include "engine/frame_timer.h"

#include <algorithm>
#include <cmath>

CFrameTimer FrameTimer;

CFrameTimer::CFrameTimer(int frameRate) {
    const double now = Elapsed();
    LastRateTime = now;
    NextDeadline = now;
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

void CFrameTimer::Advance(double now) {
    NextDeadline += static_cast<double>(FramePeriod);
    // Also catches a deadline that is no number at all.
    if (!(NextDeadline > now)) {
        NextDeadline = now + static_cast<double>(FramePeriod);
    }
}

void CFrameTimer::ApplyFrameRate(int frameRate) {
    const float period = 1000.0f / static_cast<float>(std::clamp(frameRate, 1, 1000));
    // The frame already due was set a period of the old rate after the last one.
    NextDeadline += static_cast<double>(period) - static_cast<double>(FramePeriod);
    FramePeriod = period;
}
