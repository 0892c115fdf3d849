// The "SonicRadar" effect: every note becomes a shape on a radar-like disc. Its octave chooses a
// ring (low octaves outside, high ones near the centre), its pitch in quarter tones one of 24
// spokes, its level the size; each shape fades in and out over the fade times and is drawn as the
// image of its spoke or as an outline of the note's waveform.
#pragma once

#include <array>
#include <cstdint>

#include "engine/effects/shape_effect.h"

class CSonicRadarEffect : public CShapeEffect {
public:
    CSonicRadarEffect();
    ~CSonicRadarEffect() override;

    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData* preset) override;
    // The standard set (the effect's own render texture only with SurplusPasses).
    bool CreateResources(IDirect3DDevice9* device) override;
    // Every resource CreateResources made.
    void ReleaseResources() override;
    ShapeState FadeShape(const ShapeRecord& shape, double now) override;

    // [octave][spoke]: the place of a note on the disc; octaves 0 to 2 sit at the centre.
    std::array<std::array<float, 24>, 11> RingX{};
    std::array<std::array<float, 24>, 11> RingY{};

protected:
    void PlaceShape(ShapeRecord& shape, const NoteRecord& note) override;
    // Notes outside octaves 3 to 10 have no ring.
    bool KeepsShape(const ShapeRecord& shape) const override;
    bool GroupsPerShape() const override { return true; }
    // The image of the shape's spoke.
    YDXTexture* ShapeTexture(ShapeRecord& shape) override;
    std::uint8_t& GroupCounter() override;

    YDXTexture RadarTexture;
};
