// Tables and state the effects share: the 0.1-degree sine tables, the effect instances per type,
// screen and instance, the clock of cross-fades and shape ages, the render-target format and the
// background layout of the options.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "core/thread/timer.h"
#include "platform/d3d/d3d9types.h"

class CVisualEffect;

// Entry i holds sin and cos of i x 3.14/1800 radians; entry 10 x d is the angle of d degrees. Filled
// before main runs and never written again.
inline constexpr int kSineEntries = 3601;
extern const std::array<double, kSineEntries>& SineTable;
extern const std::array<double, kSineEntries>& CosineTable;

// The effect types, in the order preset application compares their names.
enum EffectType : int {
    kEffectOriginal = 0,
    kEffectStarGate = 1,
    kEffectAmeba = 2,
    kEffectSonicRadar = 3,
    kEffectColorStove = 4,
    kEffectLaser = 5,
    kEffectCosmos = 6,
    kEffectSpread = 7,
    kEffectTypeCount = 8
};
extern const char* const EffectTypeNames[kEffectTypeCount];

// [type][screen][instance]: two instances per type and screen, so an outgoing and an incoming preset
// of one type never share one during a cross-fade. Filled and emptied by the display outputs while
// the engine is stopped or held by the render pause; a null cell means the allocation failed.
extern CVisualEffect* EffectInstances[kEffectTypeCount][2][2];

// Times preset cross-fades and the ages of live shapes.
extern CTimer TransitionTimer;

// The format of the effects' render targets, chosen by the display outputs.
extern D3DFORMAT TargetFormat;

// Off in the player. On, the effects also make the passes whose results nobody sees, as earlier
// builds did: the trail copy of "Original" and its clear before the background, depth clears (the
// caller binds a depth surface) and SonicRadar's render texture. Only the preset benchmark sets it,
// between runs, to measure both ways in one run.
extern std::atomic<bool> SurplusPasses;

// How an image background is laid out, from the options' "BGTYPE". The user-interface thread
// publishes it whenever the options change (a relaxed store); the engine thread reads it each time a
// background is loaded.
enum BackgroundLayoutType : int { kBackgroundFit = 0, kBackgroundEnlarged = 1, kBackgroundTiled = 2 };
extern std::atomic<int> BackgroundLayout;
// "ENLARGED" and "MULTY" (exact, case-sensitive); anything else, or no value, fits the image.
void PublishBackgroundLayout(const std::string* bgType);
