// The untextured effects (Laser, StarGate) turn each note into coloured triangles: a fixed number
// of vertices per shape built from corners kept in its record, a fixed index pattern, and batches
// drawn as colour lists. Every shape has a texture group of its own, so each goes out in its own
// batch with its own blend factor.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/effects/shape_effect.h"

class CRayEffect : public CShapeEffect {
public:
    ~CRayEffect() override;

    // The ray buffers (vertices and the index pattern for 100 shapes) and the background.
    bool CreateResources(IDirect3DDevice9* device) override;
    void ReleaseResources() override;
    // The live rays faded and drawn, the expired ones dropped; without `draw`, all but the drawing.
    bool RenderLiveRays(IDirect3DDevice9* device, bool draw = true);

protected:
    // `pattern`: the indices of one shape, counted from its first vertex.
    CRayEffect(int verticesPerShape, std::vector<std::uint16_t> pattern);

    // The shape's vertices at this moment into `out`.
    virtual void BuildRay(const ShapeRecord& shape, const ShapeState& state, ColourVertex* out) = 0;
    // Rays in place of the live shapes, after the background.
    bool RenderLive(IDirect3DDevice9* device, bool draw) override { return RenderLiveRays(device, draw); }
    bool TakesOutlines() const override { return false; }
    bool GroupsPerShape() const override { return true; }

private:
    bool FlushRays(int pending, float blend);

    const int VerticesPerShape;
    const std::vector<std::uint16_t> Pattern;
    std::vector<ColourVertex> RayStaging;
    YDXVB RayVB;
    YDXIB RayIB;
};
