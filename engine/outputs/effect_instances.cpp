/*
 * Holds the effect names and the instance table, whose cells start null, with a default maker that
 * makes nothing.
 */
#include "engine/outputs/effect_instances.h"

#include "engine/effects/visual_effect.h"

// A name's position here is its type number.
const char* const EffectTypeNames[kEffectTypeCount] = {"Original",   "StarGate", "Ameba",  "SonicRadar",
                                                       "ColorStove", "Laser",    "Cosmos", "Spread"};

std::unique_ptr<CVisualEffect> EffectInstances[kEffectTypeCount][2][2];

std::unique_ptr<CVisualEffect> MakeBuiltInEffect(int type) {
    (void)type;
    return nullptr;
}

EffectMaker MakeEffect = MakeBuiltInEffect;
