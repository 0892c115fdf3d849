// The contrast ratio of two colours as readability guidelines measure it: from 1 (the same
// lightness) to 21 (black on white); text wants at least 4.5.
#pragma once

#include <algorithm>
#include <cmath>

namespace contrast {

inline double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(int r, int g, int b) {
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}

inline double Ratio(double luminanceA, double luminanceB) {
    return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

} // namespace contrast
