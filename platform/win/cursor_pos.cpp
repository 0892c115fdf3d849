/*
 * Packs the last cursor position into one atomic 64-bit value, x low and y high, so a reader never
 * mixes halves of two stores.
 */
#include "platform/win/internal/cursor_pos.h"

#include <atomic>

namespace win {
namespace {
std::atomic<std::uint64_t> g_pos{0};
}

POINT LastCursorPos() {
    const std::uint64_t v = g_pos.load(std::memory_order_relaxed);
    POINT pt;
    pt.x = static_cast<LONG>(static_cast<std::uint32_t>(v));
    pt.y = static_cast<LONG>(static_cast<std::uint32_t>(v >> 32));
    return pt;
}

void SetLastCursorPos(POINT pt) {
    // Going through uint32_t keeps a negative x from sign-extending over y.
    const std::uint64_t v = static_cast<std::uint32_t>(pt.x) |
                            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pt.y)) << 32);
    g_pos.store(v, std::memory_order_relaxed);
}

} // namespace win
