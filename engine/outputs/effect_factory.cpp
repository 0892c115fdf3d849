/*
 * Makes the player's built-in effects by type number and installs that maker as the default.
 */
#include "engine/outputs/effect_factory.h"

#include "engine/effects/effect_factory.h"
#include "engine/effects/visual_effect.h"

std::unique_ptr<CVisualEffect> MakeBuiltInEffect(int type) {
    return MakeEffectOfType(type);
}

EffectMaker MakeEffect = MakeBuiltInEffect;
