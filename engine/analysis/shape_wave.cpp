/*
 * Builds a short waveform by adding sine partials and writes it out scaled to its own highest
 * sample. Reset clears the sum and fixes the exported length from the fundamental; AddPartial then
 * adds to the shared samples, and Export reads them back up to that length. The sine table has to
 * be set before partials are added, since without one only the samples at a partial's crests and
 * troughs contribute.
 */
#include "engine/analysis/shape_wave.h"

#include <algorithm>
#include <cmath>

void CShapeWave::Reset(float fundamental) {
    samples_.fill(0);
    periods_ = 0;
    samplesPerPeriod_ = 0.0;
    length_ = 0;
    // Below 50 Hz there is not one whole period in 20 ms; the test also keeps zero, negative and NaN
    // fundamentals away from the division and the integer conversions below.
    if (!(fundamental >= 50.0f) || !std::isfinite(fundamental)) {
        return;
    }
    periods_ = static_cast<int>(fundamental * 0.02f);
    samplesPerPeriod_ = 88200.0 / fundamental * 0.5;
    // At 440 Hz this is 8 whole periods of 100.23 samples, so a length of 801.
    const double length = samplesPerPeriod_ * periods_;
    length_ = static_cast<std::uint16_t>(std::min(length, static_cast<double>(kShapeWaveSamples)));
}

void CShapeWave::AddPartial(float frequency, int amplitude) {
    const double a = static_cast<std::uint16_t>(amplitude);
    double g = frequency;
    if (!(g >= 50.0)) {
        g = 50.0; // NaN included
    }
    g = std::min(g, 22050.0);
    const int q = static_cast<int>(static_cast<float>(g) * 0.02f);
    const int n = std::min(static_cast<int>(88200.0 / g * 0.5 * q), kShapeWaveSamples);
    if (n <= 0) {
        return;
    }
    const double step = static_cast<double>(q) / n;
    const int tableCount = table_ && table_->values ? table_->count : 0;
    double phase = 0.0;
    bool previousInner = false;
    bool currentInner = false;
    for (int i = 0; i < n; ++i) {
        int value;
        // The first sample at or past a quarter or three-quarter period takes the full amplitude
        // as crest or trough instead of a table value, so a partial with few samples per period
        // still reaches it.
        if (previousInner == currentInner) {
            const int index = std::min(static_cast<int>(phase * 441.0), tableCount - 1);
            value = index >= 0 ? static_cast<int>(table_->values[index] * a) : 0;
        } else {
            value = currentInner ? static_cast<int>(a) : -static_cast<int>(a);
        }
        samples_[i] += value;
        phase += step;
        if (phase > 1.0) {
            phase -= 1.0;
        }
        previousInner = currentInner;
        currentInner = !(phase < 0.25 || phase > 0.75);
    }
}

int CShapeWave::Peak() const {
    int peak = 0;
    for (int i = 0; i < length_; ++i) {
        peak = std::max(peak, samples_[i]);
    }
    return peak;
}

void CShapeWave::Export(double* out, float scale, short mode) const {
    if (!out) {
        return;
    }
    const double c = Peak();
    if (c == 0.0) {
        std::fill(out, out + length_, mode == 2 ? 0.0 : 0.5);
        return;
    }
    for (int i = 0; i < length_; ++i) {
        if (mode == 2) {
            out[i] = scale * samples_[i] / c;
        } else {
            // With a peak of 200 and scale 1, a sample of 100 gives 0.75. A trough deeper than the
            // peak is high would go negative and is cut to 0.
            const double v = scale * (samples_[i] / (2.0 * c) + 0.5);
            out[i] = v > 0.0 ? v : 0.0;
        }
    }
}
