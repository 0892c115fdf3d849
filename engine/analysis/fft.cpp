#include "engine/analysis/fft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// A variant per processor, chosen when the program is loaded. Not in ThreadSanitizer builds: the loader
// runs the choosing function before the sanitizer's runtime is set up, and its instrumented code
// crashes there. Not with clang either: its version 14 names the cloned functions so that callers in
// other files find no definition.
#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define KALEVO_AVX2_CLONES
#else
#define KALEVO_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif

namespace {

// The full turn as the analysis has always written it (a hair short of 2 pi).
constexpr double kTurn = 6.2831852;

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// a, b := a + w b, a - w b
inline void Butterfly(double& ar, double& ai, double& br, double& bi, double wr, double wi) {
    const double tr = wr * br - wi * bi;
    const double ti = wr * bi + wi * br;
    br = ar - tr;
    bi = ai - ti;
    ar += tr;
    ai += ti;
}

// The butterflies of two stages over one group: points k, k + half, k + span and k + span + half.
inline void FourPointPass(double* __restrict r0, double* __restrict i0, double* __restrict r1,
                          double* __restrict i1, double* __restrict r2, double* __restrict i2,
                          double* __restrict r3, double* __restrict i3, int half, const double* w1r,
                          const double* w1i, const double* w2r, const double* w2i) {
    for (int k = 0; k < half; ++k) {
        double ar = r0[k], ai = i0[k], br = r1[k], bi = i1[k];
        double cr = r2[k], ci = i2[k], dr = r3[k], di = i3[k];
        Butterfly(ar, ai, br, bi, w1r[k], w1i[k]);
        Butterfly(cr, ci, dr, di, w1r[k], w1i[k]);
        Butterfly(ar, ai, cr, ci, w2r[k], w2i[k]);
        Butterfly(br, bi, dr, di, w2r[k + half], w2i[k + half]);
        r0[k] = ar;
        i0[k] = ai;
        r1[k] = br;
        i1[k] = bi;
        r2[k] = cr;
        i2[k] = ci;
        r3[k] = dr;
        i3[k] = di;
    }
}

// The lone radix-2 stage of span `span` left over when the stage count is odd.
inline void TwoPointPass(double* __restrict r0, double* __restrict i0, double* __restrict r1,
                         double* __restrict i1, int half, const double* wr, const double* wi) {
    for (int k = 0; k < half; ++k) {
        Butterfly(r0[k], i0[k], r1[k], i1[k], wr[k], wi[k]);
    }
}

// The half-size transform: the bit-reversed load fused with the stages of spans 2 and 4, then the
// remaining radix-2 stages two at a time (the stages of spans s and 2s in one pass over the data), and
// a last lone stage when their count is odd. Every point goes through the same butterflies, in the
// same order and so with the same rounding, as the plain stage-by-stage transform gives it.
KALEVO_AVX2_CLONES void HalfTransform(double* re, double* im, const double* input, const int* bitReverse,
                                      int m, const double* stageRe, const double* stageIm) {
    int stages = 0;
    for (int s = m; s > 1; s /= 2) {
        ++stages;
    }
    int span = 2;
    if (stages >= 2) {
        // Spans 2 (twiddle 1) and 4 (twiddles 1 and W4) straight from the even and odd input samples.
        const double w4r = stageRe[2], w4i = stageIm[2];
        for (int g = 0; g < m; g += 4) {
            const int p0 = bitReverse[g], p1 = bitReverse[g + 1], p2 = bitReverse[g + 2],
                      p3 = bitReverse[g + 3];
            double ar = input[2 * p0], ai = input[2 * p0 + 1], br = input[2 * p1], bi = input[2 * p1 + 1];
            double cr = input[2 * p2], ci = input[2 * p2 + 1], dr = input[2 * p3], di = input[2 * p3 + 1];
            Butterfly(ar, ai, br, bi, 1.0, 0.0);
            Butterfly(cr, ci, dr, di, 1.0, 0.0);
            Butterfly(ar, ai, cr, ci, 1.0, 0.0);
            Butterfly(br, bi, dr, di, w4r, w4i);
            re[g] = ar;
            im[g] = ai;
            re[g + 1] = br;
            im[g + 1] = bi;
            re[g + 2] = cr;
            im[g + 2] = ci;
            re[g + 3] = dr;
            im[g + 3] = di;
        }
        span = 8;
    } else {
        for (int i = 0; i < m; ++i) {
            re[i] = input[2 * bitReverse[i]];
            im[i] = input[2 * bitReverse[i] + 1];
        }
    }
    for (; 2 * span <= m; span *= 4) {
        const int half = span / 2;
        const double* w1r = stageRe + half - 1;
        const double* w1i = stageIm + half - 1;
        const double* w2r = stageRe + span - 1;
        const double* w2i = stageIm + span - 1;
        for (int g = 0; g < m; g += 2 * span) {
            FourPointPass(re + g, im + g, re + g + half, im + g + half, re + g + span, im + g + span,
                          re + g + span + half, im + g + span + half, half, w1r, w1i, w2r, w2i);
        }
    }
    if (span <= m) {
        const int half = span / 2;
        for (int g = 0; g < m; g += span) {
            TwoPointPass(re + g, im + g, re + g + half, im + g + half, half, stageRe + half - 1,
                         stageIm + half - 1);
        }
    }
}

// The split of the half-size spectrum for bins 1 .. m/2 - 1 and their mirrors m - 1 .. m/2 + 1.
inline void SplitPass(double* __restrict fr, double* __restrict fi, double* __restrict br,
                      double* __restrict bi, int count, const double* splitRe, const double* splitIm) {
    // fr[k], fi[k] is bin 1 + k; br[-k], bi[-k] is bin m - 1 - k.
    for (int k = 0; k < count; ++k) {
        const double zr = fr[k], zi = fi[k], cr = br[-k], ci = -bi[-k];
        const double er = 0.5 * (zr + cr), ei = 0.5 * (zi + ci);
        const double orr = 0.5 * (zi - ci), oi = -0.5 * (zr - cr);
        const double tr = splitRe[k] * orr - splitIm[k] * oi;
        const double ti = splitRe[k] * oi + splitIm[k] * orr;
        fr[k] = er + tr;
        fi[k] = ei + ti;
        br[-k] = er - tr;
        bi[-k] = -ei + ti;
    }
}

// Natural logarithm of a positive normal double, to within a few units in the last place: the
// exponent from the high word, the mantissa m in [sqrt(1/2), sqrt(2)) through the series of
// 2 atanh((m - 1) / (m + 1)). Plain 32- and 64-bit lane arithmetic, so the decibel loop vectorises;
// the library's log would cost a third of a frame.
inline double LogPositive(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Exponent relative to the band [sqrt(1/2), sqrt(2)), offset by 1024 so that it stays positive.
    const std::uint64_t offset = bits - 0x3FE6A09E667F3BCDull + (1024ull << 52);
    const std::uint64_t biased = offset >> 52;
    const std::uint64_t mantissaBits = bits - (biased << 52) + (1024ull << 52);
    // The biased exponent as a double: its bits under the exponent of 2^52, less 2^52.
    const std::uint64_t exponentBits = biased | 0x4330000000000000ull;
    double exponent;
    std::memcpy(&exponent, &exponentBits, sizeof exponent);
    exponent -= 4503599627370496.0 + 1024.0;
    double m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    const double series =
        1.0 +
        s2 * (1.0 / 3 +
              s2 * (1.0 / 5 +
                    s2 * (1.0 / 7 +
                          s2 * (1.0 / 9 +
                                s2 * (1.0 / 11 + s2 * (1.0 / 13 + s2 * (1.0 / 15 + s2 * (1.0 / 17))))))));
    return exponent * 0.69314718055994530942 + 2.0 * s * series;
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
    // The even samples as the real part, the odd ones as the imaginary part of a half-size transform Z.
    HalfTransform(re, im, input_.data(), bitReverse_.data(), m, stageRe_.data(), stageIm_.data());
    // Split Z into the real input's spectrum X: with E and O the spectra of the even and odd samples,
    // X[k] = E[k] + W^k O[k] and X[m - k] = conj(E[k] - W^k O[k]), where E[k] = (Z[k] + conj Z[m-k]) / 2
    // and O[k] = (Z[k] - conj Z[m-k]) / 2i.
    const double r0 = re[0], i0 = im[0];
    re[m] = r0 - i0;
    im[m] = 0.0;
    re[0] = r0 + i0;
    im[0] = 0.0;
    if (m >= 2) {
        SplitPass(re + 1, im + 1, re + m - 1, im + m - 1, m / 2 - 1, splitRe_.data() + 1,
                  splitIm_.data() + 1);
        // The middle bin is its own mirror: E = Re Z, O = Im Z there.
        const int h = m / 2;
        const double zr = re[h], zi = im[h];
        re[h] = zr + splitRe_[h] * zi;
        im[h] = splitIm_[h] * zi;
    }
}

void CFFT::GetMagnitudes(double* out, int count) const {
    if (!out || n_ < 2) {
        return;
    }
    const int m = count < 0 ? n_ / 2 : std::min(count, n_ / 2);
    const double scale = 1.0 / n_;
    for (int k = 0; k < m; ++k) {
        out[k] = std::sqrt(outRe_[k] * outRe_[k] + outIm_[k] * outIm_[k]) * scale;
    }
}

namespace {

constexpr double kFloor = static_cast<double>(0.1f);
constexpr double kLargest = 1.7976931348623157e308;
// 20 / ln(10): decibels of an amplitude ratio per neper.
constexpr double kDbPerNeper = 8.6858896380650365530;

KALEVO_AVX2_CLONES void PowerToDecibels(double* out, const double* re, const double* im, int count,
                                        double scale) {
    // 20 log10(|x| s) = 10 log10(|x|^2 s^2); the floor applies to the squared value alike.
    const double floor2 = kFloor * kFloor;
    for (int k = 0; k < count; ++k) {
        const double power = (re[k] * re[k] + im[k] * im[k]) * (scale * scale);
        // std::max(floor, x) takes the floor for a NaN as well.
        const double v = std::min(std::max(floor2, power), kLargest);
        out[k] = 0.5 * kDbPerNeper * LogPositive(v);
    }
}

} // namespace

void CFFT::GetDecibels(double* out) const {
    if (out && n_ >= 2) {
        PowerToDecibels(out, outRe_.data(), outIm_.data(), n_ / 2, 1.0 / n_);
    }
}

KALEVO_AVX2_CLONES int ToDecibels(double* out, const double* in, int count) {
    if (!out || !in || count <= 0) {
        return 0;
    }
    // 20 log10(x) = 20 / ln(10) * ln(x). Values up to the largest finite double are normal; infinity
    // is brought back to the largest finite value so that the bit arithmetic stays in range.
    for (int i = 0; i < count; ++i) {
        const double x = in[i];
        // std::max(floor, x) takes the floor for a NaN as well.
        const double v = std::min(std::max(kFloor, x), kLargest);
        out[i] = kDbPerNeper * LogPositive(v);
    }
    return 1;
}
