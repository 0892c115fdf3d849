// The outline of one shape in main-tone mode: about 20 ms of a waveform at 44100 samples per second
// built from the note's partials and cut to whole periods of its fundamental.
#pragma once

#include <array>
#include <cstdint>

// sin(2 pi i / 441) for i = 0..441, shared by all outlines of an analyser.
struct SineTableRecord {
    const float* values = nullptr;
    int count = 0;
};

inline constexpr int kShapeWaveSamples = 882; // 20 ms at 44100 Hz

class CShapeWave {
public:
    CShapeWave() = default;
    virtual ~CShapeWave() = default;

    void SetSineTable(const SineTableRecord* table) { table_ = table; }
    // Clears the samples and sets the length to whole periods of `fundamental` within 20 ms. A
    // fundamental below 50 Hz, zero, negative or not a number gives an empty wave.
    void Reset(float fundamental);
    // Adds a partial of `frequency` (clamped to 50..22050 Hz) with the given amplitude (taken as an
    // unsigned 16-bit value).
    void AddPartial(float frequency, int amplitude);
    std::uint16_t GetLength() const { return length_; }
    // Writes GetLength() values: mode 2 signed around 0 up to +-scale, other modes 0..scale around the
    // midline.
    void Export(double* out, float scale, short mode) const;

private:
    int Peak() const;

    std::array<int, kShapeWaveSamples> samples_{};
    int periods_ = 0;
    double samplesPerPeriod_ = 0.0;
    std::uint16_t length_ = 0;
    const SineTableRecord* table_ = nullptr;
};
