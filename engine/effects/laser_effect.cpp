/*
 * Turns each note into a triangle that starts at the picture's centre and ends beyond its edges.
 * PlaceShape works out the far corners and keeps them in the shape, and BuildRay later joins them
 * with the state's current colour, so a fading beam changes its colour but not its position.
 * Angles go through NormalisedDegrees on their way into the sine tables.
 */
#include "engine/effects/laser_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/note_analyzer.h"
#include "engine/effects/effect_caps.h"
#include "engine/effects/effect_globals.h"
#include "libs/veltane/veltane.h"

namespace {

std::uint8_t laserGroupCounter = 0;

// Beyond the picture's edges whatever the panning.
constexpr double kBeamLength = 4.0;

// Truncates to the tenth of a degree below: 123.47 reads entry 1234.
std::size_t TableIndex(double degrees) {
    const double i = std::trunc(NormalisedDegrees(degrees) * 10.0);
    return static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(kSineEntries - 1)));
}

} // namespace

double NormalisedDegrees(double degrees) {
    if (!std::isfinite(degrees)) {
        return 0.0;
    }
    // A pan of a hundred decibels turns by several whole turns: one correction is not enough.
    const double a = std::fmod(degrees, 360.0);
    // fmod keeps the sign, so -30 needs a turn added to become 330. A tiny negative angle can
    // round up to 360 itself; TableIndex's clamp keeps that inside the table.
    return a < 0.0 ? a + 360.0 : a;
}

double TableCos(double degrees) {
    return CosineTable[TableIndex(degrees)];
}

double TableSin(double degrees) {
    return SineTable[TableIndex(degrees)];
}

CLaserEffect::CLaserEffect() : CRayEffect(4, {0, 1, 2, 2, 1, 3}) {}

std::uint8_t& CLaserEffect::GroupCounter() {
    return laserGroupCounter;
}

ControlEnableRecord* CLaserEffect::GetCaps(ControlEnableRecord* rec, const PresetData* preset) {
    (void)preset;
    return WriteRayCaps(rec);
}

ControlEnableRecord* WriteRayCaps(ControlEnableRecord* rec) {
    return WriteCaps(rec, {kEnableInvertColour, kEnableShapeNumber, kEnableSizeContrast, 6,
                           kEnableFadeStartValue, 14, kEnableFadeTime, 26, 27, kEnableAlphaBlend});
}

double CLaserEffect::Direction(int pitchClass, float pan) {
    int k = 3 - pitchClass;
    if (k < 0) {
        k += 12;
    }
    // Pitch class 5 with a pan of 2.5 gives k = -2, then 10, and 300 - 12 = 288 degrees.
    const double turn = std::trunc(std::clamp(static_cast<double>(pan) * 5.0, -1.0e6, 1.0e6));
    return NormalisedDegrees(k * 30.0 - turn);
}

void CLaserEffect::PlaceShape(ShapeRecord& shape, const NoteRecord& note) {
    // The level is doubled before the width is taken: a note level of 30 becomes 60 and spreads
    // the beam 13 degrees to either side of its direction.
    shape.level = note.level * 2.0f;
    int octave = 0, pitch = 0;
    CVeltane::GetFreqToNote(shape.frequency, &octave, &pitch, 12);
    // Half the beam's width in degrees; quiet notes draw a line of no width.
    const double w = shape.level < 10.0f ? 0.0 : std::trunc(shape.level * 0.02222222 * 10.0);
    const double c = Direction(pitch, shape.pan);
    const double a1 = NormalisedDegrees(c + w);
    const double a2 = NormalisedDegrees(c - w);
    const auto x1 = static_cast<float>(kBeamLength * TableCos(a1));
    const auto y1 = static_cast<float>(kBeamLength * TableSin(a1));
    const auto x2 = static_cast<float>(kBeamLength * TableCos(a2));
    const auto y2 = static_cast<float>(kBeamLength * TableSin(a2));
    // Three x values, then three y values: BuildRay hands BuildBeam the two halves by index.
    shape.corners = {x1, (x1 + x2) * 0.5f, x2, y1, (y1 + y2) * 0.5f, y2};
}

void CLaserEffect::BuildBeam(const float xs[3], const float ys[3], std::uint8_t red, std::uint8_t green,
                             std::uint8_t blue, ColourVertex* out) {
    const D3DCOLOR colour = OpaqueColour(red, green, blue);
    out[0] = {0.0f, 0.0f, 0.0f, 0xFF000000u};
    for (int i = 0; i < 3; ++i) {
        out[i + 1] = {xs[i], ys[i], 0.0f, colour};
    }
}

void CLaserEffect::BuildRay(const ShapeRecord& shape, const ShapeState& state, ColourVertex* out) {
    BuildBeam(&shape.corners[0], &shape.corners[3], state.red, state.green, state.blue, out);
}
