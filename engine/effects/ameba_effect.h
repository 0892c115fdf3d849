// The "Ameba" effect: every note has a fixed place on a honeycomb of seven rows, one per octave
// (3 to 9, high octaves at the top) and twelve places per row, one per pitch class, every other row
// shifted by half a place. Shapes appear at their note's place, grow with loudness, shrink for
// higher octaves and fade in and out where they are.
#pragma once

#include <array>
#include <cstdint>

#include "engine/effects/shape_effect.h"

class CAmebaEffect : public CShapeEffect {
public:
    CAmebaEffect();

    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData* preset) override;

    // Indexed octave x 12 + pitch class; only octaves 3 to 9 are filled.
    std::array<float, 120> GridX{};
    std::array<float, 120> GridY{};

protected:
    void PlaceShape(ShapeRecord& shape, const NoteRecord& note) override;
    std::uint8_t& GroupCounter() override;
};
