/*
 * Derives the ticks and the counter from one monotonic nanosecond reading, so setting the wall
 * clock does not move them.
 */
#include "platform/base/clock.h"

#include <time.h>

#include <cerrno>

namespace plat {

namespace {
std::int64_t MonotonicNanoseconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
} // namespace

std::uint64_t TickCount64() {
    return static_cast<std::uint64_t>(MonotonicNanoseconds() / 1000000LL);
}

std::uint32_t TickCount() {
    // Keeps the low 32 bits: after 4294967295 ms, about 49.7 days, the tick starts again at 0.
    return static_cast<std::uint32_t>(TickCount64());
}

std::int64_t PerformanceCounter() {
    return MonotonicNanoseconds();
}

std::int64_t PerformanceFrequency() {
    return 1000000000LL;
}

void Sleep(std::uint32_t ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep stores the time left in ts, so the retry sleeps only the remainder.
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

} // namespace plat
