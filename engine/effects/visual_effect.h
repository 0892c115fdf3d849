// The abstract base of the visual effects: the engine feeds every effect once per frame (sample
// format, spectra, FFT size, note source) and lets it build its new shapes; the compositor makes it
// render into its screen's target; the preset code gives it a preset and creates its device resources.
#pragma once

#include <cstdint>

class CNoteAnalyzer;
class IDirect3DDevice9;
class YDXVB;
class YDXIB;
struct PresetData;
struct PresetOptions;

// One entry per control of the display control panel; 1 when the control applies to the effect.
struct ControlEnableRecord {
    int entries[32];
};
extern ControlEnableRecord EffectControls;

// A new or live shape of an effect.
struct ShapeRecord {
    float level;
    int bin;
    float frequency;
    float pan;
    std::uint8_t textureGroup;
    float birth;
    std::uint8_t red, green, blue;
    float x, y, z;
    float size;
    double* outline; // owned by the record
    std::uint16_t outlineLength;
    int imageIndex;
};

class CVisualEffect {
public:
    CVisualEffect() = default;
    virtual ~CVisualEffect() = default;
    CVisualEffect(const CVisualEffect&) = delete;
    CVisualEffect& operator=(const CVisualEffect&) = delete;

    virtual ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData* preset) = 0;
    virtual bool CreateResources(IDirect3DDevice9* device) = 0;
    virtual void ReleaseResources() = 0;
    virtual void BuildShapes() = 0;
    virtual bool Render() = 0;
    virtual ShapeRecord* GetNewShapes() = 0;
    virtual YDXVB* GetBackgroundVB() = 0;
    virtual YDXIB* GetBackgroundIB() = 0;
    virtual void ResetTargets() {}

    // The transforms of the effect's view, and its background drawn into the bound target.
    void SetTransforms(IDirect3DDevice9* device);
    bool DrawBackground(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib);

    void SetScreenMetrics(float viewWidth, float viewHeight, float targetWidth, float targetHeight);
    void SetPreset(PresetData* preset) { Preset = preset; }
    void SetOptions(PresetOptions* options) { Options = options; }
    // The source's channel count and sample rate (32 bits: 96 kHz sources keep their rate). A MIDI
    // source makes a bin one hertz.
    void SetSampleFormat(std::uint16_t channels, std::uint32_t sampleRate);
    void SetSpectra(const double* left, const double* right) {
        LeftSpectrum = left;
        RightSpectrum = right;
    }
    void SetFftSize(int points) { SpectrumPoints = points; }
    void SetAnalyzer(CNoteAnalyzer* analyzer) { NoteSource = analyzer; }

    float HzPerBin = 0.0f;
    float LogLowRatio = 0.0f;
    float LowFrequency = 40.0f;
    std::uint16_t Channels = 0;
    std::uint32_t SampleRate = 0;
    const double* LeftSpectrum = nullptr;
    const double* RightSpectrum = nullptr;
    int SpectrumPoints = 0;
    int BatchVertexCount = 0, BatchIndexCount = 0, BatchPrimitiveCount = 0;
    float AspectRatio = 0.0f;
    PresetOptions* Options = nullptr;
    PresetData* Preset = nullptr;
    float ViewWidth = 0.0f, ViewHeight = 0.0f;
    float TargetWidth = 0.0f, TargetHeight = 0.0f;
    int Screen = 0;
    int NewShapeCount = 0;
    CNoteAnalyzer* NoteSource = nullptr;
    float AnimationAccumulator = 0.0f;
    std::uint8_t BlendFactorMode = 0;
    float WorldViewProjection[4][4] = {};
};
