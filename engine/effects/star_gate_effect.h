// The "StarGate" effect: every note becomes a ray, an equilateral triangular frame centred on the
// picture. Its pitch class turns the triangle in 30-degree steps, its octave chooses the size and
// the width of the frame (low octaves large and wide), its stereo position turns it further and its
// level sets the brightness of its colour.
#pragma once

#include <cstdint>

#include "engine/effects/ray_effect.h"

class CStarGateEffect : public CRayEffect {
public:
    CStarGateEffect();

    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData* preset) override;
    ShapeState FadeShape(const ShapeRecord& shape, double now) override;

protected:
    void PlaceShape(ShapeRecord& shape, const NoteRecord& note) override;
    // The note's colour brightened by its level, mixed with the hue of the live preset's options.
    NoteColour ShapeColour(const NoteRecord& note) override;
    void BuildRay(const ShapeRecord& shape, const ShapeState& state, ColourVertex* out) override;
    std::uint8_t& GroupCounter() override;
};
