// The preset record: the keyed part of a preset (what the settings text and the preset files carry),
// the whole in-memory preset with its run-time members, and the four live records the panels write
// and the engine reads every frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Every list of a preset has this many slots; counts stay within it.
constexpr int kPresetListSlots = 128;

using PresetNameList = std::array<std::string, kPresetListSlots>;

// Motion modes (eDelayMode) and flow directions (eFoFlow); 0 is none for both.
enum PresetDelayMode : int {
    kDelayNone = 0,
    kDelayStay = 1,
    kDelayZoomIn = 2,
    kDelayZoomOut = 3,
    kDelayFlow = 4
};
enum PresetFlow : int { kFlowNone = 0, kFlowLeft = 1, kFlowUp = 2, kFlowRight = 3, kFlowDown = 4 };

// The keyed part. Copies carry every slot of every list, stale ones above the counts included.
struct PresetSettings {
    int bUserPreset = 0;
    std::string presetFileName;
    int nPanningx = 0;
    int nPanningy = 0;
    float fRespFreqMax = 0.0f;
    float fRespFreqMin = 0.0f;
    std::string strEqualizer;
    int nWidth = 0;
    int nHeight = 0;
    int nShapeIndex = 0;
    int nShapeCnt = 0;
    std::string StrShapeDir;
    PresetNameList aStrShape;
    int nBgType = 0;
    int nBgIndex = 0;
    int nBgCnt = 0;
    PresetNameList aStrBg;
    int nBgRed = 0;
    int nBgGreen = 0;
    int nBgBlue = 0;
    int nColorCnt = 0;
    int nColorIndex = 0;
    std::array<int, kPresetListSlots> aCrBGColor{}; // 0x00BBGGRR
    int nShapeRootBoxCnt = 0;
    PresetNameList aStrShapeRootBox;
    int nShapeBoxIndex = 0;
    int nShapeBoxCnt = 0;
    std::string StrShapeBoxDir;
    PresetNameList aStrShapeBox;
    int nBgBoxIndex = 0;
    int nBgBoxCnt = 0;
    PresetNameList aStrBgBox;
    int bMixShape = 0;
    int bInvertColor = 0;
    int nRotateScr = 0;
    int nShapeSize = 0;
    int nShapeNumber = 0;
    int nSizeContrast = 0;
    float fTransitionTime = 0.0f;
    int bImageShape = 0;
    int bAnimateShape = 0;
    int bRandomShape = 0;
    int nShapeChangeSpeed = 0;
    int nRespSensitivity = 0;
    int nFoStartValue = 0;
    int nFoEndValue = 0;
    float fFoTime = 0.0f;
    int eFoFlow = 0;
    int eDelayMode = 0;
    int nFoSpeed = 0;
    int bAlphaBlend = 0;

    bool operator==(const PresetSettings&) const = default;
};

// Carried along with a preset and read by nothing else.
struct PresetExtra {
    int value0 = 0;
    std::string text;
    int values[5] = {};

    bool operator==(const PresetExtra&) const = default;
};

// A whole preset: the keyed part, then run-time members that no file or text carries. Assigning a
// PresetData copies everything; to take only the keyed part (a stored preset becoming the live one,
// which keeps its OsdCode), assign to the PresetSettings base: AssignKeyedPart.
struct PresetData : PresetSettings {
    std::string presetName; // the section the store read it from
    int OsdCode = 0;        // on-screen text code; meaningful in CurrentPreset only
    int presetIndex = 0;    // preset-list index it was applied under last
    PresetExtra extra;

    bool operator==(const PresetData&) const = default;
};

inline void AssignKeyedPart(PresetData& to, const PresetSettings& from) {
    static_cast<PresetSettings&>(to) = from;
}

// The live preset and the outgoing one of a cross-fade. The user-interface thread replaces whole
// records or their strings only inside the render pause; single values are written in place.
extern PresetData CurrentPreset;
extern PresetData PreviousPreset;
