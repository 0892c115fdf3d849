// The "Spread" effect: every note becomes a shape placed by its sound (stereo position across,
// pitch up the screen), at random, or on a grid; the shape grows or shrinks while it fades in and
// out along its own opacity curve. Shapes of one frame share a texture group and go out in one
// batch of up to 500 quads.
#pragma once

#include <cstdint>

#include "engine/effects/shape_effect.h"

// Where Spread places a new shape (the options' freqMode).
enum SpreadPlacement : int { kPlaceBySound = 0, kPlaceAtRandom = 1, kPlaceOnGrid = 2 };

class CSpreadEffect : public CShapeEffect {
public:
    CSpreadEffect();
    ~CSpreadEffect() override;

    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData* preset) override;
    // The standard set with 500-quad buffers (the effect's own render texture only with SurplusPasses).
    bool CreateResources(IDirect3DDevice9* device) override;
    void ReleaseResources() override;
    // Scaled by cFadeSize as it fades; opacity from nFoEndValue at birth and death to nFoStartValue
    // at the turn from fading in to fading out.
    ShapeState FadeShape(const ShapeRecord& shape, double now) override;

    // The grid coordinate nearest to v (-1..1) for a cell width of `setting` x 0.021.
    static float GridCoordinate(float v, int setting);

protected:
    void PlaceShape(ShapeRecord& shape, const NoteRecord& note) override;
    float OutlineAmplitude() const override { return 11140.78f; }
    std::uint8_t& GroupCounter() override;

    YDXTexture SpreadTexture;
};
