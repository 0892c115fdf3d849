// Elapsed milliseconds since construction. There is no reset: callers keep one timer for the life of
// the program (frame pacing, cross-fades, wheel acceleration) and take differences of readings.
#pragma once

#include <cstdint>

class CTimer {
public:
    CTimer();
    virtual ~CTimer() = default;

    // Milliseconds since construction; never decreases between two calls. Safe from any thread.
    double Elapsed() const;

    // Milliseconds between two readings of the 32-bit millisecond clock; the unsigned difference
    // subtracts the clock's wrap (every 49.7 days) correctly once.
    static double MillisecondClockSpan(std::uint32_t start, std::uint32_t now);

protected:
    std::int64_t frequency = 0;
    float secondsPerTick = 0.0f;
    std::uint32_t startMs = 0;
    std::int64_t startCount = 0;
    bool usesCounter = false;
};
