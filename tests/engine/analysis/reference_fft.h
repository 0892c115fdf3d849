// The radix-2 transform exactly as the analysis was first written (bit reversal, two-coefficient twiddle
// recurrence, angle constant 6.2831852): the yardstick for the fast transform in tests and benchmarks.
#pragma once

#include <cmath>
#include <vector>

// Needs a non-empty input whose length is a power of two. Returns n / 2 magnitudes, without the
// bin at half the sample rate.
inline std::vector<double> ReferenceMagnitudes(const std::vector<double>& input) {
    const int n = static_cast<int>(input.size());
    std::vector<int> table(n);
    int j = 0;
    for (int i = 0; i < n - 1; ++i) {
        // Counts j upward in bit-reversed order by carrying from the top bit down: for n = 8 it
        // runs 0, 4, 2, 6, 1, 5, 3.
        table[i] = j;
        int m = n / 2;
        while (j >= m && m >= 1) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    table[n - 1] = n - 1;
    std::vector<double> re(n), im(n);
    for (int i = 0; i < n; ++i) {
        re[table[i]] = input[i];
    }
    for (int span = 2; span <= n; span *= 2) {
        const int half = span / 2;
        // With t the angle per step, a is 1 - cos t, written through the half angle to keep
        // precision when t is small, and b is sin t.
        const double s = std::sin(0.5 * 6.2831852 / span);
        const double a = 2.0 * s * s;
        const double b = std::sin(6.2831852 / span);
        for (int g = 0; g < n; g += span) {
            double wr = 1.0, wi = 0.0;
            for (int k = 0; k < half; ++k) {
                const int p = g + k, q = p + half;
                const double tr = wr * re[q] - wi * im[q];
                const double ti = wr * im[q] + wi * re[q];
                re[q] = re[p] - tr;
                im[q] = im[p] - ti;
                re[p] += tr;
                im[p] += ti;
                // Turns the twiddle by one step; wi still needs the old wr, hence the temporary.
                const double nwr = wr - (wr * a + wi * b);
                wi = wi - (wi * a - wr * b);
                wr = nwr;
            }
        }
    }
    std::vector<double> mags(n / 2);
    for (int k = 0; k < n / 2; ++k) {
        mags[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]) / n;
    }
    return mags;
}
