/*
 * Finds the local maxima of a decibel spectrum that stand out from their surroundings and rates
 * each against the hearing tables. LoadSpectrum must come first: it sets the transform size and
 * bin count that DetectPeaks and NormalizeLevel both read. DetectPeaks picks the band set for that
 * size, tests the bins band by band and passes accepted ones through NormalizeLevel. The two free
 * functions work on the resulting records: merging leaves them in bin order, so sorting by level
 * has to come after it.
 */
#include "engine/analysis/peak_picker.h"

#include <algorithm>
#include <cmath>

namespace {

struct Band {
    int first, last; // inclusive
    int offsets[4];
    int offsetCount;
    float threshold;
};

struct BandSet {
    int n;
    Band bands[4];
};

// The bands of one size adjoin in ascending order, which gives DetectPeaks its bin order. Each set
// starts at its smallest offset and ends where its largest still fits: at 512 points 243 + 12 =
// 255, the last bin.
constexpr BandSet kBandSets[] = {
    {512,
     {{2, 31, {2}, 1, 7.0f},
      {32, 62, {2, 3}, 2, 8.0f},
      {63, 126, {2, 3, 6}, 3, 1.2f},
      {127, 243, {2, 3, 6, 12}, 4, 1.5f}}},
    {1024,
     {{2, 63, {2}, 1, 7.0f},
      {64, 125, {2, 3}, 2, 8.0f},
      {126, 253, {2, 3, 6}, 3, 1.2f},
      {254, 499, {2, 3, 6, 12}, 4, 1.5f}}},
    {2048,
     {{6, 127, {6}, 1, 7.0f},
      {128, 251, {6, 8}, 2, 8.0f},
      {252, 507, {6, 8, 14}, 3, 1.2f},
      {508, 997, {6, 8, 14, 26}, 4, 1.5f}}},
    {4096,
     {{20, 255, {20}, 1, 7.0f},
      {256, 507, {20, 24}, 2, 7.0f},
      {508, 1015, {20, 24, 36}, 3, 7.0f},
      {1016, 1987, {20, 24, 36, 60}, 4, 7.0f}}},
};

const BandSet* BandsFor(int n) {
    for (const BandSet& set : kBandSets) {
        if (set.n == n) {
            return &set;
        }
    }
    return nullptr;
}

// The loudness curve of the FFT size at a bin (55 at bin 0, about 93 at the knee, 97 falling towards
// 80 at N/2), truncated; 0 when the size has none.
int LoudnessCurve(int n, int bin) {
    float v;
    switch (n) {
    case 512:
        v = bin <= 10   ? 55.0f + bin * 3.8181818f
            : bin <= 45 ? 97.0f - (bin - 11) * 0.11428571f
                        : 93.0f - (bin - 46) * 0.061904762f;
        break;
    case 1024:
        v = bin <= 22   ? 55.0f + bin * 1.826087f
            : bin <= 92 ? 97.0f - (bin - 23) * 0.057142857f
                        : 93.0f - (bin - 93) * 0.031026253f;
        break;
    case 2048:
        v = bin <= 45    ? 55.0f + bin * 0.9130435f
            : bin <= 185 ? 97.0f - (bin - 46) * 0.028571429f
                         : 93.0f - (bin - 186) * 0.015513127f;
        break;
    default:
        return 0;
    }
    return static_cast<int>(v);
}

} // namespace

int CPeakPicker::LoadSpectrum(const double* db, int n) {
    if (n <= 0 || !db) {
        return 0;
    }
    n = std::min(n, static_cast<int>(spectrum_.size()) * 2);
    std::copy(db, db + n / 2, spectrum_.begin());
    n_ = n;
    half_ = n / 2;
    return 1;
}

int CPeakPicker::DetectPeaks(PeakRecord* out) const {
    const BandSet* set = BandsFor(n_);
    if (!set || !out) {
        return 0;
    }
    const double* db = spectrum_.data();
    int count = 0;
    for (const Band& band : set->bands) {
        const int last = std::min(band.last, half_ - 2);
        for (int b = band.first; b <= last; ++b) {
            // Strict on both sides: a flat top of two equal bins gives no peak, and neither does a
            // NaN.
            if (!(db[b] > db[b - 1] && db[b] > db[b + 1])) {
                continue;
            }
            bool peak = true;
            for (int o = 0; o < band.offsetCount && peak; ++o) {
                const int off = band.offsets[o];
                // Neighbours beyond the loaded spectrum do not exist: such a bin cannot be judged.
                if (b - off < 0 || b + off >= half_) {
                    peak = false;
                    break;
                }
                // At 512 points a 50 dB bin 130 needs the bins 2, 3, 6 and 12 away on both sides
                // to lie under 48.5 dB.
                peak = db[b] - db[b + off] > band.threshold && db[b] - db[b - off] > band.threshold;
            }
            if (peak) {
                // A peak below the hearing threshold is recorded too, with level 0.
                out[count++] = {b, NormalizeLevel(b, static_cast<float>(db[b]))};
            }
        }
    }
    return count;
}

float CPeakPicker::NormalizeLevel(int bin, float db) const {
    float r = db;
    if (ath_ && bin >= 0 && bin < half_) {
        r = static_cast<float>(db - ath_[bin]);
    }
    if (!(r > 0.0f)) {
        return 0.0f; // also a NaN
    }
    r = std::min(r, 99.0f);
    const int curve = LoudnessCurve(n_, bin);
    if (curve > 0) {
        r = r * 100.0f / static_cast<float>(curve);
    }
    // With no threshold table, 60 dB at bin 11 of 512 points becomes 60 * 100 / 97 = 61.86 and
    // takes contrast entry 61. At bin 0 the curve is 55, so 99 grows to 180; hence the cap on the
    // index.
    if (contrast_) {
        r *= contrast_[std::min(static_cast<int>(r), 99)];
    }
    return std::isfinite(r) ? r : 0.0f;
}

int MergeStereoPeaks(PeakRecord* peaks, int count, int n) {
    if (!peaks || count <= 0) {
        return 0;
    }
    // Bin order, then one record per bin with the louder level; bins outside 0..n/2-1 are dropped.
    const int half = std::clamp(n / 2, 0, kMaxSpectrumBins);
    std::sort(peaks, peaks + count, [](const PeakRecord& a, const PeakRecord& b) { return a.bin < b.bin; });
    int out = 0;
    for (int i = 0; i < count; ++i) {
        const PeakRecord& p = peaks[i];
        if (p.bin < 0 || p.bin >= half) {
            continue;
        }
        // Sorting has put equal bins side by side, so checking the last kept record is enough; out
        // never passes i, so no unread record is overwritten.
        if (out > 0 && peaks[out - 1].bin == p.bin) {
            peaks[out - 1].level = std::max(peaks[out - 1].level, p.level);
        } else {
            peaks[out++] = p;
        }
    }
    return out;
}

void SortPeaksByLevel(PeakRecord* peaks, int count) {
    if (!peaks || count <= 1) {
        return;
    }
    // Equal levels come out in no fixed order. A NaN level would break the ordering std::sort
    // requires; NormalizeLevel returns 0 in place of one.
    std::sort(peaks, peaks + count,
              [](const PeakRecord& a, const PeakRecord& b) { return a.level > b.level; });
}
