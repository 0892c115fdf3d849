/*
 * Answers questions about an effect from one constant table, indexed by the type that
 * EffectTypeOfName finds for the name. Names that match no type share a fallback record, so
 * callers get an answer without handling an error. The returned references point to static data
 * and stay valid while the program runs.
 */
#include "engine/effects/effect_traits.h"

#include <array>

#include "engine/effects/built_in_effects.h"
#include "engine/effects/effect_globals.h"

namespace {

// The type is stored beside the traits only so that the order of the table can be checked; lookups
// go by position.
struct TraitsEntry {
    EffectType type;
    EffectTraits traits;
};

// Each record names all its flags, so a trait that differs is visible in place. Original and
// Spread alone have a sized area and response handles; StarGate and Laser alone draw no outlines.
constexpr std::array<TraitsEntry, kEffectTypeCount> kTraits = {{
    {.type = kEffectOriginal,
     .traits = {.responseHandles = true,
                .sizedArea = true,
                .zoomFlow = true,
                .scaleOut = false,
                .shapePositions = false,
                .sizeFreeze = true,
                .outlines = true,
                .leavesShapeList = false}},
    {.type = kEffectStarGate,
     .traits = {.responseHandles = false,
                .sizedArea = false,
                .zoomFlow = false,
                .scaleOut = false,
                .shapePositions = false,
                .sizeFreeze = false,
                .outlines = false,
                .leavesShapeList = false}},
    {.type = kEffectAmeba,
     .traits = {.responseHandles = false,
                .sizedArea = false,
                .zoomFlow = false,
                .scaleOut = false,
                .shapePositions = false,
                .sizeFreeze = true,
                .outlines = true,
                .leavesShapeList = false}},
    {.type = kEffectSonicRadar,
     .traits = {.responseHandles = false,
                .sizedArea = false,
                .zoomFlow = false,
                .scaleOut = false,
                .shapePositions = false,
                .sizeFreeze = false,
                .outlines = true,
                .leavesShapeList = true}},
    {.type = kEffectColorStove,
     .traits = {.responseHandles = false,
                .sizedArea = false,
                .zoomFlow = false,
                .scaleOut = false,
                .shapePositions = false,
                .sizeFreeze = true,
                .outlines = true,
                .leavesShapeList = false}},
    {.type = kEffectLaser,
     .traits = {.responseHandles = false,
                .sizedArea = false,
                .zoomFlow = false,
                .scaleOut = false,
                .shapePositions = false,
                .sizeFreeze = false,
                .outlines = false,
                .leavesShapeList = true}},
    {.type = kEffectCosmos,
     .traits = {.responseHandles = false,
                .sizedArea = false,
                .zoomFlow = false,
                .scaleOut = false,
                .shapePositions = false,
                .sizeFreeze = true,
                .outlines = true,
                .leavesShapeList = false}},
    {.type = kEffectSpread,
     .traits = {.responseHandles = true,
                .sizedArea = true,
                .zoomFlow = false,
                .scaleOut = true,
                .shapePositions = true,
                .sizeFreeze = true,
                .outlines = true,
                .leavesShapeList = false}},
}};

// Lookup uses the type as index without comparing the stored one, so a misplaced record would
// silently give one effect the traits of another. Evaluated at compile time, this turns such a
// mistake into a build error.
constexpr bool InTypeOrder() {
    for (std::size_t i = 0; i < kTraits.size(); ++i) {
        if (static_cast<std::size_t>(kTraits[i].type) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InTypeOrder(), "one traits record per effect type, in type order");

// Holds the same values as the Ameba, ColorStove and Cosmos records.
constexpr EffectTraits kUnknownEffect = {.responseHandles = false,
                                         .sizedArea = false,
                                         .zoomFlow = false,
                                         .scaleOut = false,
                                         .shapePositions = false,
                                         .sizeFreeze = true,
                                         .outlines = true,
                                         .leavesShapeList = false};

} // namespace

const EffectTraits& EffectTraitsOf(const std::string& effectName) {
    const int type = EffectTypeOfName(effectName.c_str());
    // "Cosmos" gives type 6 and its own record. "Sonic Radar", with a space, matches nothing and
    // gets the fallback: size freeze applies and the shape list stays, the opposite of what
    // "SonicRadar" gets.
    return type < 0 ? kUnknownEffect : kTraits[static_cast<std::size_t>(type)].traits;
}
