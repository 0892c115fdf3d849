/*
 * Throws shapes outward from a ring and computes their place afresh from their age on each fade,
 * so no motion is stored between frames. PlaceShape sets level, angles and starting size,
 * AddShapes then replaces the ring angle using the current rotation from TurnRing, and FadeShape
 * evaluates the throw after the base fade. Cosmos reuses the ColorStove placement with its own
 * ring, origin and scales.
 */
#include "engine/effects/flame_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/note_analyzer.h"
#include "engine/effects/effect_caps.h"
#include "libs/veltane/veltane.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

std::uint8_t stoveGroupCounter = 0;
std::uint8_t cosmosGroupCounter = 0;

constexpr double kRadiansPerDegree = 0.017453292;
// The ColorStove ring turns by 30 degrees after every 3000 shapes; the Cosmos ring may turn after
// every tenth, by 5 degrees per decibel of stereo offset.
constexpr int kStoveShapesPerTurn = 3000;
constexpr int kCosmosShapesPerTurn = 10;

// Where a throw stands at age t for speed v, launch angle theta and ring angle phi.
struct Throw {
    double t, v, sinTheta, cosTheta, sinPhi, cosPhi;
};

// Takes t already scaled by the caller, since the two effects run at different speeds; the
// record's angles are in degrees.
Throw ThrowAt(const ShapeRecord& shape, double t, double v) {
    const double theta = shape.launchAngle * kRadiansPerDegree;
    const double phi = shape.ringAngle * kRadiansPerDegree;
    return {t, v, std::sin(theta), std::cos(theta), std::sin(phi), std::cos(phi)};
}

// The height term of the throw, weighted by the slant.
double Height(const Throw& w, int tilt) {
    return (tilt - 90) * (w.v * w.t * w.sinTheta - 4.9 * w.t * w.t) * 0.01 * 0.022222223;
}

// The ring angle of a shape: the ring's rotation less its pitch angle, within a turn.
int RingAngle(int rotation, int pitchAngle) {
    const int angle = rotation - pitchAngle;
    return angle < 0 ? angle + 360 : angle;
}

} // namespace

// One ring per class, not per effect: instances of the same type advance the same count and
// rotation.
FlameRing CColorStoveEffect::Ring;
FlameRing CCosmosEffect::Ring;

std::uint8_t& CColorStoveEffect::GroupCounter() {
    return stoveGroupCounter;
}

std::uint8_t& CCosmosEffect::GroupCounter() {
    return cosmosGroupCounter;
}

ControlEnableRecord* CColorStoveEffect::GetCaps(ControlEnableRecord* rec, const PresetData* preset) {
    (void)preset;
    return WriteCaps(rec, {kEnableMixShape, kEnableInvertColour, kEnableShapeSize, kEnableShapeNumber,
                           kEnableSizeContrast, kEnableAnimationSpeed, kEnableAnimationResponse,
                           kEnableFadeStartValue, kEnableFadeTime, kEnableAlphaBlend});
}

void CColorStoveEffect::PlaceShape(ShapeRecord& shape, const NoteRecord& note) {
    shape.level = note.level * 2.5f;
    int octave = 0, angle = 0;
    // Dividing the octave into 360 steps lets the pitch serve directly as an angle in degrees.
    CVeltane::GetFreqToNote(shape.frequency, &octave, &angle, 360);
    shape.pitchAngle = angle;
    // Provisional: AddShapes overwrites it once the ring's rotation is known.
    shape.ringAngle = angle;
    shape.launchAngle = LaunchAngle;
    shape.x = 0.0f;
    shape.y = -0.5f;
    shape.z = 0.0f;
    if (Options->bSizeFreeze == 1) {
        shape.size = static_cast<float>(Preset->nShapeSize) * 0.01f;
        return;
    }
    shape.size = shape.level * 0.5f * 0.012592593f * static_cast<float>(Preset->nShapeSize) * 0.01f;
    if (SpectrumPoints == 4096) {
        shape.size *= 1.7f;
    }
}

// The shared placement runs first for level, angles and origin; height and size are then replaced.
// A note level of 40 counts as 40 x 1.5 = 60 here, against 40 x 2.5 x 0.5 = 50 in ColorStove.
void CCosmosEffect::PlaceShape(ShapeRecord& shape, const NoteRecord& note) {
    CColorStoveEffect::PlaceShape(shape, note);
    shape.y = 0.0f;
    if (Options->bSizeFreeze == 1) {
        shape.size = static_cast<float>(Preset->nShapeSize) * 0.012f;
        return;
    }
    // The note's own level, not the record's.
    shape.size = note.level * 1.5f * 0.012592593f * static_cast<float>(Preset->nShapeSize) * 0.01f;
    // Needed again because the size was assigned anew, which dropped the factor applied by the
    // shared placement.
    if (SpectrumPoints == 4096) {
        shape.size *= 1.7f;
    }
}

int CColorStoveEffect::TurnRing(const ShapeRecord& shape) {
    (void)shape;
    // Tested before counting, so from a count of 0 the first 3000 shapes keep the old rotation and
    // the next one gets the new.
    if (Ring.count == kStoveShapesPerTurn) {
        Ring.count = 0;
        Ring.rotation = static_cast<std::uint16_t>(Ring.rotation + 30);
    }
    ++Ring.count;
    return Ring.rotation;
}

int CCosmosEffect::TurnRing(const ShapeRecord& shape) {
    if (Ring.count == kCosmosShapesPerTurn) {
        Ring.count = 0;
        if (Ring.rotation <= 360) {
            // Against the side the sound comes from; a turn below 0 restarts the ring at 0, as one
            // beyond 360 does.
            const double step = std::trunc(std::clamp(shape.pan * -5.0, -1.0e6, 1.0e6));
            // At rotation 350 an offset of 2 gives 350 - 10 = 340; an offset of 0.15 gives -0.75,
            // truncated to no turn. The clamp above keeps the conversion to int in range, and the
            // limits below keep the sum within 16 bits.
            const int next = Ring.rotation + static_cast<int>(step);
            Ring.rotation = static_cast<std::uint16_t>(next < 0 ? 0 : std::min(next, 65535));
        } else {
            Ring.rotation = 0;
        }
    }
    ++Ring.count;
    return Ring.rotation;
}

bool CColorStoveEffect::AddShapes(ShapeRecord* records, int count) {
    for (int i = 0; i < count; ++i) {
        // Rotation 30 and pitch angle 90 give -60, stored as 300. This must precede the base call,
        // which receives the finished records.
        records[i].ringAngle = RingAngle(TurnRing(records[i]), records[i].pitchAngle);
    }
    return CShapeEffect::AddShapes(records, count);
}

ShapeState CColorStoveEffect::FadeShape(const ShapeRecord& shape, double now) {
    // The base fade goes first: it can end the shape by age, and what it sets besides position and
    // size is kept.
    ShapeState state = CShapeEffect::FadeShape(shape, now);
    if (state.expired) {
        return state;
    }
    const double level = shape.level;
    const double age = now - shape.birth;
    const Throw w = ThrowAt(shape, level * 0.044444446 * age * 0.004, level * 0.6666667);
    // The limit is 1.5 / 9.8 of the upward speed, three quarters of the time Height takes to
    // return to 0. Level scales both sides, so for levels above 0 it cancels out: launched at 90
    // degrees, a shape ends after about 574 ms however loud it is.
    if (w.v * w.sinTheta * 0.1530612244897959 < w.t) {
        state.expired = true; // landed
        return state;
    }
    // Depth along the ring's axis; it feeds both the vertical position and the size below.
    const double d = w.v * w.t * w.cosTheta * w.sinPhi * 0.01 * 0.6666667 + shape.z;
    state.x = static_cast<float>((w.v * w.t * w.cosTheta * w.cosPhi * 0.01 + w.cosPhi) * 0.6666666666666666 +
                                 shape.x);
    // Tilt blends two views. At 90 the height term is 0 and depth and ring count fully; at 180
    // those two vanish and only the height remains.
    state.y = static_cast<float>(
        ((180 - Tilt) * d * 0.011111111 + Height(w, Tilt) + (180 - Tilt) * 0.011111111 * w.sinPhi) *
            0.6666666666666666 +
        shape.y - 0.15);
    state.z = 0.0f;
    // Depth shrinks the shape: with shape size 50, level 90 and a starting size of 0.5, depth 0
    // gives (0.6 + 0.5) x 0.25 = 0.275 and depth 1 gives 0.2125.
    state.size =
        static_cast<float>(Preset->nShapeSize * 0.02 * (level * 0.006666667 + shape.size - d * 0.25) * 0.25);
    return state;
}

ShapeState CCosmosEffect::FadeShape(const ShapeRecord& shape, double now) {
    ShapeState state = CShapeEffect::FadeShape(shape, now);
    if (state.expired) {
        return state;
    }
    const double level = shape.level;
    const double age = now - shape.birth;
    const Throw w = ThrowAt(shape, level * 0.005 * age * 0.004, level * 0.5);
    // Level cancels out here too, but time runs far slower: at a launch angle of 90 degrees the
    // limit is reached after about 16.7 seconds, unless the base fade ends the shape sooner.
    if (w.v * w.sinTheta * 0.6666666666666666 < w.t) {
        state.expired = true; // across the ring and out
        return state;
    }
    // The doubling is already part of the depth, so the size below shrinks by the doubled value.
    const double d = 2.0 * (w.sinPhi * w.v * w.t * w.cosTheta * 0.01 + shape.z);
    state.x = static_cast<float>(
        2.0 * (w.cosPhi * 0.06666666666666667 + w.v * w.t * w.cosTheta * w.cosPhi * 0.01 + shape.x));
    state.y = static_cast<float>(((180 - Tilt) * d * 0.011111111 + Height(w, Tilt) +
                                  (180 - Tilt) * 0.011111111 * w.sinPhi * 0.06666666666666667) *
                                     1.3333333333333333 +
                                 shape.y);
    state.z = 0.0f;
    state.size =
        static_cast<float>(Preset->nShapeSize * 0.02 * (level * 0.0055555557 + shape.size - d * 0.25) * 0.25);
    return state;
}
