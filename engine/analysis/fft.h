// One channel's Fourier transform: N real samples in, N/2 magnitudes out, then decibels.
//
// The transform runs as a complex transform of half the size over the even and odd samples, split
// into the real spectrum afterwards; twiddles come from tables made once per Init, with the angle
// constant 6.2831852 and the rotation direction the analysis has always used, so the magnitudes
// match the plain radix-2 transform to rounding. No window function is applied.
#pragma once

#include <array>

inline constexpr int kMaxFftPoints = 32768;

class CFFT {
public:
    CFFT();

    // N must be a power of two from 2 to 32768; any other value leaves the transform empty (0 points,
    // false) so that nothing is computed until a valid size is given.
    bool Init(int n);
    int Points() const { return n_; }

    // Copies N samples (the imaginary input is zero).
    void SetInput(const double* samples, int n);
    void Transform();
    // The first `count` (all N/2 when negative) magnitudes |X[k]| / N; nothing when N < 2.
    void GetMagnitudes(double* out, int count = -1) const;
    // N/2 values 20 log10(max(|X[k]| / N, 0.1f)): GetMagnitudes and ToDecibels in one pass, equal to
    // rounding.
    void GetDecibels(double* out) const;

    // Output bins 0..N/2 (the upper half mirrors them).
    const double* RealOutput() const { return outRe_.data(); }
    const double* ImagOutput() const { return outIm_.data(); }

private:
    int n_ = 0;
    std::array<double, kMaxFftPoints> input_{};
    std::array<int, kMaxFftPoints / 2> bitReverse_{};
    // Twiddles of the half-size transform, stage by stage: the stage of span s keeps its s/2 entries
    // from index s/2 - 1 on.
    std::array<double, kMaxFftPoints / 2> stageRe_{}, stageIm_{};
    // Twiddles of the final split, one per output bin.
    std::array<double, kMaxFftPoints / 2> splitRe_{}, splitIm_{};
    std::array<double, kMaxFftPoints / 2 + 1> outRe_{}, outIm_{};
};

// 20 * log10(max(x, 0.1f)) for `count` values; out may equal in. 0 without work when a pointer is
// null or count is not positive, else 1. A NaN takes the floor.
int ToDecibels(double* out, const double* in, int count);
