// Makes the built-in effects by type, for the display outputs that fill EffectInstances.
#pragma once

#include <memory>

class CVisualEffect;

// A new effect of `type` (EffectType, the order of EffectTypeNames), or null for a type outside it.
std::unique_ptr<CVisualEffect> MakeEffectOfType(int type);
// The type whose name is exactly `name` ("SonicRadar", not "Sonic Radar"), or -1.
int EffectTypeOfName(const char* name);
