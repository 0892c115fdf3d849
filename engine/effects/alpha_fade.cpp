#include "engine/effects/alpha_fade.h"

#include <algorithm>
#include <cmath>

#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

std::uint8_t ScaledByte(std::uint8_t channel, float alpha) {
    const float v = static_cast<float>(channel) * alpha;
    return static_cast<std::uint8_t>(static_cast<int>(std::isfinite(v) ? std::clamp(v, 0.0f, 255.0f) : 0.0f));
}

} // namespace

LifePhase PhaseAt(double age, float fadeInSeconds, float fadeOutSeconds) {
    const double fadeIn = static_cast<double>(fadeInSeconds) * 1000.0;
    const double fadeOut = static_cast<double>(fadeOutSeconds) * 1000.0;
    LifePhase phase;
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

void FadeColour(ShapeState& state, const ShapeRecord& shape, float alpha, int alphaBlend,
                std::uint8_t blendFactorMode) {
    if (alphaBlend == 0 && blendFactorMode == 1) {
        state.red = shape.red;
        state.green = shape.green;
        state.blue = shape.blue;
    } else {
        state.red = ScaledByte(shape.red, alpha);
        state.green = ScaledByte(shape.green, alpha);
        state.blue = ScaledByte(shape.blue, alpha);
    }
    state.blend = alpha;
}

ShapeState AlphaFade(const ShapeRecord& shape, double now, const PresetData& preset,
                     const PresetOptions& options, std::uint8_t blendFactorMode) {
    ShapeState state;
    const LifePhase phase = PhaseAt(now - shape.birth, options.fFadeInTime, preset.fFoTime);
    if (phase.expired) {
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
