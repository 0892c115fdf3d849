// Monotonic clocks: the millisecond tick (wraps at 2^32 like the Windows tick count), a 64-bit
// millisecond count, and the high-resolution counter with its frequency.
#pragma once

#include <cstdint>

namespace plat {

std::uint32_t TickCount();
std::uint64_t TickCount64();
std::int64_t PerformanceCounter();
std::int64_t PerformanceFrequency(); // counts per second; never 0
void Sleep(std::uint32_t ms);

} // namespace plat
