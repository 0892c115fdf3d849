// The fade of the effects whose opacity is the plain phase of a shape's life: rising from 0 to 1
// over the options' fade-in, falling back to 0 over the preset's fade-out.
#pragma once

#include <cstdint>

#include "engine/effects/shape_effect.h"

struct LifePhase {
    bool expired = false;
    bool fadingOut = false;
    // 0..1: the share of the fade-in done, or of the fade-out still to go.
    double a = 1.0;
};

// The phase at `age` milliseconds for fade times in seconds. A fade time of 0 passes at once: a
// shape with both at 0 lives only while its age is 0.
LifePhase PhaseAt(double age, float fadeInSeconds, float fadeOutSeconds);

// The shape at `now` with the plain phase as its alpha; position and size are its own.
ShapeState AlphaFade(const ShapeRecord& shape, double now, const PresetData& preset,
                     const PresetOptions& options, std::uint8_t blendFactorMode);
