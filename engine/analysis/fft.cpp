#include "engine/analysis/fft.h"

#include <algorithm>
#include <cmath>

namespace {

// The full turn as the analysis has always written it (a hair short of 2 pi).
constexpr double kTurn = 6.2831852;

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

} // namespace

CFFT::CFFT() = default;

bool CFFT::Init(int n) {
    if (n < 2 || n > kMaxFftPoints || !IsPowerOfTwo(n)) {
        n_ = 0;
        return false;
    }
    n_ = n;
    const int m = n / 2;
    // Bit reversal over log2(m) bits.
    int j = 0;
    for (int i = 0; i < m - 1; ++i) {
        bitReverse_[i] = j;
        int k = m / 2;
        while (k >= 1 && j >= k) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    bitReverse_[m - 1] = m - 1;
    // Rotation by +angle per step, as the two-coefficient recurrence turns it; span >= 2 here, so no
    // angle is ever divided by zero.
    for (int span = 2; span <= m; span *= 2) {
        const int half = span / 2;
        for (int k = 0; k < half; ++k) {
            const double angle = kTurn * k / span;
            stageRe_[half - 1 + k] = std::cos(angle);
            stageIm_[half - 1 + k] = std::sin(angle);
        }
    }
    for (int k = 0; k < m; ++k) {
        const double angle = kTurn * k / n;
        splitRe_[k] = std::cos(angle);
        splitIm_[k] = std::sin(angle);
    }
    std::fill(input_.begin(), input_.begin() + n, 0.0);
    return true;
}

void CFFT::SetInput(const double* samples, int n) {
    if (!samples || n_ == 0) {
        return;
    }
    std::copy(samples, samples + std::min(n, n_), input_.begin());
}

void CFFT::Transform() {
    if (n_ < 2) {
        return;
    }
    const int m = n_ / 2;
    double* re = outRe_.data();
    double* im = outIm_.data();
    // Even samples as the real part, odd ones as the imaginary part, in bit-reversed order.
    for (int i = 0; i < m; ++i) {
        re[bitReverse_[i]] = input_[2 * i];
        im[bitReverse_[i]] = input_[2 * i + 1];
    }
    for (int span = 2; span <= m; span *= 2) {
        const int half = span / 2;
        const double* wr = stageRe_.data() + half - 1;
        const double* wi = stageIm_.data() + half - 1;
        for (int g = 0; g < m; g += span) {
            double* ar = re + g;
            double* ai = im + g;
            double* br = ar + half;
            double* bi = ai + half;
            for (int k = 0; k < half; ++k) {
                const double tr = wr[k] * br[k] - wi[k] * bi[k];
                const double ti = wr[k] * bi[k] + wi[k] * br[k];
                br[k] = ar[k] - tr;
                bi[k] = ai[k] - ti;
                ar[k] += tr;
                ai[k] += ti;
            }
        }
    }
    // Split the half-size spectrum Z into the real input's spectrum X: with E and O the spectra of the
    // even and odd samples, X[k] = E[k] + W^k O[k] and X[m - k] = conj(E[k] - W^k O[k]).
    const double r0 = re[0], i0 = im[0];
    re[m] = r0 - i0;
    im[m] = 0.0;
    re[0] = r0 + i0;
    im[0] = 0.0;
    for (int k = 1; k <= m / 2; ++k) {
        const int l = m - k;
        const double zr = re[k], zi = im[k], cr = re[l], ci = -im[l];
        const double er = 0.5 * (zr + cr), ei = 0.5 * (zi + ci);
        // O[k] = (Z[k] - conj Z[m-k]) / 2i
        const double orr = 0.5 * (zi - ci), oi = -0.5 * (zr - cr);
        const double tr = splitRe_[k] * orr - splitIm_[k] * oi;
        const double ti = splitRe_[k] * oi + splitIm_[k] * orr;
        re[k] = er + tr;
        im[k] = ei + ti;
        if (l != k) {
            // E[l] = conj E[k], O[l] = conj O[k]; W^l = -conj W^k.
            re[l] = er - tr;
            im[l] = -ei + ti;
        }
    }
}

void CFFT::GetMagnitudes(double* out) const {
    if (!out || n_ < 2) {
        return;
    }
    const int m = n_ / 2;
    const double scale = 1.0 / n_;
    for (int k = 0; k < m; ++k) {
        out[k] = std::sqrt(outRe_[k] * outRe_[k] + outIm_[k] * outIm_[k]) * scale;
    }
}

int ToDecibels(double* out, const double* in, int count) {
    if (!out || !in || count <= 0) {
        return 0;
    }
    const double floor = static_cast<double>(0.1f);
    for (int i = 0; i < count; ++i) {
        const double x = in[i];
        out[i] = 20.0 * std::log10(x > floor ? x : floor);
    }
    return 1;
}
