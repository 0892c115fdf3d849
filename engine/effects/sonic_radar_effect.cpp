/*
 * Gives a note a fixed seat on a disc: the constructor tabulates the ring positions once, and
 * PlaceShape looks them up by octave and spoke. KeepsShape guards those tables inside PlaceShape
 * and is also the base class's test for dropping a note. The spoke stored at placement later picks
 * the image in ShapeTexture, while FadeShape leaves ageing to AlphaFade. Preset must be set before
 * shapes are placed, and Options too before they fade.
 */
#include "engine/effects/sonic_radar_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/note_analyzer.h"
#include "engine/effects/alpha_fade.h"
#include "engine/effects/effect_caps.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/effect_host.h"
#include "libs/veltane/veltane.h"
#include "platform/base/debug.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

std::uint8_t radarGroupCounter = 0;

constexpr int kSpokes = 24;
// These are octave numbers, so the innermost ring has the larger one. kInnermostRing is also the
// last row of the tables below and of RingX and RingY, which must grow with it.
constexpr int kInnermostRing = 10;
constexpr int kOutermostRing = 3;
// Ring radii in thousandths by octave, and the shape size by octave.
constexpr std::array<int, 11> kRingRadius = {0, 0, 0, 800, 700, 600, 420, 320, 225, 160, 105};
constexpr std::array<int, 11> kOctaveSize = {0, 0, 0, 40, 40, 30, 25, 15, 10, 8, 6};
constexpr UINT kRadarTextureSize = 512;

} // namespace

CSonicRadarEffect::CSonicRadarEffect() {
    for (int row = 0; row <= kInnermostRing; ++row) {
        const double radius = kRingRadius[static_cast<std::size_t>(row)] * 0.001;
        for (int k = 0; k < kSpokes; ++k) {
            // Spokes stand 15 degrees apart, counter-clockwise from the positive x axis: k = 6
            // gives 90 degrees, the positive y axis.
            const double angle = k * 15.0 * 0.017453292;
            RingX[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] =
                static_cast<float>(radius * std::cos(angle));
            RingY[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] =
                static_cast<float>(radius * std::sin(angle));
        }
    }
}

CSonicRadarEffect::~CSonicRadarEffect() = default;

std::uint8_t& CSonicRadarEffect::GroupCounter() {
    return radarGroupCounter;
}

ControlEnableRecord* CSonicRadarEffect::GetCaps(ControlEnableRecord* rec, const PresetData* preset) {
    (void)preset;
    return WriteCaps(rec, {kEnableInvertColour, kEnableShapeSize, kEnableShapeNumber, kEnableSizeContrast, 6,
                           kEnableFadeTime, 26, 27, kEnableAlphaBlend});
}

bool CSonicRadarEffect::CreateResources(IDirect3DDevice9* device) {
    if (!CShapeEffect::CreateResources(device)) {
        return false;
    }
    // Nothing draws into the radar texture or reads it: it is made only for the benchmark's
    // earlier passes.
    if (!SurplusPasses.load(std::memory_order_relaxed)) {
        return true;
    }
    if (!RadarTexture.Create(device, kRadarTextureSize, kRadarTextureSize, 1, D3DUSAGE_RENDERTARGET,
                             TargetFormat, D3DPOOL_DEFAULT)) {
        plat::DebugOut("effects: SonicRadar: no render texture\n");
        return false;
    }
    return true;
}

void CSonicRadarEffect::ReleaseResources() {
    CShapeEffect::ReleaseResources();
    // A default-pool texture must be gone before the device can be reset, so this does not depend
    // on the current value of SurplusPasses.
    RadarTexture.ReleaseWrapped();
}

void CSonicRadarEffect::PlaceShape(ShapeRecord& shape, const NoteRecord& note) {
    shape.level = note.level;
    int octave = 0, pitch = 0;
    CVeltane::GetFreqToNote(shape.frequency, &octave, &pitch, kSpokes);
    shape.octave = octave;
    // Must come before the lookups: the octave indexes arrays of 11 rows, and one outside 0 to 10
    // would read past them.
    if (!KeepsShape(shape)) {
        return;
    }
    // Pitch 0 lies on the positive y axis and rising pitch runs clockwise: pitch 6 gives spoke 0,
    // pitch 7 gives -1, which wraps to 23.
    int spoke = 6 - std::clamp(pitch, 0, kSpokes - 1);
    if (spoke < 0) {
        spoke += kSpokes;
    }
    shape.spoke = spoke;
    const auto row = static_cast<std::size_t>(octave);
    shape.x = RingX[row][static_cast<std::size_t>(spoke)];
    shape.y = RingY[row][static_cast<std::size_t>(spoke)];
    shape.z = 0.0f;
    float size = 0.0f;
    // A level of 2 or less leaves the size at 0. Level 30 in octave 5 gives 0.3 x 30 x 0.0148 =
    // 0.133, which an nShapeSize of 50 leaves unchanged.
    if (shape.level > 2.0f) {
        size = static_cast<float>(kOctaveSize[row]) * 0.01f * shape.level * 0.014814815f;
    }
    size *= static_cast<float>(Preset->nShapeSize) * 0.02f;
    if (SpectrumPoints == 4096) {
        size *= 1.7f;
    }
    shape.size = size;
}

bool CSonicRadarEffect::KeepsShape(const ShapeRecord& shape) const {
    return shape.octave >= kOutermostRing && shape.octave <= kInnermostRing;
}

YDXTexture* CSonicRadarEffect::ShapeTexture(ShapeRecord& shape) {
    // The image follows the spoke rather than the texture group; the clamp keeps the index within
    // the 24 spokes.
    const auto spoke = static_cast<std::size_t>(std::clamp(shape.spoke, 0, kSpokes - 1));
    return EffectHost().GetTexture(Preset->aStrShape[spoke], Screen);
}

ShapeState CSonicRadarEffect::FadeShape(const ShapeRecord& shape, double now) {
    return AlphaFade(shape, now, *Preset, *Options, BlendFactorMode);
}
