/*
 * Takes one frame of PCM through transform, decibels and peak picking to the records for the note
 * analyser. Setup comes first; then, per frame, a load, ComputeSpectra, DetectPeaks and
 * BuildAudioInput in that order, each step working on member arrays filled by earlier ones. The
 * stereo flag must agree across the steps of a frame, or right-channel data of an earlier frame
 * can be used. While points_ is 0, the loads read nothing and the later steps give no results.
 */
#include "engine/analysis/spectrum_analysis.h"

#include <algorithm>
#include <cstring>

CSpectrumAnalysis::CSpectrumAnalysis() = default;

bool CSpectrumAnalysis::Setup(int n) {
    Release();
    // The right transform can fail after the left has accepted the size, so both are set back to
    // 0; points_ is already 0 from Release.
    if (n < 2 || n > kMaxEnginePoints || !LeftFft.Init(n) || !RightFft.Init(n)) {
        LeftFft.Init(0);
        RightFft.Init(0);
        return false;
    }
    points_ = n;
    Peaks.assign(n, PeakRecord{});
    LeftPeaks.assign(n, PeakRecord{});
    RightPeaks.assign(n, PeakRecord{});
    AnalyzerInput.assign(std::min(n, kMaxNoteRecords), AnalyzerInputRecord{});
    return true;
}

void CSpectrumAnalysis::Release() {
    points_ = 0;
    PeakCount = LeftPeakCount = RightPeakCount = InputCount = 0;
    Peaks = {};
    LeftPeaks = {};
    RightPeaks = {};
    AnalyzerInput = {};
}

namespace {

int SampleAt(const std::uint8_t* pcm, int i) {
    std::int16_t v;
    // Copied as bytes, since a byte pointer need not be aligned for 16-bit reads.
    std::memcpy(&v, pcm + 2 * i, 2);
    return static_cast<int>(v);
}

} // namespace

double CSpectrumAnalysis::LoadPcm(const std::uint8_t* pcm, bool stereo) {
    const int n = points_;
    int peak = 0;
    auto sample = [pcm](int i) { return SampleAt(pcm, i); };
    if (stereo) {
        for (int k = 0; k < n; ++k) {
            const int l = sample(2 * k), r = sample(2 * k + 1);
            LeftSamples[k] = l;
            RightSamples[k] = r;
            peak = std::max({peak, l, r});
        }
    } else {
        for (int k = 0; k < n; ++k) {
            const int v = sample(k);
            LeftSamples[k] = v;
            peak = std::max(peak, v);
        }
    }
    return peak;
}

double CSpectrumAnalysis::LoadPcmMixedToMono(const std::uint8_t* pcm) {
    int peak = 0;
    for (int k = 0; k < points_; ++k) {
        const int l = SampleAt(pcm, 2 * k), r = SampleAt(pcm, 2 * k + 1);
        // Dividing by 2.0 keeps halves: 3 and 0 give 1.5. The peak is taken from the samples
        // before averaging, so a source at 8000 on one side reports 8000, not 4000.
        LeftSamples[k] = (l + r) / 2.0;
        peak = std::max({peak, l, r});
    }
    return peak;
}

void CSpectrumAnalysis::ComputeSpectra(bool stereo) {
    const int n = points_;
    if (n < 2) {
        return;
    }
    LeftFft.SetInput(LeftSamples.data(), n);
    LeftFft.Transform();
    LeftFft.GetMagnitudes(VoiceMagnitudes.data(), kVoiceBins);
    LeftFft.GetDecibels(LeftDb.data());
    if (stereo) {
        RightFft.SetInput(RightSamples.data(), n);
        RightFft.Transform();
        RightFft.GetDecibels(RightDb.data());
    }
}

int CSpectrumAnalysis::DetectPeaks(const double* athTable, const float* contrastTable, bool stereo) {
    LeftPeakCount = RightPeakCount = PeakCount = 0;
    const int n = points_;
    if (n < 2) {
        return 0;
    }
    LeftPicker.SetAthTable(athTable);
    LeftPicker.SetContrastTable(contrastTable);
    LeftPicker.LoadSpectrum(LeftDb.data(), n);
    LeftPeakCount = PeakCount = LeftPicker.DetectPeaks(LeftPeaks.data());
    std::copy_n(LeftPeaks.begin(), LeftPeakCount, Peaks.begin());
    if (stereo) {
        RightPicker.SetAthTable(athTable);
        RightPicker.SetContrastTable(contrastTable);
        RightPicker.LoadSpectrum(RightDb.data(), n);
        RightPeakCount = RightPicker.DetectPeaks(RightPeaks.data());
        // Each channel yields at most N/4 peaks, so both fit in the N records.
        std::copy_n(RightPeaks.begin(), RightPeakCount, Peaks.begin() + LeftPeakCount);
        PeakCount = MergeStereoPeaks(Peaks.data(), LeftPeakCount + RightPeakCount, n);
    }
    // Has to follow the merge, which reorders by bin. LeftPeaks and RightPeaks keep their own bin
    // order.
    SortPeaksByLevel(Peaks.data(), PeakCount);
    return PeakCount;
}

int CSpectrumAnalysis::BuildAudioInput(int shapeNumber, bool stereo) {
    // Peaks is sorted by level, so the first records are the strongest. With room for them, 40
    // peaks and a shapeNumber of 25 give 25 records; a negative number gives none.
    InputCount = std::clamp(std::min(PeakCount, shapeNumber), 0, InputCapacity());
    for (int k = 0; k < InputCount; ++k) {
        const int bin = Peaks[k].bin;
        const float pan = stereo ? static_cast<float>(RightDb[bin] - LeftDb[bin]) : 0.0f;
        AnalyzerInput[k] = {bin, Peaks[k].level, pan};
    }
    return InputCount;
}
