/*
 * Builds a table of fixed grid positions once per effect, then gives a new shape the cell its
 * frequency falls in. PlaceShape turns the frequency into octave and pitch, forces both into the
 * filled rows, and derives the size from level, octave and preset. Cells below row 3 stay at 0, so
 * the clamping has to come before the lookup.
 */
#include "engine/effects/ameba_effect.h"

#include <algorithm>

#include "engine/analysis/note_analyzer.h"
#include "engine/effects/effect_caps.h"
#include "libs/veltane/veltane.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

// Held at file level, so all Ameba effects count with the same variable.
std::uint8_t amebaGroupCounter = 0;

constexpr int kLowestRow = 3;
constexpr int kHighestRow = 9;
// Larger shapes for low octaves, by octave 0..9.
constexpr std::array<int, 10> kOctaveSize = {0, 0, 120, 115, 110, 105, 100, 95, 90, 90};

} // namespace

CAmebaEffect::CAmebaEffect() {
    for (int octave = kHighestRow; octave >= kLowestRow; --octave) {
        const float start = octave % 2 == 1 ? -0.6f : -0.77f;
        for (int p = 0; p < 12; ++p) {
            const auto i = static_cast<std::size_t>(octave * 12 + p);
            // Row 9 lies at 0.8 and row 3 at 0.8 - 0.25 x 6 = -0.7.
            GridY[i] = 0.8f - 0.25f * static_cast<float>(kHighestRow - octave);
            GridX[i] = start + 0.14f * static_cast<float>(p);
        }
    }
}

std::uint8_t& CAmebaEffect::GroupCounter() {
    return amebaGroupCounter;
}

ControlEnableRecord* CAmebaEffect::GetCaps(ControlEnableRecord* rec, const PresetData* preset) {
    (void)preset;
    return WriteCaps(rec, {kEnableInvertColour, kEnableShapeSize, kEnableShapeNumber, kEnableSizeContrast,
                           kEnableFadeStartValue, kEnableFadeTime, kEnableAlphaBlend});
}

void CAmebaEffect::PlaceShape(ShapeRecord& shape, const NoteRecord& note) {
    shape.level = note.level * 2.5f;
    int octave = 0, pitch = 0;
    CVeltane::GetFreqToNote(shape.frequency, &octave, &pitch, 12);
    if (pitch < 0) {
        pitch += 12;
    }
    // Notes outside the rows are drawn in the nearest one; none is dropped.
    octave = std::clamp(octave, kLowestRow, kHighestRow);
    pitch = std::clamp(pitch, 0, 11);
    const auto i = static_cast<std::size_t>(octave * 12 + pitch);
    shape.x = GridX[i];
    shape.y = GridY[i];
    // A frozen size ignores loudness and octave: shape size 50 gives 0.7 for every note.
    if (Options->bSizeFreeze == 1) {
        shape.size = static_cast<float>(Preset->nShapeSize) * 0.014f;
        return;
    }
    // At level 90 and shape size 50 the last two factors are 1, leaving the octave entry / 300:
    // 115 / 300 = 0.383 in octave 3, 90 / 300 = 0.3 in octave 9.
    shape.size = static_cast<float>(kOctaveSize[static_cast<std::size_t>(octave)]) * 0.0033333334f *
                 static_cast<float>(Preset->nShapeSize) * 0.02f * shape.level * 0.011111111f;
    if (SpectrumPoints == 4096) {
        shape.size *= 1.7f;
    }
}
