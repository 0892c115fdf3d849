/*
 * Places new shapes in one of three modes and then scales and fades them over their lives.
 * PlaceShape works from the pan, frequency and bin already in the record, and may look through the
 * base's live list to reuse the position of a similar sound. FadeShape leaves the stored record
 * alone and works out size and opacity afresh from its age, so a shape's placement stays fixed
 * once it is live.
 */
#include "engine/effects/spread_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/note_analyzer.h"
#include "engine/effects/alpha_fade.h"
#include "engine/effects/effect_caps.h"
#include "engine/effects/effect_globals.h"
#include "platform/base/crt_rand.h"
#include "platform/base/debug.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

// Shared by every instance of the effect; the base class advances it through the reference
// GroupCounter returns.
std::uint8_t spreadGroupCounter = 0;

constexpr int kSpreadBatchQuads = 500;
constexpr UINT kSpreadTextureSize = 512;
constexpr UINT kSpreadTextureLevels = 5;

// -1..1 from a fresh draw of the C runtime's sequence, in 257 steps.
float RandomCoordinate() {
    // The remainder runs from 0 to 256, so 0 gives -1, 128 gives 0 and 256 gives exactly 1.
    return static_cast<float>(plat::CrtRand() % 257) * 0.0078125f - 1.0f;
}

} // namespace

CSpreadEffect::CSpreadEffect() : CShapeEffect(kSpreadBatchQuads) {}

CSpreadEffect::~CSpreadEffect() = default;

std::uint8_t& CSpreadEffect::GroupCounter() {
    return spreadGroupCounter;
}

ControlEnableRecord* CSpreadEffect::GetCaps(ControlEnableRecord* rec, const PresetData* preset) {
    (void)preset;
    return WriteCaps(rec, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 25, 26, 27, kEnableAlphaBlend});
}

bool CSpreadEffect::CreateResources(IDirect3DDevice9* device) {
    if (!CShapeEffect::CreateResources(device)) {
        return false;
    }
    // Nothing draws into the spread texture or reads it: it is made only for the benchmark's earlier
    // passes.
    if (!SurplusPasses.load(std::memory_order_relaxed)) {
        return true;
    }
    if (!SpreadTexture.Create(device, kSpreadTextureSize, kSpreadTextureSize, kSpreadTextureLevels,
                              D3DUSAGE_RENDERTARGET, TargetFormat, D3DPOOL_DEFAULT)) {
        plat::DebugOut("effects: Spread: no render texture\n");
        return false;
    }
    return true;
}

void CSpreadEffect::ReleaseResources() {
    CShapeEffect::ReleaseResources();
    SpreadTexture.ReleaseWrapped();
}

float CSpreadEffect::GridCoordinate(float v, int setting) {
    float step = static_cast<float>(setting) * 0.021f;
    // A setting of 0 or less would divide by zero below; the tiny step makes the grid practically
    // continuous instead.
    if (!(step > 0.0f)) {
        step = 0.0001f;
    }
    const float magnitude = std::fabs(v);
    // The cell whose centre n x step lies within half a step of |v|: start from the rounded ratio
    // and settle the float edge by the same comparison the cells are defined with.
    int n = static_cast<int>(std::floor(magnitude / step + 0.5f));
    n = std::max(n, 0);
    while (n > 0 && magnitude < static_cast<float>(n) * step - step / 2.0f) {
        --n;
    }
    while (!(magnitude < static_cast<float>(n) * step + step / 2.0f)) {
        ++n;
    }
    // With setting 10 the step is 0.21, so v = 0.5 lands on cell 2 and returns 0.42, and -0.5
    // returns -0.42. Results can pass 1: setting 50 turns v = 1 into 1.05. From setting 96 up,
    // half a step exceeds 1 and every v in -1..1 returns 0.
    const float x = static_cast<float>(n) * step;
    return v < 0.0f ? -x : x;
}

void CSpreadEffect::PlaceShape(ShapeRecord& shape, const NoteRecord& note) {
    shape.level = note.level * 1.7f;
    // A frozen size ignores both the level and the spectrum length: nShapeSize 50 gives 0.6.
    // Otherwise a note level of 30 becomes 51 and gives about 0.225, or 0.382 with 4096 spectrum
    // points.
    if (Options->bSizeFreeze == 1) {
        shape.size = static_cast<float>(Preset->nShapeSize) * 0.012f;
    } else {
        shape.size = shape.level * 0.7f * 0.012592593f * static_cast<float>(Preset->nShapeSize) * 0.01f;
        if (SpectrumPoints == 4096) {
            shape.size *= 1.7f;
        }
    }
    shape.z = 0.0f;
    // Only the panels' three modes exist; a value from an edited file takes the nearest.
    const int mode = std::clamp(Options->freqMode, static_cast<std::int32_t>(kPlaceBySound),
                                static_cast<std::int32_t>(kPlaceOnGrid));
    const float width = static_cast<float>(Preset->nWidth);
    const float height = static_cast<float>(Preset->nHeight);
    // A pan of 15 at nWidth 100 gives x = 1. This mode returns early, so bSameFreq has no effect
    // on it.
    if (mode == kPlaceBySound) {
        shape.x = shape.pan * 0.06666667f * width * 0.01f;
        shape.y = -LogFrequencyAxis(shape.frequency) * height * 0.02f;
        return;
    }
    if (mode == kPlaceAtRandom) {
        // Drawn in separate statements so that x takes the first number of the sequence and y the
        // second. A width or height of 50 keeps the full -1..1 range, and 100 doubles it.
        const float rx = RandomCoordinate();
        const float ry = RandomCoordinate();
        shape.x = rx * width * 0.02f;
        shape.y = ry * height * 0.02f;
    } else {
        // Here nWidth and nHeight set the cell size, not the extent of the spread.
        shape.x = GridCoordinate(RandomCoordinate(), Preset->nWidth);
        shape.y = GridCoordinate(RandomCoordinate(), Preset->nHeight);
    }
    if (Options->bSameFreq == 1) {
        // Finds the first live shape, the oldest, whose bin is at most one away: bin 40 matches 39
        // to 41. Only the position is taken over. Shapes built in the same frame are not in Live
        // yet, so they cannot match each other.
        const auto same = std::find_if(Live.begin(), Live.end(), [&](const ShapeRecord& live) {
            return live.bin - 1 <= shape.bin && shape.bin <= live.bin + 1;
        });
        if (same != Live.end()) {
            shape.x = same->x;
            shape.y = same->y;
        }
    }
}

ShapeState CSpreadEffect::FadeShape(const ShapeRecord& shape, double now) {
    ShapeState state;
    const LifePhase phase = PhaseAt(now - shape.birth, Options->fFadeInTime, Preset->fFoTime);
    if (phase.expired) {
        state.expired = true;
        return state;
    }
    const double k = Options->cFadeSize;
    const double a = phase.a;
    double size = shape.size;
    // The phase value a climbs to 1 during the fade-in and falls back to 0 afterwards, so 2 - a
    // carries the scaling on without a jump. With cFadeSize 25 the factor goes from 1 to 1.5 at
    // the turn and 2 at the end.
    if (phase.fadingOut) {
        size = shape.size * (1.0 + (2.0 - a) * k * 0.02);
    } else if (Options->fFadeInTime != 0.0f) {
        size = shape.size * (1.0 + a * k * 0.02);
    }
    state.x = shape.x;
    state.y = shape.y;
    state.z = shape.z;
    // A cFadeSize below -25 would take the factor under zero before the end, so the size stops at
    // 0.
    state.size = static_cast<float>(std::max(size, 0.0));
    // At a = 1 this is nFoStartValue, at a = 0 nFoEndValue: with 80 and 20, a = 0.5 gives 0.5.
    const auto alpha = static_cast<float>(
        (Preset->nFoStartValue + (1.0 - a) * (Preset->nFoEndValue - Preset->nFoStartValue)) * 0.01);
    FadeColour(state, shape, alpha, Preset->bAlphaBlend, BlendFactorMode);
    return state;
}
