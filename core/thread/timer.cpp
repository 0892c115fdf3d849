/*
 * Picks one time source in the constructor, the performance counter if its frequency is positive
 * and the millisecond clock if not; Elapsed reads that same source, so start value and rate belong
 * together.
 */
#include "core/thread/timer.h"

#include "platform/base/clock.h"

CTimer::CTimer() {
    std::int64_t f = plat::PerformanceFrequency();
    if (f > 0) {
        frequency = f;
        startCount = plat::PerformanceCounter();
        usesCounter = true;
        secondsPerTick = static_cast<float>(1.0 / static_cast<double>(f));
    } else {
        startMs = plat::TickCount();
        frequency = 1000;
        secondsPerTick = 0.001f;
        usesCounter = false;
    }
}

double CTimer::MillisecondClockSpan(std::uint32_t start, std::uint32_t now) {
    std::int64_t ticks = static_cast<std::int64_t>(static_cast<std::uint32_t>(now - start));
    // The float 0.001f lies slightly above a thousandth, so 1,000,000 ticks come out near
    // 1000000.047.
    return static_cast<double>(static_cast<long double>(ticks) * 0.001f * 1000.0f);
}

double CTimer::Elapsed() const {
    std::int64_t ticks;
    if (usesCounter)
        ticks = plat::PerformanceCounter() - startCount;
    else
        ticks = static_cast<std::int64_t>(static_cast<std::uint32_t>(plat::TickCount() - startMs));
    return static_cast<double>(static_cast<long double>(ticks) * secondsPerTick * 1000.0f);
}
