// The global frame clock: elapsed milliseconds plus the pacing state of the engine's frames.
#pragma once

#include "core/thread/timer.h"
#include "platform/base/clock.h"

class CFrameTimer : public CTimer {
public:
    explicit CFrameTimer(int frameRate = 60);

    // Counts one turn of the engine's loop and, once a second, updates MeasuredFrameRate.
    void CountFrame(double now);
    // Waits, in sleeps of 1 ms and never by spinning, until the frame is due; the lateness beyond
    // whole periods is carried into the next wait.
    void Pace() {
        PaceWith([this] { return Elapsed(); }, [] { plat::Sleep(1); });
    }
    template <class Now, class Sleep1ms>
    void PaceWith(Now now, Sleep1ms sleep);
    // A new target rate (kept within 1..1000 frames per second) takes effect from the next frame.
    void ApplyFrameRate(int frameRate);

    float MeasuredFrameRate = 0.0f;
    int FrameCount = 0;
    // Clock readings stay in double: a float of milliseconds keeps whole milliseconds only for the
    // first 4.6 hours and 16 ms steps after a day and a half, which would stall the pacing.
    double LastRateTime;
    float FramePeriod;
    float FrameLateness = 0.0f;
    double LastFrameTime;

private:
    void Settle(double now);
};

template <class Now, class Sleep1ms>
void CFrameTimer::PaceWith(Now now, Sleep1ms sleep) {
    const float start = FrameLateness;
    do {
        FrameLateness = start + static_cast<float>(now() - LastFrameTime);
        sleep();
    } while (FrameLateness < 0.0f);
    Settle(now());
}

extern CFrameTimer FrameTimer;
