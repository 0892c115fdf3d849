// The global frame clock: elapsed milliseconds plus the pacing state of the engine's frames.
#pragma once

#include "core/thread/timer.h"
#include "platform/base/clock.h"

class CFrameTimer : public CTimer {
public:
    explicit CFrameTimer(int frameRate = 60);

    // Counts one turn of the engine's loop and, once a second, updates MeasuredFrameRate.
    void CountFrame(double now);
    // Waits, in sleeps of 1 ms and never by spinning, until the frame is due. Frames are due on a grid
    // of absolute deadlines one period apart, so the time a sleep overshoots its deadline is taken out
    // of the next wait instead of being added to every frame. A frame so late that the following
    // deadline has passed too starts the grid again from now: missed frames are dropped, not made up
    // in a burst.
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
    // When the next paced frame is due, on this timer's clock.
    double NextDeadline;

private:
    void Advance(double now);
};

template <class Now, class Sleep1ms>
void CFrameTimer::PaceWith(Now now, Sleep1ms sleep) {
    double t = now();
    while (t < NextDeadline) {
        sleep();
        t = now();
    }
    Advance(t);
}

extern CFrameTimer FrameTimer;
