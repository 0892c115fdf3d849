/*
 * Turns a shape's age into an opacity and applies it to a copy of the shape's geometry. AlphaFade
 * subtracts the birth stamp from the clock, PhaseAt sorts that age into rising, falling or
 * expired, and FadeColour gets the resulting share.
 */
#include "engine/effects/alpha_fade.h"

#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

LifePhase PhaseAt(double age, float fadeInSeconds, float fadeOutSeconds) {
    const double fadeIn = static_cast<double>(fadeInSeconds) * 1000.0;
    const double fadeOut = static_cast<double>(fadeOutSeconds) * 1000.0;
    LifePhase phase;
    // With 0.5 s in and 1 s out, age 250 gives 250 / 500 = 0.5 while rising and age 1000 gives 1 -
    // 500 / 1000 = 0.5 while falling.
    if (age > fadeIn + fadeOut) {
        phase.expired = true;
        phase.a = 0.0;
    } else if (age > fadeIn) {
        // Only reached with a fade-out above 0: otherwise the shape has already expired.
        phase.fadingOut = true;
        phase.a = fadeOut != 0.0 ? 1.0 - (age - fadeIn) / fadeOut : 0.0;
    } else {
        phase.a = fadeIn != 0.0 ? age / fadeIn : 1.0;
    }
    return phase;
}

ShapeState AlphaFade(const ShapeRecord& shape, double now, const PresetData& preset,
                     const PresetOptions& options, std::uint8_t blendFactorMode) {
    ShapeState state;
    const LifePhase phase = PhaseAt(now - shape.birth, options.fFadeInTime, preset.fFoTime);
    if (phase.expired) {
        // Position, size and colour are not filled in on this path, so the flag has to be tested
        // first.
        state.expired = true;
        return state;
    }
    state.x = shape.x;
    state.y = shape.y;
    state.z = shape.z;
    state.size = shape.size;
    FadeColour(state, shape, static_cast<float>(phase.a), preset.bAlphaBlend, blendFactorMode);
    return state;
}
