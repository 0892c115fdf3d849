#include "engine/outputs/effect_factory.h"

#include "engine/effects/effect_globals.h"
#include "engine/effects/original_effect.h"

std::unique_ptr<CVisualEffect> MakeBuiltInEffect(int type) {
    switch (type) {
    case kEffectOriginal:
        return std::make_unique<COriginalEffect>();
    default:
        return nullptr;
    }
}

EffectMaker MakeEffect = MakeBuiltInEffect;
