// How the display outputs make the effect instances of a screen: one maker for every effect type,
// which the player's build knows and tests replace.
#pragma once

#include <memory>

class CVisualEffect;

// A new effect of a type (in instance-table order), or null for a type this build does not have.
using EffectMaker = std::unique_ptr<CVisualEffect> (*)(int type);
std::unique_ptr<CVisualEffect> MakeBuiltInEffect(int type);
extern EffectMaker MakeEffect;
