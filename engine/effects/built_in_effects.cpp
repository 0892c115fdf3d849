/*
 * Creates effects from a compile-time table and finds a type by its name. The type number is the
 * index into both the maker table and EffectTypeNames, so a result of EffectTypeOfName can go
 * straight to MakeEffectOfType, where -1 yields null.
 */
#include "engine/effects/built_in_effects.h"

#include <array>
#include <cstring>

#include "engine/effects/ameba_effect.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/flame_effects.h"
#include "engine/effects/laser_effect.h"
#include "engine/effects/original_effect.h"
#include "engine/effects/sonic_radar_effect.h"
#include "engine/effects/spread_effect.h"
#include "engine/effects/star_gate_effect.h"

namespace {

// Gives every effect class a maker of the same signature, so the table can hold plain function
// pointers.
template <class Effect>
std::unique_ptr<CVisualEffect> Make() {
    return std::make_unique<Effect>();
}

struct EffectMakerEntry {
    EffectType type;
    std::unique_ptr<CVisualEffect> (*make)();
};

constexpr std::array<EffectMakerEntry, kEffectTypeCount> kMakers = {{
    {.type = kEffectOriginal, .make = Make<COriginalEffect>},
    {.type = kEffectStarGate, .make = Make<CStarGateEffect>},
    {.type = kEffectAmeba, .make = Make<CAmebaEffect>},
    {.type = kEffectSonicRadar, .make = Make<CSonicRadarEffect>},
    {.type = kEffectColorStove, .make = Make<CColorStoveEffect>},
    {.type = kEffectLaser, .make = Make<CLaserEffect>},
    {.type = kEffectCosmos, .make = Make<CCosmosEffect>},
    {.type = kEffectSpread, .make = Make<CSpreadEffect>},
}};

// Runs at compile time: with Laser and Cosmos swapped, entry 5 would hold type 6 and the build
// would stop.
constexpr bool InTypeOrder() {
    for (std::size_t i = 0; i < kMakers.size(); ++i) {
        if (static_cast<std::size_t>(kMakers[i].type) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InTypeOrder(), "one maker per effect type, in type order");

} // namespace

std::unique_ptr<CVisualEffect> MakeEffectOfType(int type) {
    // Checked while still signed; -1 cast to size_t would become a huge index.
    if (type < 0 || type >= kEffectTypeCount) {
        return nullptr;
    }
    return kMakers[static_cast<std::size_t>(type)].make();
}

int EffectTypeOfName(const char* name) {
    // strcmp must not be given null.
    if (!name) {
        return -1;
    }
    for (int type = 0; type < kEffectTypeCount; ++type) {
        if (std::strcmp(EffectTypeNames[type], name) == 0) {
            return type;
        }
    }
    return -1;
}
