/*
 * Makes effects by type number through MakeEffectOfType and installs that maker as the default.
 */
#include "engine/outputs/effect_maker.h"

#include "engine/effects/built_in_effects.h"
#include "engine/effects/visual_effect.h"

std::unique_ptr<CVisualEffect> MakeBuiltInEffect(int type) {
    return MakeEffectOfType(type);
}

EffectMaker MakeEffect = MakeBuiltInEffect;
