// The options block that travels beside each preset (note analysis, outlines, hue, fade-in, sound
// source), the map that keeps it per preset name, and the live blocks.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Stored bytewise in preset files: fifteen four-byte slots in this order.
struct PresetOptions {
    std::int32_t bMainTone = 0;
    std::int32_t nMainAxis = 0;
    std::int32_t nTotalShape = 0;
    std::int32_t nAxisInternal = 0;
    std::int32_t bSameFreq = 0;
    std::int32_t freqMode = 0; // 0 sound, 1 random, 2 grid
    std::int32_t color = 0;    // hue in percent of the circle
    std::int32_t colorPercent = 0;
    std::int32_t bSizeFreeze = 0;
    std::int32_t waveType = 0; // -1: image shapes, 0 wave mode "1.7", 1 wave mode "XP"
    std::int32_t bFillInside = 0;
    std::int32_t bSmoothOutline = 0;
    float fFadeInTime = 0.0f;
    std::int8_t cFadeSize = 0; // the low byte of its slot; the other three stay 0
    std::uint8_t cFadeSizeRest[3] = {};
    std::int32_t nSoundSource = 0; // 0 none, 1 file, 2 line in, 3 microphone, 4 MIDI in

    bool operator==(const PresetOptions&) const = default;
};
static_assert(sizeof(PresetOptions) == 60, "the options block is stored bytewise");

// Ordered by the names' bytes, case-sensitive.
using PresetOptionsMapType = std::map<std::string, PresetOptions>;

extern PresetOptions CurrentPresetOptions;
extern PresetOptions PreviousPresetOptions;
extern PresetOptionsMapType PresetOptionsMap;

// The block of a preset that has none of its own; the outline type follows its image-shape flag.
PresetOptions DefaultPresetOptions(int bImageShape);
// Stores a copy under the name, replacing any older block. Taken by value, so a block that lives
// in the map itself (or the live block) may be handed in. Always 1.
int PutPresetOptions(const std::string& name, PresetOptions options);
// The stored block, or the default one with the outline type of CurrentPreset.
PresetOptions GetPresetOptions(const std::string& name);
