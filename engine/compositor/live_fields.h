// Copies of the live preset's single values, read as the panels write them (each a relaxed atomic).
#pragma once

#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

// The preset values the on-screen texts show: the whole numbers, then the decimals.
inline constexpr int PresetSettings::*kTextIntFields[] = {
    &PresetSettings::nShapeSize,       &PresetSettings::nShapeNumber,
    &PresetSettings::nSizeContrast,    &PresetSettings::nWidth,
    &PresetSettings::nHeight,          &PresetSettings::nPanningx,
    &PresetSettings::nPanningy,        &PresetSettings::nFoStartValue,
    &PresetSettings::nFoSpeed,         &PresetSettings::nShapeChangeSpeed,
    &PresetSettings::nRespSensitivity, &PresetSettings::bMixShape,
    &PresetSettings::bInvertColor,     &PresetSettings::bAlphaBlend,
    &PresetSettings::nRotateScr,       &PresetSettings::eDelayMode};
inline constexpr float PresetSettings::*kTextFloatFields[] = {
    &PresetSettings::fFoTime, &PresetSettings::fTransitionTime, &PresetSettings::fRespFreqMin,
    &PresetSettings::fRespFreqMax};

// Those values of the live preset; every other field keeps its default.
PresetData TextFields(const PresetData& live);
// The option values the on-screen texts show.
PresetOptions OptionFields(const PresetOptions& live);
