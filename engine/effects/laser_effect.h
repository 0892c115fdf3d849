// The "Laser" effect: every note shoots a beam from the centre of the picture outwards. Its pitch
// class gives one of twelve directions 30 degrees apart, its stereo position turns it further and
// its loudness gives its width; the beam is black at the centre and takes the note's colour at its
// far end, and fades in and out with the preset's fade times.
#pragma once

#include <cstdint>

#include "engine/effects/ray_effect.h"

class CLaserEffect : public CRayEffect {
public:
    CLaserEffect();

    // Shared with StarGate.
    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData* preset) override;

    // The beam's triangle: the centre in black, the first edge point, the middle point and the
    // second edge point in the colour.
    static void BuildBeam(const float xs[3], const float ys[3], std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue, ColourVertex* out);
    // The direction of a beam in degrees, 0..360: pitch class 3 points along +x, higher classes
    // turn clockwise and every decibel of stereo offset five degrees more.
    static double Direction(int pitchClass, float pan);

protected:
    void PlaceShape(ShapeRecord& shape, const NoteRecord& note) override;
    void BuildRay(const ShapeRecord& shape, const ShapeState& state, ColourVertex* out) override;
    std::uint8_t& GroupCounter() override;
};

// The control column of the untextured effects (Laser and StarGate).
ControlEnableRecord* WriteRayCaps(ControlEnableRecord* rec);
// An angle in degrees brought into 0..360 (not a number gives 0).
double NormalisedDegrees(double degrees);
// Cosine and sine of an angle in degrees from the 0.1-degree tables.
double TableCos(double degrees);
double TableSin(double degrees);
