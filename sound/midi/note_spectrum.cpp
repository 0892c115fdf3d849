/*
 * Stores a signed pan as a one-sided pair and recovers it by subtraction: -30 is written as left
 * 30, right 0 and reads back as 0 - 30 = -30.
 */
#include "sound/midi/note_spectrum.h"

namespace sound {

namespace {

bool Inside(std::size_t leftSize, std::size_t rightSize, std::int64_t bin) {
    // Both lengths count because the spans may differ: with 100 and 80 entries, bin 80 is refused.
    return bin >= 0 && std::uint64_t(bin) < leftSize && std::uint64_t(bin) < rightSize;
}

} // namespace

bool WriteNotePan(std::span<double> left, std::span<double> right, std::int64_t bin, double pan) {
    if (!Inside(left.size(), right.size(), bin))
        return false;
    if (pan > 0) {
        right[std::size_t(bin)] = pan;
        left[std::size_t(bin)] = 0;
    } else {
        left[std::size_t(bin)] = -pan;
        right[std::size_t(bin)] = 0;
    }
    return true;
}

double ReadNotePan(std::span<const double> left, std::span<const double> right, std::int64_t bin) {
    if (!Inside(left.size(), right.size(), bin))
        return 0;
    return right[std::size_t(bin)] - left[std::size_t(bin)];
}

} // namespace sound
