// The abstract base of the visual effects: the engine feeds every effect once per frame (sample
// format, spectra, FFT size, note source) and lets it build its new shapes; the compositor makes it
// render into its screen's target; the preset code gives it a preset and creates its device resources.
//
// Who writes what: the engine thread runs the per-frame setters, BuildShapes, Render and every
// drawing helper. The user-interface thread calls GetCaps, CreateResources, ReleaseResources,
// ResetTargets, SetPreset, SetOptions, SetScreenMetrics and writes Screen only inside the render
// pause. Preset fields are read fresh each frame; the engine writes nShapeIndex of the preset it
// draws when image animation advances.
#pragma once

#include <cstdint>

#include "engine/effects/shape_record.h"
#include "platform/d3d/d3d9.h"

class CNoteAnalyzer;
class YDXVB;
class YDXIB;
class YDXTexture;
struct PresetData;
struct PresetOptions;

// One entry per control of the display control panel; 1 when the control applies to the effect.
struct ControlEnableRecord {
    int entries[32];
};
// Named entries of the record that the display control panel reads.
enum ControlEnableEntry : int {
    kEnableMixShape = 0,
    kEnableInvertColour = 1,
    kEnableRotateScreen = 2,
    kEnableShapeSize = 3,
    kEnableShapeNumber = 4,
    kEnableSizeContrast = 5,
    kEnableAnimationSpeed = 10,
    kEnableAnimationResponse = 11,
    kEnableFadeStartValue = 13,
    kEnableFadeTime = 15,
    // Set to 1 by every preset application once the effect has filled the record; no panel reads it.
    kEnablePresetApplied = 29,
    kEnableAlphaBlend = 30
};
// The one record, zero at start; filled by GetCaps of screen 0's current effect.
extern ControlEnableRecord EffectControls;

// Where an outline first returns to its first value, going the way it started, at or after `start`
// within `tolerance`: the samples drawn once round (closed). An outline that never returns is open
// and uses `start` samples. Fewer than two samples give 0, open.
int OutlineClosingPoint(const double* samples, int count, std::uint16_t start, double tolerance,
                        bool* closed);

// The pending batch of the quad and colour drawers, and the outline builders' vertex counts.
inline constexpr int kBatchQuads = 100;
inline constexpr int kOutlineStripVertices = 722;
inline constexpr int kOutlineLineVertices = 361;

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
    // A frame of a view that nobody sees and that is not drawn: the effect's state moves on as
    // Render would move it (the frame's shapes go live, live shapes age and expire, images animate,
    // a trail moves and fades), while nothing is drawn that only the view would show. The next
    // frame drawn is then the one a view drawn all along would show. Nothing in the base.
    virtual void AdvanceUnseen() {}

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
    // The frame's left-channel waveform (at least 512 values), copied into outlines outside main-tone
    // mode.
    void SetSamples(const double* left) { LeftSamples = left; }
    void SetFftSize(int points) { SpectrumPoints = points; }
    void SetAnalyzer(CNoteAnalyzer* analyzer) { NoteSource = analyzer; }

    // +1 at LowFrequency, -1 at the Nyquist frequency, logarithmic in between.
    float LogFrequencyAxis(float hertz) const;
    // The width and height that make a shape of nominal size look square on the view.
    void FitAspect(float size, float* width, float* height, bool noCorrection) const;
    // Panning, quarter turns and the scale of -1..1 to the target, as world, view and projection.
    void SetTransforms(IDirect3DDevice9* device);
    // The blend, alpha-test and stage-0 states the shapes draw with.
    void SetRenderStates(IDirect3DDevice9* device, float blendFactor);

    // The background: where the first background image lies on the target, its quad, its drawing.
    void PlaceBackground(const float* imageWidth, const float* imageHeight, float* uMin, float* uMax,
                         float* vMin, float* vMax, float* left, float* top, float* right,
                         float* bottom) const;
    // Writes the first background's quad; a picture without a texture gets an empty quad and is not
    // drawn. False only when a buffer cannot be locked.
    bool LoadBackground(YDXVB* vb, YDXIB* ib);
    bool DrawBackground(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib);

    // Shape quads, one batch of them, and the untextured colour lists.
    bool BuildShapeQuad(float cx, float cy, float z, float size, std::uint8_t red, std::uint8_t green,
                        std::uint8_t blue, float scaleX, float scaleY, ShapeVertex* out) const;
    bool DrawQuadBatch(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib, YDXTexture* texture,
                       float blendFactor);
    bool DrawColourList(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib, YDXTexture* texture,
                        float blendFactor);
    // One indexed triangle list of the batch's size: shape quads (with point mip filtering) or
    // colour lists, the same states around the draw.
    bool DrawIndexedBatch(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib, YDXTexture* texture,
                          float blendFactor, DWORD fvf, UINT stride, bool pointMips);

    // Outlines: a ring or disc strip (722 vertices), a closed line (361), and drawing one.
    std::uint16_t BuildOutlineVertices(ShapeVertex* out, const double* samples, int count,
                                       std::uint16_t start, double tolerance, float inner, float cx, float cy,
                                       float z, float size, D3DCOLOR colour, bool noCorrection) const;
    std::uint16_t BuildOutlineLine(ShapeVertex* out, const double* samples, int count, std::uint16_t start,
                                   double tolerance, float cx, float cy, float z, float size, D3DCOLOR colour,
                                   bool noCorrection) const;
    bool DrawOutline(IDirect3DDevice9* device, YDXVB* vb, float cx, float cy, float z, float size,
                     std::uint8_t red, std::uint8_t green, std::uint8_t blue, const double* samples,
                     std::uint16_t count, float blendFactor);

    // Whole image steps to advance this frame, paced by nShapeChangeSpeed while sound in the response
    // range is loud enough.
    int AnimationSteps();

    float HzPerBin = 0.0f;
    float LogLowRatio = 0.0f;
    float LowFrequency = 40.0f;
    std::uint16_t Channels = 0;
    std::uint32_t SampleRate = 0;
    const double* LeftSpectrum = nullptr;
    const double* RightSpectrum = nullptr;
    const double* LeftSamples = nullptr;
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

protected:
    // Sets BlendFactorMode to 1 when the device blends by a constant factor (never back to 0).
    void CheckBlendFactor(IDirect3DDevice9* device);
    // The preset's quarter turns, 0..3 (negative and large values wrap).
    int QuarterTurns() const;

private:
    // Closing point and radii of an outline into `radii`; returns the samples used once round (n)
    // and whether it closed.
    int OutlineRadiiFor(double* radii, const double* samples, int count, std::uint16_t start,
                        double tolerance, bool* closed) const;
};
