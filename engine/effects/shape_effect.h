// The effects that turn note records into textured shapes or outlines share one way of doing it:
// the standard device resources, the building of new shapes from the notes, their going live and the
// pass that fades, batches and draws the live shapes. CShapeEffect holds that common part; each
// effect sets its own placement (PlaceShape) and fade (FadeShape) and may depart where it draws
// differently.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <vector>

#include "core/d3d/dx_resources.h"
#include "engine/effects/visual_effect.h"

struct NoteColour;
struct NoteRecord;

// What a live shape looks like at one moment, or that it has gone.
struct ShapeState {
    bool expired = false;
    float x = 0.0f, y = 0.0f, z = 0.0f, size = 0.0f;
    std::uint8_t red = 0, green = 0, blue = 0;
    float blend = 1.0f;
};

// The shape's colour scaled by `alpha` unless the blend factor carries it (no additive blending and
// a device that blends by a constant), and `alpha` as its blend: the one colour fade every effect
// uses.
void FadeColour(ShapeState& state, const ShapeRecord& shape, float alpha, int alphaBlend,
                std::uint8_t blendFactorMode);

// The standard fade: the level rises from nFoEndValue to nFoStartValue percent over the options'
// fade-in and sinks back over the preset's fade-out; the shape expires after both.
ShapeState FadeEnvelope(const ShapeRecord& shape, double now, const PresetData& preset,
                        const PresetOptions& options, std::uint8_t blendFactorMode);

// The new-shape array holds this many records; the analyser never gives more than 100 notes.
inline constexpr int kNewShapeSlots = 256;
// Live shapes kept at most; beyond it the oldest go first. Shapes that never fade (no motion, or a
// zoom at speed 0) would otherwise pile up for as long as the effect is current.
inline constexpr std::size_t kMaxLiveShapes = 2000;

class CShapeEffect : public CVisualEffect {
public:
    // `batchQuads`: the quads one draw call takes (the shape buffers and the staging area).
    explicit CShapeEffect(int batchQuads = kBatchQuads);
    ~CShapeEffect() override;

    // The standard set: releases first, keeps the device, then the shape, background and outline
    // buffers; false at the first that cannot be made or filled, or for a missing background image.
    bool CreateResources(IDirect3DDevice9* device) override;
    void ReleaseResources() override;
    // The common part of building: one record per note whose level truncates above 0.
    void BuildShapes() override;
    // Background, then the live-shape pass.
    bool Render() override;
    // The live-shape pass without its drawing.
    void AdvanceUnseen() override;
    ShapeRecord* GetNewShapes() override { return NewShapes.data(); }
    YDXVB* GetBackgroundVB() override { return &BackgroundVB; }
    YDXIB* GetBackgroundIB() override { return &BackgroundIB; }

    // Stamps birth, texture group and image index and moves the records to the end of the live list.
    virtual bool AddShapes(ShapeRecord* records, int count);
    // Fades, batches and draws every live shape, oldest first; drops the expired ones. Without
    // `draw`, all of that but the drawing: the shapes go live, age, expire and take their images as
    // a drawn pass makes them do.
    bool RenderLiveShapes(IDirect3DDevice9* device, bool draw = true);
    // The shape at `now`; the standard envelope unless an effect says otherwise.
    virtual ShapeState FadeShape(const ShapeRecord& shape, double now);

    const std::list<ShapeRecord>& LiveShapes() const { return Live; }

protected:
    // The pass of RenderLiveShapes over the shapes live already, at `now`: the frame's new shapes do
    // not join. Needs the preset and the options.
    bool PassLiveShapes(IDirect3DDevice9* device, double now, bool draw);
    // Level, position, size and z of a new shape from its note (colour, outline, frequency, bin and
    // pan are set by BuildShapes).
    virtual void PlaceShape(ShapeRecord& shape, const NoteRecord& note) = 0;
    // The amplitude of synthesised main-tone outlines.
    virtual float OutlineAmplitude() const { return 32767.0f; }
    // The transforms the shapes are drawn with.
    virtual void SetShapeTransforms(IDirect3DDevice9* device) { SetTransforms(device); }
    // The texture-group counter of the effect's class, 0..63.
    virtual std::uint8_t& GroupCounter() = 0;
    // False drops the note whose shape PlaceShape has just placed (before its outline is made).
    virtual bool KeepsShape(const ShapeRecord& shape) const {
        (void)shape;
        return true;
    }
    // The colour of a new shape: the note's colour mixed with the options' hue.
    virtual NoteColour ShapeColour(const NoteRecord& note);
    // Untextured effects draw no outlines and need no samples for them.
    virtual bool TakesOutlines() const { return true; }
    // Whether the texture group advances after every shape rather than once per frame.
    virtual bool GroupsPerShape() const;
    // The texture a texture group is drawn with.
    virtual YDXTexture* ShapeTexture(ShapeRecord& shape) { return GroupTexture(shape); }
    // The pass Render draws after the background (or, without `draw`, takes without drawing).
    virtual bool RenderLive(IDirect3DDevice9* device, bool draw) { return RenderLiveShapes(device, draw); }
    // How a live pass starts: the frame's new shapes could not join the live list, there is no preset
    // to draw with, or the live shapes are drawn.
    enum class LivePass { Failed, Nothing, Draw };
    // Adds the frame's new shapes to the live list and gives the time the shapes fade to.
    LivePass StartLivePass(IDirect3DDevice9* device, double* now);
    // Sets the batch's counts and copies its vertices from `staging` into `vb`; false when the buffer
    // cannot be locked.
    template <typename Vertex>
    bool FillBatch(YDXVB& vb, const std::vector<Vertex>& staging, int vertices, int indices) {
        BatchVertexCount = vertices;
        BatchIndexCount = indices;
        BatchPrimitiveCount = indices / 3;
        void* data = nullptr;
        if (!vb.Lock(&data)) {
            return false;
        }
        std::memcpy(data, staging.data(), static_cast<std::size_t>(vertices) * sizeof(Vertex));
        vb.Unlock();
        return true;
    }
    // Drops the oldest live shapes beyond kMaxLiveShapes; `oldestFirst` says at which end they are.
    void TrimLiveShapes(bool oldestFirst);
    // The image the next texture group shows, advancing nShapeIndex when the preset animates.
    YDXTexture* GroupTexture(ShapeRecord& shape);

    IDirect3DDevice9* Device = nullptr;
    const int BatchQuads;
    std::vector<ShapeVertex> Staging;
    std::array<ShapeRecord, kNewShapeSlots> NewShapes{};
    std::list<ShapeRecord> Live;
    YDXVB ShapeVB;
    YDXIB ShapeIB;
    YDXVB BackgroundVB;
    YDXIB BackgroundIB;
    YDXVB OutlineVB;

private:
    // The note's synthesised outline in main-tone mode, else the frame's waveform.
    void MakeOutline(ShapeRecord& shape, int index);
    bool FlushBatch(int pending, YDXTexture* texture, float blend);
};
