/*
 * Checks how a preset record is turned into the keys of one INI section and back. The first test
 * writes a filled record and reads it into a second one; the next fixes the exact text and key
 * order of the writer alone. The last two feed hand-written sections to the reader, so they pin
 * what it accepts independently of what the writer produces.
 */
#include "presets/store/preset_keys.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// List slots are filled exactly up to their counts, since slots above a count are not stored and
// would break the whole-record comparison. A new field needs a value here, or losing its key could
// go unnoticed.
PresetSettings FullRecord() {
    PresetSettings p;
    p.bUserPreset = 1;
    p.presetFileName = "/home/user/presets/My Preset.KLV";
    p.nPanningx = -15;
    p.nPanningy = 50;
    p.fRespFreqMax = 16000.0f;
    p.fRespFreqMin = 40.0f;
    p.strEqualizer = "Spread";
    p.nWidth = 50;
    p.nHeight = 60;
    p.nShapeIndex = 1;
    p.nShapeCnt = 2;
    p.StrShapeDir = "shapes";
    p.aStrShape[0] = "BasicNew01.bmp";
    p.aStrShape[1] = "A-FireWorks02.bmp";
    p.nBgType = 1;
    p.nBgIndex = 0;
    p.nBgCnt = 1;
    p.aStrBg[0] = "A-FireWorks20.bmp";
    p.nBgRed = 1;
    p.nBgGreen = 2;
    p.nBgBlue = 3;
    p.nColorCnt = 2;
    p.nColorIndex = 1;
    p.aCrBGColor[0] = 16777215;
    p.aCrBGColor[1] = 0x00030201;
    p.nShapeRootBoxCnt = 1;
    p.aStrShapeRootBox[0] = "BasicNew02.bmp";
    p.nShapeBoxIndex = 3;
    p.nShapeBoxCnt = 1;
    p.StrShapeBoxDir = "box";
    p.aStrShapeBox[0] = "BasicNew03.bmp";
    p.nBgBoxIndex = 0;
    p.nBgBoxCnt = 1;
    p.aStrBgBox[0] = "A-FireWorks20.bmp";
    p.bMixShape = 1;
    p.bInvertColor = 1;
    p.nRotateScr = 3;
    p.nShapeSize = 500;
    p.nShapeNumber = 100;
    p.nSizeContrast = 75;
    p.fTransitionTime = 0.1234567f; // comes back rounded to six decimals
    p.bImageShape = 1;
    p.bAnimateShape = 1;
    p.bRandomShape = 1;
    p.nShapeChangeSpeed = 56;
    p.nRespSensitivity = 15;
    p.nFoStartValue = 95;
    p.nFoEndValue = 5;
    p.fFoTime = 1.5f;
    p.eFoFlow = kFlowDown;
    p.eDelayMode = kDelayFlow;
    p.nFoSpeed = 50;
    p.bAlphaBlend = 1;
    return p;
}

TEST(PresetKeys, RoundTripKeepsEveryFieldButTheDocumentedOnes) {
    PresetSettings written = FullRecord();
    written.aStrShape[5] = "stale above the count";
    CIniFile text;
    ASSERT_EQ(WritePresetKeys(text, "P", written), 1);

    PresetSettings read;
    // Slot 5 is above nShapeCnt = 2, so the writer must drop its stale text and the reader must
    // leave this one in place.
    read.aStrShape[5] = "reader's own";
    ASSERT_EQ(ReadPresetKeys(text, "P", read), 1);

    PresetSettings expected = FullRecord();
    expected.fTransitionTime = 0.123457f;
    expected.aStrShape[5] = "reader's own";
    EXPECT_EQ(read, expected);

    // Enumerations outside 1 to 4 are written empty and read back as 0.
    written.eFoFlow = 7;
    written.eDelayMode = -1;
    WritePresetKeys(text, "P", written);
    // Starts as something other than empty, so the check below passes only if an empty value was
    // really returned.
    std::string flow = "<missing>";
    EXPECT_EQ(text.GetString("P", "eFoFlow", flow), 1);
    EXPECT_EQ(flow, "");
    // The record still holds the modes of the first round trip, so the zeros show that an empty
    // value resets the field.
    ReadPresetKeys(text, "P", read);
    EXPECT_EQ(read.eFoFlow, 0);
    EXPECT_EQ(read.eDelayMode, 0);
}

TEST(PresetKeys, WritesKeysInOrderWithTheirValueForms) {
    PresetSettings p;
    p.strEqualizer = "Original";
    p.fFoTime = 1.5f;
    p.eDelayMode = kDelayZoomOut;
    p.nShapeCnt = 1;
    p.aStrShape[0] = "BasicNew01.bmp";
    p.nColorCnt = 1;
    p.aCrBGColor[0] = 255;
    CIniFile text;
    WritePresetKeys(text, "Golden", p);
    std::string joined;
    for (const auto& [key, value] : text.GetSections().at("Golden")) {
        joined += key + "=" + value + ";";
    }
    // Integers are plain, floats have six decimals and an f, and colours have six decimals without
    // the f, as in 255.000000. A list with count 0 writes its count key but no entries.
    EXPECT_EQ(joined,
              "strEqualizer=Original;bMixShape=0;bInvertColor=0;nRotateScr=0;nWidth=0;nHeight=0;"
              "nShapeSize=0;nShapeNumber=0;nSizeContrast=0;fTransitionTime=0.000000f;bImageShape=0;"
              "bAnimateShape=0;bRandomShape=0;nShapeChangeSpeed=0;nRespSensitivity=0;"
              "fRespFreqMax=0.000000f;fRespFreqMin=0.000000f;nFoStartValue=0;nFoEndValue=0;"
              "fFoTime=1.500000f;eFoFlow=;eDelayMode=e_zoomout;nFoSpeed=0;bUserPreset=0;presetFileName=;"
              "nPanningx=0;nPanningy=0;bAlphaBlend=0;nShapeIndex=0;nShapeCnt=1;StrShapeDir=;"
              "aStrShape[0]=BasicNew01.bmp;nBgType=0;nBgIndex=0;nBgCnt=0;nColorCnt=1;nColorIndex=0;"
              "aCrBGColor[0]=255.000000;nBgRed=0;nBgGreen=0;nBgBlue=0;nShapeRootBoxCnt=0;"
              "nShapeBoxIndex=0;nShapeBoxCnt=0;StrShapeBoxDir=;nBgBoxIndex=0;nBgBoxCnt=0;");
}

struct ReadCase {
    const char* text; // lines of section [P]
    int PresetSettings::*field;
    int expected;
};

TEST(PresetKeys, ReadsEachValueFormAsItsFieldAllows) {
    using S = PresetSettings;
    // Enumeration words match by exact case. A float is cut, not rounded: 20.9f gives 20. The
    // shape count is clamped to the range 0 to 128.
    const ReadCase cases[] = {
        {"eDelayMode = e_zoomout", &S::eDelayMode, 3},
        {"eDelayMode = E_ZOOMOUT", &S::eDelayMode, 0},
        {"nShapeSize = 1", &S::eDelayMode, 0}, // missing enumeration key
        {"eFoFlow = e_dt_up", &S::eFoFlow, 2},
        {"nShapeSize = 20.9f", &S::nShapeSize, 20},
        {"nShapeSize = true", &S::nShapeSize, 1},
        {"nShapeSize = big", &S::nShapeSize, 0},
        {"nShapeSize = 2.5", &S::nShapeSize, 0}, // a double is no int form
        {"nBgRed = 7", &S::nShapeSize, -9},      // missing: left as it was
        {"nShapeCnt = 300", &S::nShapeCnt, 128},
        {"nShapeCnt = -4", &S::nShapeCnt, 0},
        {"nColorCnt = 1\naCrBGColor[0] = 16777215.000000", &S::nColorCnt, 1},
    };
    for (const ReadCase& c : cases) {
        CIniFile text;
        const std::string body = std::string("[P]\n") + c.text + "\n";
        ASSERT_EQ(text.LoadFromMemory(body.data(), static_cast<unsigned>(body.size()), 0), 1);
        PresetSettings p;
        // A start value other than 0 separates two outcomes: unreadable text such as big sets 0,
        // while a missing key leaves -9.
        p.nShapeSize = -9;
        ReadPresetKeys(text, "P", p);
        EXPECT_EQ(p.*c.field, c.expected) << c.text;
    }
}

TEST(PresetKeys, ListsReadUpToTheirCountsOnly) {
    const std::string body = "[P]\nnShapeCnt = 2\naStrShape[0] = a.bmp\n"
                             "nColorCnt = 3\naCrBGColor[0] = 16777215.000000\naCrBGColor[1] = 255\n"
                             "nBgCnt = 300\n";
    std::string many;
    // The text claims 300 entries and supplies 130, both more than the 128 that are kept, so the
    // reader must stop after bg127.
    for (int i = 0; i < 130; ++i) {
        many += "aStrBg[" + std::to_string(i) + "] = bg" + std::to_string(i) + "\n";
    }
    const std::string all = body + many;
    CIniFile text;
    ASSERT_EQ(text.LoadFromMemory(all.data(), static_cast<unsigned>(all.size()), 0), 1);
    PresetSettings p;
    p.aStrShape[1] = "kept";
    // Slot 2 is within the count of 3 but has no key, so 77 stays, whereas slot 1 has a key of the
    // wrong form and becomes 0.
    p.aCrBGColor[2] = 77;
    ReadPresetKeys(text, "P", p);
    EXPECT_EQ(p.aStrShape[0], "a.bmp");
    EXPECT_EQ(p.aStrShape[1], "kept"); // its entry key is missing
    EXPECT_EQ(p.aCrBGColor[0], 16777215);
    EXPECT_EQ(p.aCrBGColor[1], 0); // an int is no colour form
    EXPECT_EQ(p.aCrBGColor[2], 77);
    EXPECT_EQ(p.nBgCnt, 128);
    EXPECT_EQ(p.aStrBg[127], "bg127");
}

} // namespace
