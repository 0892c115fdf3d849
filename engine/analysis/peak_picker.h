// Spectral peaks of one channel's decibel spectrum, each with a level on a 0..100-like scale: the
// decibels above the hearing threshold of its bin, scaled by the loudness curve of the FFT size and by
// the selected contrast curve.
#pragma once

#include <array>
#include <cstdint>

struct PeakRecord {
    int bin;
    float level;
};

inline constexpr int kMaxSpectrumBins = 4096;

class CPeakPicker {
public:
    // Null tables are skipped. The threshold table holds N/2 doubles, the contrast curve 100 floats.
    void SetAthTable(const double* table) { ath_ = table; }
    void SetContrastTable(const float* table) { contrast_ = table; }

    // Copies n/2 decibel values (n at most 8192 points are kept). 0 when n <= 0.
    int LoadSpectrum(const double* db, int n);
    // Peaks in ascending bin order (band by band); returns their count, at most N/2.
    int DetectPeaks(PeakRecord* out) const;
    float NormalizeLevel(int bin, float db) const;

private:
    std::array<double, 8192> spectrum_{};
    int n_ = 0;
    int half_ = 0;
    const float* contrast_ = nullptr;
    const double* ath_ = nullptr;
};

// One peak per bin below n/2, the louder level where both channels found it; in place, bin order.
int MergeStereoPeaks(PeakRecord* peaks, int count, int n);
// Descending level.
void SortPeaksByLevel(PeakRecord* peaks, int count);
