/*
 * Defines the shared tables and variables and turns the background option's text into a layout
 * number. The sine tables are built together in one object, to which both public references bind.
 * The layout is atomic because one thread stores it while another reads it.
 */
#include "engine/effects/effect_globals.h"

#include <cmath>

namespace {

struct SineTables {
    SineTables() {
        for (int i = 0; i < kSineEntries; ++i) {
            // 3.14, not pi: the outlines and the radar angles were tuned with this table.
            const double angle = i * 3.14 / 1800.0;
            // Entry 900, for 90 degrees, takes the sine of 900 x 3.14 / 1800 = 1.57 radians.
            sine[static_cast<std::size_t>(i)] = std::sin(angle);
            cosine[static_cast<std::size_t>(i)] = std::cos(angle);
        }
    }
    std::array<double, kSineEntries> sine{};
    std::array<double, kSineEntries> cosine{};
};

const SineTables& Tables() {
    // Built on the first call, so whichever reference is initialised first finds the tables
    // filled.
    static const SineTables tables;
    return tables;
}

} // namespace

const std::array<double, kSineEntries>& SineTable = Tables().sine;
const std::array<double, kSineEntries>& CosineTable = Tables().cosine;

const char* const EffectTypeNames[kEffectTypeCount] = {"Original",   "StarGate", "Ameba",  "SonicRadar",
                                                       "ColorStove", "Laser",    "Cosmos", "Spread"};

CVisualEffect* EffectInstances[kEffectTypeCount][2][2] = {};

CTimer TransitionTimer;

D3DFORMAT TargetFormat = D3DFMT_A8R8G8B8;
std::atomic<bool> SurplusPasses{false};

std::atomic<int> BackgroundLayout{kBackgroundFit};

void PublishBackgroundLayout(const std::string* bgType) {
    int layout = kBackgroundFit;
    if (bgType && *bgType == "ENLARGED") {
        layout = kBackgroundEnlarged;
    } else if (bgType && *bgType == "MULTY") {
        layout = kBackgroundTiled;
    }
    // Relaxed order is enough: the number stands alone and no other data is handed over with it.
    BackgroundLayout.store(layout, std::memory_order_relaxed);
}
