/*
 * Draws a note as a hollow triangle whose size comes from its octave and whose rotation comes from
 * pitch and pan. PlaceShape computes the six corners once and stores them in the record; BuildRay
 * later copies them out with the faded colour, so the geometry stays still while a ray lives. The
 * corner order must agree with the index list given to CRayEffect.
 */
#include "engine/effects/star_gate_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/note_analyzer.h"
#include "engine/effects/alpha_fade.h"
#include "engine/effects/laser_effect.h"
#include "engine/effects/note_colour.h"
#include "libs/veltane/veltane.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

std::uint8_t starGateGroupCounter = 0;

// The frame of a ray by octave: outer radius and width in 600ths, and degrees turned per decibel.
struct RayFrame {
    float radius, width;
    int turnPerDb;
};

RayFrame FrameOf(int octave) {
    if (octave <= 4) {
        return {560.0f, 140.0f, 2};
    }
    if (octave == 5) {
        return {320.0f, 100.0f, 3};
    }
    if (octave == 6) {
        return {145.0f, 50.0f, 4};
    }
    if (octave == 7) {
        return {60.0f, 20.0f, 5};
    }
    return {25.0f, 10.0f, 6};
}

} // namespace

// Vertices 0 to 2 are the outer corners and 3 to 5 the inner ones; each side of the frame is two
// triangles, such as 0, 1, 3 and 1, 4, 3.
CStarGateEffect::CStarGateEffect() : CRayEffect(6, {0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4, 0, 5, 2, 0, 3, 5}) {}

std::uint8_t& CStarGateEffect::GroupCounter() {
    return starGateGroupCounter;
}

ControlEnableRecord* CStarGateEffect::GetCaps(ControlEnableRecord* rec, const PresetData* preset) {
    (void)preset;
    return WriteRayCaps(rec);
}

void CStarGateEffect::PlaceShape(ShapeRecord& shape, const NoteRecord& note) {
    shape.level = note.level * 1.4f;
    int octave = 0, pitch = 0;
    CVeltane::GetFreqToNote(shape.frequency, &octave, &pitch, 12);
    const RayFrame frame = FrameOf(octave);
    // Pitch 0 points to 90 degrees and each semitone turns the ray 30 degrees clockwise. The
    // triangle repeats every 120 degrees, so pitches four semitones apart look alike at equal
    // octave and pan.
    int k = 3 - pitch;
    if (k < 0) {
        k += 12;
    }
    // Whole degrees only: a pan of 4.5 in octave 5 gives 13.5, cut to 13.
    const double turn =
        std::trunc(std::clamp(static_cast<double>(shape.pan) * frame.turnPerDb, -1.0e6, 1.0e6));
    const double a0 = 30.0 * k - turn;
    float wR = 0.0f, hR = 0.0f, wW = 0.0f, hW = 0.0f;
    FitAspect(frame.radius, &wR, &hR, false);
    FitAspect(frame.width, &wW, &hW, false);
    for (int j = 0; j < 3; ++j) {
        const double a = NormalisedDegrees(a0 + (j == 1 ? -120.0 : j == 2 ? 120.0 : 0.0));
        const double c = TableCos(a), s = TableSin(a);
        // Outer x and y pairs fill corners 0 to 5, inner pairs 6 to 11.
        const auto o = static_cast<std::size_t>(2 * j);
        shape.corners[o] = static_cast<float>(wR * c / 600.0);
        shape.corners[o + 1] = static_cast<float>(hR * s / 600.0);
        shape.corners[o + 6] = static_cast<float>((wR - wW) * c / 600.0);
        shape.corners[o + 7] = static_cast<float>((hR - hW) * s / 600.0);
    }
}

NoteColour CStarGateEffect::ShapeColour(const NoteRecord& note) {
    // The 1.4 matches PlaceShape's level. A note level of 30 scales the colour by 1.05; negative
    // levels give black before mixing.
    const double level = std::max(static_cast<double>(note.level * 1.4f) * 0.025, 0.0);
    // The live options, also for the outgoing preset of a cross-fade.
    return MixScaledColour(note.red * level, note.green * level, note.blue * level, CurrentPresetOptions);
}

ShapeState CStarGateEffect::FadeShape(const ShapeRecord& shape, double now) {
    return AlphaFade(shape, now, *Preset, *Options, BlendFactorMode);
}

void CStarGateEffect::BuildRay(const ShapeRecord& shape, const ShapeState& state, ColourVertex* out) {
    // The alpha byte stays 255, so fading reaches these vertices only through the state's colour
    // bytes.
    const D3DCOLOR colour = OpaqueColour(state.red, state.green, state.blue);
    for (std::size_t i = 0; i < 6; ++i) {
        out[i] = {shape.corners[2 * i], shape.corners[2 * i + 1], 0.0f, colour};
    }
}
