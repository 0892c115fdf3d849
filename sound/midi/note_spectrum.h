// MIDI notes carry their pan through the spectra: at a note's bin (its frequency in whole hertz),
// right minus left equals the pan. Notes above the spectra's last bin have no place there, so these
// helpers skip them instead of writing or reading outside the arrays.
#pragma once

#include <cstdint>
#include <span>

namespace sound {

// Writes the pan at `bin`: pan > 0 puts it on the right and 0 on the left, otherwise -pan on the left
// and 0 on the right. False (nothing written) when the bin lies outside either spectrum.
bool WriteNotePan(std::span<double> left, std::span<double> right, std::int64_t bin, double pan);

// Right minus left at `bin`; 0 when the bin lies outside either spectrum.
double ReadNotePan(std::span<const double> left, std::span<const double> right, std::int64_t bin);

} // namespace sound
