/*
 * Drives CPresetStore through its two ways in, Parse for a whole ini text and PutPreset for one
 * record, and checks the result with FindPreset and GetPresetCount. Each test or case builds its
 * own store, so nothing carries over between them. Pointers from FindPreset lead to stored
 * records, and replacing an entry yields a new one, so a caller must look the name up again after
 * a put.
 */
#include "presets/store/preset_store.h"

#include <string>

#include <gtest/gtest.h>

namespace {

int ParseText(CPresetStore& store, const std::string& text) {
    return store.Parse(text.data(), static_cast<unsigned>(text.size()));
}

TEST(PresetStore, FindsOnlyStoredNamesExactly) {
    CPresetStore store;
    ASSERT_EQ(
        ParseText(store, "[Base]\nnValidCnt = 1\nstrValid[0] = Preset1\n[Preset1]\nstrEqualizer = Laser\n"),
        1);
    ASSERT_NE(store.FindPreset("Preset1"), nullptr);
    EXPECT_EQ(store.FindPreset("Preset1")->strEqualizer, "Laser");
    EXPECT_EQ(store.FindPreset("Preset1")->presetName, "Preset1");
    EXPECT_EQ(store.FindPreset("preset1"), nullptr);
    EXPECT_EQ(store.FindPreset("Preset2"), nullptr);
    EXPECT_EQ(store.FindPreset(nullptr), nullptr);
}

TEST(PresetStore, PutKeepsWhatTheKeyFormCarries) {
    CPresetStore store;
    PresetData preset;
    preset.strEqualizer = "Cosmos";
    preset.nShapeCnt = 2;
    preset.aStrShape[0] = "BasicNew01.bmp";
    preset.aStrShape[1] = "BasicNew02.bmp";
    // Lies past nShapeCnt = 2, so it must come back empty while slots 0 and 1 are kept.
    preset.aStrShape[2] = "stale.bmp";
    preset.eDelayMode = 9;
    preset.presetName = "run-time";
    preset.OsdCode = 12;
    // The result tells a new name (1) from a replaced one (2, further down).
    EXPECT_EQ(store.PutPreset("/music/a.KLV", preset), 1);
    const PresetData* first = store.FindPreset("/music/a.KLV");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->aStrShape[1], "BasicNew02.bmp");
    EXPECT_EQ(first->aStrShape[2], "");
    EXPECT_EQ(first->eDelayMode, 0);
    EXPECT_EQ(first->presetName, "");
    EXPECT_EQ(first->OsdCode, 0);

    // Putting the stored record back under its own name replaces it safely.
    EXPECT_EQ(store.PutPreset("/music/a.KLV", *store.FindPreset("/music/a.KLV")), 2);
    const PresetData* second = store.FindPreset("/music/a.KLV");
    EXPECT_NE(second, first);
    EXPECT_EQ(second->strEqualizer, "Cosmos");
    EXPECT_EQ(store.GetPresetCount(), 1);
}

// One input text with the return value Parse must give and the number of presets the store must
// hold afterwards.
struct ParseCase {
    const char* name;
    std::string text;
    int result;
    int count;
};

TEST(PresetStore, RebuildsFromTheBaseDirectory) {
    // The count bounds the directory and gaps add nothing: with a count of 5 and names at 0 and 4,
    // two presets result. A listed name counts even without a section of its own, as B shows.
    const ParseCase cases[] = {
        {"no count", "[Base]\nstrValid[0] = A\n[A]\nnWidth = 1\n", 1, 0},
        {"one section named twice", "[Base]\nnValidCnt = 2\nstrValid[0] = A\nstrValid[1] = A\n[A]\n", 1, 1},
        {"gap in the directory", "[Base]\nnValidCnt = 3\nstrValid[0] = A\nstrValid[2] = B\n", 1, 2},
        {"two gaps in the directory", "[Base]\nnValidCnt = 5\nstrValid[0] = A\nstrValid[4] = B\n", 1, 2},
        {"a number not in its plain form", "[Base]\nnValidCnt = 2\nstrValid[01] = A\n", 1, 0},
        {"huge count", "[Base]\nnValidCnt = 2147483647\nstrValid[0] = A\n", 1, 1},
        {"syntax error after the directory", "[Base]\nnValidCnt = 1\nstrValid[0] = A\n/ oops\n", 1, 1},
        {"over-long line", "[Base]\nnValidCnt = 1\nstrValid[0] = A\nk = " + std::string(20000, 'x'), 0, 5},
    };
    for (const ParseCase& c : cases) {
        CPresetStore store;
        PresetData keep;
        // Five presets are stored first so that the count tells the outcomes apart: a successful
        // parse replaces them all, while the failing over-long line leaves all 5 in place.
        for (const char* name : {"x1", "x2", "x3", "x4", "x5"}) {
            store.PutPreset(name, keep);
        }
        EXPECT_EQ(ParseText(store, c.text), c.result) << c.name;
        EXPECT_EQ(store.GetPresetCount(), c.count) << c.name;
    }
}

} // namespace
