// The built-in presets as authored and as packed: every key present in its value form, the design
// rules kept (every effect at least twice, Preset1 on Original, only images the data packages hold,
// values within the panels' slider ranges), and the key writer reproducing each section exactly.
#include "presets/record/preset_options.h"
#include "presets/store/preset_keys.h"
#include "presets/store/preset_options_text.h"
#include "presets/store/preset_store.h"

#if __has_include("core/infi/infi_archive.h")
#include "core/infi/infi_archive.h"
// Set only when the archive header can be found. Without it PackedEntry and the packed test are
// not compiled, and the authored texts are still checked.
#define KALEVO_HAVE_INFI 1
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Reads a whole authored file, relative to the current directory when the variable is unset.
// Binary mode keeps line endings untouched, which the byte comparison with the packed entries
// relies on. A file that cannot be opened yields an empty string, so the failure shows up in the
// caller's checks.
std::string SourceText(const char* name) {
    const char* root = std::getenv("KALEVO_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/data/presets/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the set of image names a preset may refer to. A preset using a new image needs that name
// added here as well, or CheckDesign fails.
std::set<std::string> AllowedImages() {
    std::set<std::string> names = {"51w-b.bmp", "51b-w-b.bmp"};
    // Every even number from 2 to 52, plus 21, 47 and 51, so a plain loop with a step would not
    // produce it.
    for (int n : {2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 21, 22, 24, 26, 28,
                  30, 32, 34, 36, 38, 40, 42, 44, 46, 47, 48, 50, 51, 52}) {
        // Numbers are padded to two digits: 2 gives A-FireWorks02.bmp and 10 gives
        // A-FireWorks10.bmp.
        names.insert("A-FireWorks" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".bmp");
    }
    for (int n = 1; n <= 20; ++n) {
        const std::string two = (n < 10 ? "0" : "") + std::to_string(n);
        names.insert("Basic" + two + ".bmp");
        names.insert("BasicNew" + two + ".bmp");
    }
    return names;
}

// The value form each scalar key must be stored in. CheckKeys compares the stored entry's type
// with it, so a number written in the wrong form fails even if it reads back with the right value.
const std::map<std::string, PropType> kScalarTypes = {
    {"strEqualizer", PROP_STRING},  {"bMixShape", PROP_INT},
    {"bInvertColor", PROP_INT},     {"nRotateScr", PROP_INT},
    {"nWidth", PROP_INT},           {"nHeight", PROP_INT},
    {"nShapeSize", PROP_INT},       {"nShapeNumber", PROP_INT},
    {"nSizeContrast", PROP_INT},    {"fTransitionTime", PROP_FLOAT},
    {"bImageShape", PROP_INT},      {"bAnimateShape", PROP_INT},
    {"bRandomShape", PROP_INT},     {"nShapeChangeSpeed", PROP_INT},
    {"nRespSensitivity", PROP_INT}, {"fRespFreqMax", PROP_FLOAT},
    {"fRespFreqMin", PROP_FLOAT},   {"nFoStartValue", PROP_INT},
    {"nFoEndValue", PROP_INT},      {"fFoTime", PROP_FLOAT},
    {"nFoSpeed", PROP_INT},         {"bUserPreset", PROP_INT},
    {"nPanningx", PROP_INT},        {"nPanningy", PROP_INT},
    {"bAlphaBlend", PROP_INT},      {"nShapeIndex", PROP_INT},
    {"nShapeCnt", PROP_INT},        {"nBgType", PROP_INT},
    {"nBgIndex", PROP_INT},         {"nBgCnt", PROP_INT},
    {"nColorCnt", PROP_INT},        {"nColorIndex", PROP_INT},
    {"nBgRed", PROP_INT},           {"nBgGreen", PROP_INT},
    {"nBgBlue", PROP_INT},          {"nShapeRootBoxCnt", PROP_INT},
    {"nShapeBoxIndex", PROP_INT},   {"nShapeBoxCnt", PROP_INT},
    {"nBgBoxIndex", PROP_INT},      {"nBgBoxCnt", PROP_INT},
};
// These must be readable as text, but their content is not judged here. The last two are looked up
// as text although CheckDesign compares the parsed fields as numbers.
const char* const kTextKeys[] = {"presetFileName", "StrShapeDir", "StrShapeBoxDir", "eFoFlow", "eDelayMode"};
// Keys of the second text; they are looked up in the options file and not in the preset store.
const char* const kOptionKeys[] = {"bMainTone",   "nMainAxis", "nTotalShape", "nAxisInternal",
                                   "bSameFreq",   "freqMode",  "color",       "colorPercent",
                                   "bSizeFreeze", "waveType",  "bFillInside", "bSmoothOutline",
                                   "fFadeInTime", "cFadeSize", "nSoundSource"};

// Both ends are allowed. A range whose low end lies above its high end fails for any value, which
// some callers rely on to reject empty lists.
void ExpectInRange(const std::string& where, const char* what, double value, double low, double high) {
    EXPECT_GE(value, low) << where << " " << what;
    EXPECT_LE(value, high) << where << " " << what;
}

// Every key is there in its value form, and every listed entry of every list.
void CheckKeys(CPresetStore& store, const std::string& name, const PresetSettings& p) {
    for (const auto& [key, type] : kScalarTypes) {
        EXPECT_EQ(store.GetEntry(name.c_str(), key.c_str()).GetType(), type) << name << " " << key;
    }
    for (const char* key : kTextKeys) {
        std::string value;
        EXPECT_EQ(store.GetString(name.c_str(), key, value), 1) << name << " " << key;
    }
    // Looks up list[0] to list[count - 1], so a count of 3 demands indices 0, 1 and 2. A count of
    // 0 checks nothing, and entries beyond the count go unnoticed here.
    const auto entries = [&](const char* list, int count, PropType type) {
        for (int i = 0; i < count; ++i) {
            const std::string key = std::string(list) + "[" + std::to_string(i) + "]";
            if (type == PROP_STRING) {
                // Names are read as whole texts ("51w-b.bmp" would type as a number).
                std::string value;
                EXPECT_EQ(store.GetString(name.c_str(), key.c_str(), value), 1) << name << " " << key;
                EXPECT_FALSE(value.empty()) << name << " " << key;
            } else {
                EXPECT_EQ(store.GetEntry(name.c_str(), key.c_str()).GetType(), type) << name << " " << key;
            }
        }
    };
    entries("aStrShape", p.nShapeCnt, PROP_STRING);
    entries("aStrBg", p.nBgCnt, PROP_STRING);
    // Colours are held in the double form although they are packed integers, so the expected type
    // differs from the integer keys above.
    entries("aCrBGColor", p.nColorCnt, PROP_DOUBLE);
    entries("aStrShapeRootBox", p.nShapeRootBoxCnt, PROP_STRING);
    entries("aStrShapeBox", p.nShapeBoxCnt, PROP_STRING);
    entries("aStrBgBox", p.nBgBoxCnt, PROP_STRING);
}

// Checks the parsed values of one preset against the design rules. It uses expectations that do
// not stop, so one run reports each broken rule with the preset's name.
void CheckDesign(const std::string& name, const PresetSettings& p, const PresetOptions& o) {
    const std::set<std::string> images = AllowedImages();
    ExpectInRange(name, "nShapeSize", p.nShapeSize, 1, 500);
    ExpectInRange(name, "nShapeNumber", p.nShapeNumber, 1, 100);
    ExpectInRange(name, "nWidth", p.nWidth, 0, 100);
    ExpectInRange(name, "nHeight", p.nHeight, 0, 100);
    ExpectInRange(name, "nPanningx", p.nPanningx, -50, 50);
    ExpectInRange(name, "nPanningy", p.nPanningy, -50, 50);
    ExpectInRange(name, "nFoStartValue", p.nFoStartValue, 1, 100);
    ExpectInRange(name, "fFoTime", p.fFoTime, 0, 10);
    ExpectInRange(name, "nShapeChangeSpeed", p.nShapeChangeSpeed, 1, 100);
    ExpectInRange(name, "nRespSensitivity", p.nRespSensitivity, 1, 100);
    ExpectInRange(name, "nFoSpeed", p.nFoSpeed, 0, 50);
    // The upper limit is the preset's own maximum, which also proves that the two frequencies are
    // in order.
    ExpectInRange(name, "fRespFreqMin", p.fRespFreqMin, 40, p.fRespFreqMax);
    ExpectInRange(name, "fRespFreqMax", p.fRespFreqMax, 40, 22050);
    ExpectInRange(name, "nRotateScr", p.nRotateScr, 0, 3);
    // Multiples of 25 such as 0, 25 and 50 pass, and 30 fails; no upper or lower limit is set.
    EXPECT_EQ(p.nSizeContrast % 25, 0) << name << " sits on a snap point";
    ExpectInRange(name, "eDelayMode", p.eDelayMode, 1, 4);
    // Compares two truth values, so it fails both for a flow direction without flow mode and for
    // flow mode without a direction.
    EXPECT_EQ(p.eFoFlow != 0, p.eDelayMode == kDelayFlow) << name;
    // With no shapes the range would be 0 to -1, so this also demands at least one shape.
    ExpectInRange(name, "nShapeIndex", p.nShapeIndex, 0, p.nShapeCnt - 1);
    ExpectInRange(name, "nBgType", p.nBgType, 0, 2);
    // An equivalence: type 0 must have no image selected or listed, and types 1 and 2 must have at
    // least one of these three fields set differently. Type 0 with one listed image fails, and so
    // does type 1 with index -1 and both counts 0.
    EXPECT_EQ(p.nBgType == 0, p.nBgIndex == -1 && p.nBgCnt == 0 && p.nBgBoxCnt == 0) << name;
    // The first twenty box slots are fixed in content and order, whatever nShapeBoxCnt says. Index
    // 8 expects BasicNew09.bmp and index 9 expects BasicNew10.bmp.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(p.aStrShapeBox[i], (i < 9 ? "BasicNew0" : "BasicNew") + std::to_string(i + 1) + ".bmp")
            << name;
    }
    for (int i = 0; i < p.nShapeCnt; ++i) {
        EXPECT_TRUE(images.count(p.aStrShape[i])) << name << " " << p.aStrShape[i];
    }
    for (int i = 0; i < p.nShapeBoxCnt; ++i) {
        EXPECT_TRUE(images.count(p.aStrShapeBox[i])) << name << " " << p.aStrShapeBox[i];
    }
    for (int i = 0; i < p.nBgCnt; ++i) {
        EXPECT_TRUE(images.count(p.aStrBg[i])) << name << " " << p.aStrBg[i];
        // The background box must repeat the background list slot by slot, so the same index means
        // the same image in both.
        EXPECT_EQ(p.aStrBgBox[i], p.aStrBg[i]) << name;
    }
    if (p.nBgType == 0) {
        // Red sits in the lowest byte, then green, then blue: red 255, green 128 and blue 0 pack
        // to 255 + 32768 = 33023. It is checked for type 0 alone, tying the selected list entry to
        // the three separate components.
        EXPECT_EQ(p.aCrBGColor[p.nColorIndex], p.nBgRed | p.nBgGreen << 8 | p.nBgBlue << 16) << name;
    }
    // How the effects use the values: Sonic Radar gives each of its 24 spokes its own shape image;
    // a frozen shape size (at most 0.014 of the setting, in half screens) stays within half the
    // screen; moving Original shapes stay in sight for at least three quarters of a second (zoom:
    // the distance to the near or far plane at 0.2 units per speed step and second; flow: half of a
    // 640-pixel view at the speed in pixels per frame, 60 frames a second).
    if (p.strEqualizer == "SonicRadar" && p.bImageShape == 1) {
        EXPECT_GE(p.nShapeCnt, 24) << name;
    }
    if (o.bSizeFreeze == 1) {
        // The largest size that passes is 35, since 35 * 0.014 = 0.49 while 36 gives 0.504.
        EXPECT_LE(p.nShapeSize * 0.014, 0.5) << name;
    }
    if (p.strEqualizer == "Original" && p.eDelayMode != kDelayStay) {
        const double perSecond = p.nFoSpeed * 0.2;
        // Zoom in reduces to 1 / perSecond: speed 6 gives 0.83 seconds and passes, 7 gives 0.71
        // and fails. Zoom out allows up to speed 5 (8.5 / 11 = 0.77), and the last branch, flow,
        // up to 7 (320 / 420 = 0.76). Speed 0 divides by zero in floating point, giving infinity,
        // and so passes as a shape that never leaves.
        const double seconds = p.eDelayMode == kDelayZoomIn    ? 3.5 / (3.5 * perSecond)
                               : p.eDelayMode == kDelayZoomOut ? 8.5 / (11.0 * perSecond)
                                                               : 320.0 / (p.nFoSpeed * 60.0);
        EXPECT_GE(seconds, 0.75) << name;
    }
    // Image shapes must carry waveType -1, and any other preset must not.
    EXPECT_EQ(o.waveType == -1, p.bImageShape == 1) << name;
    EXPECT_EQ(o.nSoundSource, 0) << name;
    ExpectInRange(name, "nMainAxis", o.nMainAxis, 1, 100);
    ExpectInRange(name, "nTotalShape", o.nTotalShape, 1, 100);
    ExpectInRange(name, "nAxisInternal", o.nAxisInternal, 1, 100);
    ExpectInRange(name, "color", o.color, 0, 100);
    ExpectInRange(name, "colorPercent", o.colorPercent, 0, 100);
    ExpectInRange(name, "fFadeInTime", o.fFadeInTime, 0, 10);
    ExpectInRange(name, "cFadeSize", o.cFadeSize, -50, 50);
}

// Runs all checks on one pair of texts, so authored and packed data meet the same rules. An ASSERT
// here leaves this function but not the test that called it.
void CheckBuiltins(const std::string& presetText, const std::string& optionText) {
    CPresetStore store;
    ASSERT_EQ(store.Parse(presetText.data(), static_cast<unsigned>(presetText.size())), 1);
    CIniFile options;
    ASSERT_EQ(options.LoadFromMemory(optionText.data(), static_cast<unsigned>(optionText.size()), 0), 1);
    // Must come before the loop: GetPresetOptions is given just a name there, so the parsed
    // options have to be in place already.
    ASSERT_EQ(PutPresetOptionsFromText(options), 20);
    ASSERT_EQ(store.GetPresetCount(), 20);

    std::map<std::string, int> effects;
    for (int i = 1; i <= 20; ++i) {
        const std::string name = "Preset" + std::to_string(i);
        const PresetData* p = store.FindPreset(name.c_str());
        // Asserts rather than expects, because the lines below read through the pointer.
        ASSERT_NE(p, nullptr) << name;
        ++effects[p->strEqualizer];
        CheckKeys(store, name, *p);
        for (const char* key : kOptionKeys) {
            std::string value;
            EXPECT_EQ(options.GetString(name.c_str(), key, value), 1) << name << " " << key;
        }
        // The one option key whose value form is checked as well as its presence.
        EXPECT_EQ(options.GetEntry(name.c_str(), "fFadeInTime").GetType(), PROP_FLOAT) << name;
        CheckDesign(name, *p, GetPresetOptions(name));

        std::string description;
        std::string content;
        EXPECT_EQ(store.GetString("Description", name.c_str(), description), 1) << name;
        // Contents count from 0 and presets from 1, so Preset1 pairs with strContent[0] and
        // Preset20 with strContent[19]. Both entries must hold the same text.
        const std::string contentKey = "strContent[" + std::to_string(i - 1) + "]";
        EXPECT_EQ(store.GetString("Description", contentKey.c_str(), content), 1) << name;
        EXPECT_FALSE(description.empty()) << name;
        EXPECT_EQ(description, content) << name;

        // The writer reproduces the authored section key by key, value form by value form.
        CIniFile rewritten;
        WritePresetKeys(rewritten, name.c_str(), *p);
        // Compares whole sections, so a key the writer drops, adds or stores in another form fails
        // here, including keys that the tables above do not list.
        EXPECT_EQ(rewritten.GetSections().at(name), store.GetSections().at(name)) << name;
    }
    EXPECT_EQ(store.FindPreset("Preset1")->strEqualizer, "Original");
    const char* const all[] = {"Original",   "StarGate", "Ameba",  "SonicRadar",
                               "ColorStove", "Laser",    "Cosmos", "Spread"};
    for (const char* effect : all) {
        // Indexing the map adds a missing effect with count 0, which then fails this check instead
        // of being skipped.
        EXPECT_GE(effects[effect], 2) << effect;
    }
    // All eight names are in the map by now, so a larger size means some preset names an effect
    // outside the list.
    EXPECT_EQ(effects.size(), 8u);
}

TEST(BuiltinPresets, AuthoredTextsHoldTwentyWellFormedPresets) {
    CheckBuiltins(SourceText("preset_config.ini"), SourceText("preset_extraConfig.ini"));
}

#ifdef KALEVO_HAVE_INFI
// Reads one entry whole. A missing entry and a short read both come back as an empty string, so
// the caller sees a mismatch with the authored text rather than partial data.
std::string PackedEntry(CInFiArchive& package, const char* name) {
    InFiStream* stream = package.OpenEntry(name);
    if (stream == nullptr) {
        return {};
    }
    std::string bytes(stream->GetSize(), '\0');
    const int read = stream->Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    package.CloseEntry(stream);
    // The read count is compared after the stream has been closed, so the entry is released on the
    // short-read path too.
    return read == static_cast<int>(bytes.size()) ? bytes : std::string();
}

TEST(BuiltinPresets, PackedConfigDatHoldsBothTexts) {
    const char* app = std::getenv("KALEVO_APP_DIR");
    // There is no fallback directory here, and building a std::string from a null pointer is
    // undefined, so the test has to stop.
    ASSERT_NE(app, nullptr);
    CInFiArchive package;
    ASSERT_EQ(package.Open((std::string(app) + "/Kalevo/dat/config.dat").c_str()), 1);
    const std::string presets = PackedEntry(package, "preset_config.ini");
    const std::string options = PackedEntry(package, "preset_extraConfig.ini");
    // A byte-for-byte match shows that the package was built from the current texts. A difference
    // does not stop the test, so the packed presets are still checked by their own content.
    EXPECT_EQ(presets, SourceText("preset_config.ini"));
    EXPECT_EQ(options, SourceText("preset_extraConfig.ini"));
    CheckBuiltins(presets, options);
}
#endif

} // namespace
