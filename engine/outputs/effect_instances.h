// Two instances of every effect type per screen, so that the outgoing and the incoming preset can
// draw side by side during a cross-fade even when both use the same effect. Filled and emptied by the
// display outputs inside the render pause.
#pragma once

#include <memory>

class CVisualEffect;

// The effect types in table order (also the order in which preset application compares names).
constexpr int kEffectTypeCount = 8;
extern const char* const EffectTypeNames[kEffectTypeCount];

// [type][screen][instance]; a null cell is an effect that could not be made.
extern std::unique_ptr<CVisualEffect> EffectInstances[kEffectTypeCount][2][2];

// Makes a new effect of a type, or null for a type this build does not have. Tests install their own.
using EffectMaker = std::unique_ptr<CVisualEffect> (*)(int type);
std::unique_ptr<CVisualEffect> MakeBuiltInEffect(int type);
extern EffectMaker MakeEffect;
