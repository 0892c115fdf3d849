// Turns the frame's strongest spectral peaks (or the sounding MIDI notes) into coloured note records.
// In main-tone mode it also groups the notes by stereo position, drops octave-like harmonics, keeps
// a number of primary notes, attaches every other note to the nearest primary and synthesises an
// outline for each primary from its partials. Nothing is kept from one frame to the next.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/analysis/shape_wave.h"

class CVeltane;

struct AnalyzerInputRecord {
    int bin;
    float level;
    float pan;
};

struct NoteRecord {
    int bin;
    float level; // 0..100
    float pan;
    float frequency; // hertz
    std::uint8_t red, green, blue;
};

inline constexpr int kMaxNoteRecords = 100;

class CNoteAnalyzer {
public:
    CNoteAnalyzer();
    virtual ~CNoteAnalyzer() = default;
    CNoteAnalyzer(const CNoteAnalyzer&) = delete;
    CNoteAnalyzer& operator=(const CNoteAnalyzer&) = delete;

    void Clear();
    void SetMixColorMode(int on) { mixColorMode_ = on; }
    void SetWaveMode(int on) { waveMode_ = on; }
    int SetMainToneMode(int on);
    int SetMainAxisNumber(int number);   // 0 becomes 1, kept within 1..100
    int SetTotalShapeNumber(int number); // kept within 0..100
    int SetAxisInternalNumber(float number);
    void SetVeltane(CVeltane* lib) { colorLib_ = lib; }
    // Hz per bin := rate / points, only when both are non-zero (32-bit: 96 kHz sources work).
    void SetSampleFormat(std::uint32_t rate, std::uint32_t points);
    // Copies at most 100 records; a negative count copies none.
    void SetInput(const AnalyzerInputRecord* records, int count);

    int Analyze();
    int ColorNotes(NoteRecord* out) const;
    // Level-weighted average colour; 0 (outputs untouched) when count is 0 or the weights sum to 0.
    static int AverageColor(std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue,
                            const NoteRecord* records, int count);

    std::uint16_t GetShapeWaveLength(int index) const;
    void GetShapeWave(int index, double* out, float scale, short mode) const;
    float HzPerBin() const { return hzPerBin_; }

    // Read by the effects.
    std::array<NoteRecord, kMaxNoteRecords> NoteRecords{};
    int NoteCount = 0;
    int MainToneMode = 0;

private:
    void AnalyzeMainTone(int coloured);
    void AddOutline(const NoteRecord& fundamental, const NoteRecord* members, int count);

    std::array<AnalyzerInputRecord, kMaxNoteRecords> input_{};
    int inputCount_ = 0;
    std::array<NoteRecord, kMaxNoteRecords> coloured_{};
    float hzPerBin_ = 0.0f;
    CVeltane* colorLib_ = nullptr;
    std::array<float, 442> sine_{};
    SineTableRecord sineTable_{};
    std::array<CShapeWave, kMaxNoteRecords> outlines_{};
    int outlineCount_ = 0;
    int mainAxisNumber_ = 1;
    int totalShapeNumber_ = 0;
    int waveMode_ = 0;
    int mixColorMode_ = 0;
    float levelStep_ = 0.1f;
    // Scratch of a main-tone run, reserved once.
    std::vector<NoteRecord> primaries_, secondaries_, group_;
    std::vector<int> owner_;
};
