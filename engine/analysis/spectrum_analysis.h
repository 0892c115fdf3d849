// The analysis of one frame of sound, from 16-bit PCM to the sorted spectral peaks and the note
// analyser's input: the part of the engine's frame that needs neither the thread nor the devices.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/analysis/fft.h"
#include "engine/analysis/note_analyzer.h"
#include "engine/analysis/peak_picker.h"

// Largest transform the engine runs: 4 bytes per point fill the 32768-byte PCM buffer at 8192, and
// the spectra hold 4096 bins.
inline constexpr int kMaxEnginePoints = 4096;
inline constexpr int kSpectrumEntries = 4096;
inline constexpr int kPcmBufferBytes = 32768;
inline constexpr int kVoiceMagnitudes = 8192;
inline constexpr int kVoiceBins = 512;

class CSpectrumAnalysis {
public:
    CSpectrumAnalysis();

    // Sizes every buffer and transform for n points (a power of two from 2 to 4096). False leaves the
    // analysis empty: no frame is analysed until a valid size is set.
    bool Setup(int n);
    // Frees the peak and input arrays.
    void Release();
    int Points() const { return points_; }

    // Takes one frame of interleaved little-endian 16-bit PCM (4N bytes): stereo uses the N sample
    // pairs, mono the first N samples. Returns the largest signed sample, at least 0.
    double LoadPcm(const std::uint8_t* pcm, bool stereo);
    // One channel from N stereo frames (4N bytes): each frame's two samples averaged, as a mono source
    // captured through a stereo input arrives on both sides or on one. Returns the largest signed
    // sample of the frames, at least 0.
    double LoadPcmMixedToMono(const std::uint8_t* pcm);
    // Transforms the channel(s), keeps the first 512 left magnitudes for the voice analysis and turns
    // the magnitudes into decibels. A mono frame leaves RightDb as it was.
    void ComputeSpectra(bool stereo);
    // Peaks of the left (and, for stereo, the right) spectrum, merged one per bin and sorted by level.
    int DetectPeaks(const double* athTable, const float* contrastTable, bool stereo);
    // The note analyser's input from the strongest peaks: at most min(shapeNumber, N, 100) records,
    // pan = RightDb - LeftDb at the bin for stereo, 0 for mono.
    int BuildAudioInput(int shapeNumber, bool stereo);
    // Records the note analyser can take.
    int InputCapacity() const { return static_cast<int>(AnalyzerInput.size()); }

    std::array<double, kSpectrumEntries> LeftSamples{}, RightSamples{};
    std::array<double, kSpectrumEntries> LeftDb{}, RightDb{};
    std::array<double, kVoiceMagnitudes> VoiceMagnitudes{};
    std::vector<PeakRecord> Peaks, LeftPeaks, RightPeaks;
    std::vector<AnalyzerInputRecord> AnalyzerInput;
    int PeakCount = 0, LeftPeakCount = 0, RightPeakCount = 0;
    int InputCount = 0;

    CFFT LeftFft, RightFft;
    CPeakPicker LeftPicker, RightPicker;

private:
    int points_ = 0;
};
