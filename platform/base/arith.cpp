/*
 * Scales an integer by a ratio, working on unsigned magnitudes and putting the sign back last.
 */
#include "platform/base/arith.h"

#include <climits>
#include <cstdint>

namespace plat {

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t divisor = c;
    bool negative = (product < 0) != (divisor < 0);
    std::uint64_t p =
        product < 0 ? static_cast<std::uint64_t>(-product) : static_cast<std::uint64_t>(product);
    std::uint64_t d =
        divisor < 0 ? static_cast<std::uint64_t>(-divisor) : static_cast<std::uint64_t>(divisor);
    // Adding half the divisor first rounds: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
    std::uint64_t q = (p + d / 2) / d; // half away from zero
    // A negative result may have the magnitude 2147483648, which is INT_MIN.
    if (q > static_cast<std::uint64_t>(INT_MAX) + (negative ? 1u : 0u))
        return -1;
    return negative ? static_cast<int>(-static_cast<std::int64_t>(q)) : static_cast<int>(q);
}

} // namespace plat
