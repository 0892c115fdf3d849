// The fixed binary forms of a preset inside preset files: the entry header and the preset record,
// little-endian, laid out byte for byte as the files hold them (the field order differs from the
// in-memory record). Every string is a NUL-terminated char[200], the bytes after the NUL zero.
#pragma once

#include "presets/record/preset_record.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// No member is byte-swapped, so the machine's own order has to match the file's: 0x03FA15E3 is
// stored as E3 15 FA 03, and a big-endian build would misread the numbers without any error.
static_assert(std::endian::native == std::endian::little, "the records are read and written in place");

// The in-memory strings have no length limit, but here only 199 characters and the NUL fit. The
// size is a multiple of four, so a text never pushes the number after it off its alignment.
constexpr int kPresetFileTextSize = 200;
// The two magics differ only in their lowest byte, E3 against E4, so the whole value has to be
// compared.
constexpr std::uint32_t kPresetMagicV17 = 0x03FA15E3; // ".PS"
// Neither struct below has a member for the options block; its own size is asserted beside
// PresetOptions.
constexpr std::uint32_t kPresetMagicV20 = 0x03FA15E4; // ".KLV", with the options block
// Shorter than the record's strings, yet still a multiple of four, so the header ends without
// padding: 36 + 100 = 136.
constexpr int kPresetDescriptionSize = 100;

// Plain data without pointers or padding, so it can be moved as one block of bytes. Adding,
// removing or reordering a member changes the format and makes existing files unreadable.
struct PresetFileHeader {
    std::uint32_t magic;
    std::uint32_t recordSize;
    std::uint32_t imageCount;
    // All four slots are present whatever imageCount says, which keeps the later fields in place:
    // 12 + 4 * 4 = 28 for shapeInclude.
    std::uint32_t imageSizes[4]; // image 0 is the thumbnail
    std::uint32_t shapeInclude;
    std::uint32_t bgInclude;
    char description[kPresetDescriptionSize];
};
static_assert(sizeof(PresetFileHeader) == 136);
static_assert(offsetof(PresetFileHeader, shapeInclude) == 28);
static_assert(offsetof(PresetFileHeader, description) == 36);

// Shares its member names with PresetSettings but neither their order nor the string type, so the
// two are converted member by member, not by copying bytes across.
struct PresetFileRecord {
    std::int32_t bUserPreset;
    char presetFileName[kPresetFileTextSize];
    // The colour group stands here, ahead of the panning values; in PresetSettings it follows the
    // background's red, green and blue.
    std::int32_t nColorCnt;
    std::int32_t nColorIndex;
    std::int32_t aCrBGColor[kPresetListSlots];
    std::int32_t nPanningx;
    std::int32_t nPanningy;
    float fRespFreqMax;
    float fRespFreqMin;
    char strEqualizer[kPresetFileTextSize];
    std::int32_t nWidth;
    std::int32_t nHeight;
    std::int32_t nShapeIndex;
    std::int32_t nShapeCnt;
    char StrShapeDir[kPresetFileTextSize];
    // Takes 128 * 200 = 25600 bytes even when nShapeCnt is 0. Entry i starts at 1156 + 200 * i, so
    // entry 2 is at 1556.
    char aStrShape[kPresetListSlots][kPresetFileTextSize];
    std::int32_t nBgType;
    std::int32_t nBgIndex;
    std::int32_t nBgCnt;
    char aStrBg[kPresetListSlots][kPresetFileTextSize];
    std::int32_t nBgRed;
    std::int32_t nBgGreen;
    std::int32_t nBgBlue;
    std::int32_t nShapeRootBoxCnt;
    char aStrShapeRootBox[kPresetListSlots][kPresetFileTextSize];
    std::int32_t nShapeBoxIndex;
    std::int32_t nShapeBoxCnt;
    char StrShapeBoxDir[kPresetFileTextSize];
    char aStrShapeBox[kPresetListSlots][kPresetFileTextSize];
    std::int32_t nBgBoxIndex;
    std::int32_t nBgBoxCnt;
    char aStrBgBox[kPresetListSlots][kPresetFileTextSize];
    std::int32_t bMixShape;
    std::int32_t bInvertColor;
    std::int32_t nRotateScr;
    std::int32_t nShapeSize;
    std::int32_t nShapeNumber;
    std::int32_t nSizeContrast;
    float fTransitionTime;
    std::int32_t bImageShape;
    std::int32_t bAnimateShape;
    std::int32_t bRandomShape;
    std::int32_t nShapeChangeSpeed;
    std::int32_t nRespSensitivity;
    std::int32_t nFoStartValue;
    std::int32_t nFoEndValue;
    float fFoTime;
    // Both enumerations are stored as their numbers here, 0 for none, while the settings text
    // holds them as words.
    std::int32_t eFoFlow;
    std::int32_t eDelayMode;
    std::int32_t nFoSpeed;
    std::int32_t bAlphaBlend;
};
// Five name lists give 128000 bytes, four single strings 800, the colours 512 and the 41 single
// numbers 164: 129476 together. A change of kPresetListSlots for the in-memory lists alters this
// sum too and stops the build here.
static_assert(sizeof(PresetFileRecord) == 129476);
// The offsets catch what the size cannot: swapping two members of equal size, such as fRespFreqMax
// and fRespFreqMin, would leave the total unchanged.
static_assert(offsetof(PresetFileRecord, bUserPreset) == 0);
static_assert(offsetof(PresetFileRecord, presetFileName) == 4);
static_assert(offsetof(PresetFileRecord, nColorCnt) == 204);
static_assert(offsetof(PresetFileRecord, nColorIndex) == 208);
static_assert(offsetof(PresetFileRecord, aCrBGColor) == 212);
static_assert(offsetof(PresetFileRecord, nPanningx) == 724);
static_assert(offsetof(PresetFileRecord, nPanningy) == 728);
static_assert(offsetof(PresetFileRecord, fRespFreqMax) == 732);
static_assert(offsetof(PresetFileRecord, fRespFreqMin) == 736);
static_assert(offsetof(PresetFileRecord, strEqualizer) == 740);
static_assert(offsetof(PresetFileRecord, nWidth) == 940);
static_assert(offsetof(PresetFileRecord, nHeight) == 944);
static_assert(offsetof(PresetFileRecord, nShapeIndex) == 948);
static_assert(offsetof(PresetFileRecord, nShapeCnt) == 952);
static_assert(offsetof(PresetFileRecord, StrShapeDir) == 956);
static_assert(offsetof(PresetFileRecord, aStrShape) == 1156);
static_assert(offsetof(PresetFileRecord, nBgType) == 26756);
static_assert(offsetof(PresetFileRecord, nBgIndex) == 26760);
static_assert(offsetof(PresetFileRecord, nBgCnt) == 26764);
static_assert(offsetof(PresetFileRecord, aStrBg) == 26768);
static_assert(offsetof(PresetFileRecord, nBgRed) == 52368);
static_assert(offsetof(PresetFileRecord, nBgGreen) == 52372);
static_assert(offsetof(PresetFileRecord, nBgBlue) == 52376);
static_assert(offsetof(PresetFileRecord, nShapeRootBoxCnt) == 52380);
static_assert(offsetof(PresetFileRecord, aStrShapeRootBox) == 52384);
static_assert(offsetof(PresetFileRecord, nShapeBoxIndex) == 77984);
static_assert(offsetof(PresetFileRecord, nShapeBoxCnt) == 77988);
static_assert(offsetof(PresetFileRecord, StrShapeBoxDir) == 77992);
static_assert(offsetof(PresetFileRecord, aStrShapeBox) == 78192);
static_assert(offsetof(PresetFileRecord, nBgBoxIndex) == 103792);
static_assert(offsetof(PresetFileRecord, nBgBoxCnt) == 103796);
static_assert(offsetof(PresetFileRecord, aStrBgBox) == 103800);
static_assert(offsetof(PresetFileRecord, bMixShape) == 129400);
static_assert(offsetof(PresetFileRecord, bInvertColor) == 129404);
static_assert(offsetof(PresetFileRecord, nRotateScr) == 129408);
static_assert(offsetof(PresetFileRecord, nShapeSize) == 129412);
static_assert(offsetof(PresetFileRecord, nShapeNumber) == 129416);
static_assert(offsetof(PresetFileRecord, nSizeContrast) == 129420);
static_assert(offsetof(PresetFileRecord, fTransitionTime) == 129424);
static_assert(offsetof(PresetFileRecord, bImageShape) == 129428);
static_assert(offsetof(PresetFileRecord, bAnimateShape) == 129432);
static_assert(offsetof(PresetFileRecord, bRandomShape) == 129436);
static_assert(offsetof(PresetFileRecord, nShapeChangeSpeed) == 129440);
static_assert(offsetof(PresetFileRecord, nRespSensitivity) == 129444);
static_assert(offsetof(PresetFileRecord, nFoStartValue) == 129448);
static_assert(offsetof(PresetFileRecord, nFoEndValue) == 129452);
static_assert(offsetof(PresetFileRecord, fFoTime) == 129456);
static_assert(offsetof(PresetFileRecord, eFoFlow) == 129460);
static_assert(offsetof(PresetFileRecord, eDelayMode) == 129464);
static_assert(offsetof(PresetFileRecord, nFoSpeed) == 129468);
static_assert(offsetof(PresetFileRecord, bAlphaBlend) == 129472);
static_assert(alignof(PresetFileRecord) == 4, "no padding: every field is four-byte aligned");
