/*
 * Feeds small ini texts through CIniFile into PutPresetOptionsFromText and reads the outcome back,
 * either by name with GetPresetOptions or straight from PresetOptionsMap. That map is shared
 * state, so the table-driven test empties it before each case and again at its end. A section
 * becomes an entry only when the [Base] directory names it, which is why each body carries a count
 * and a name list.
 */
#include "presets/store/preset_options_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PresetOptionsText, ReadsEachKeyAsItsSlotAllowsAndMissingKeysAsZero) {
    const std::string body =
        "[Base]\nnValidCnt = 1\nstrValid[0] = P\n"
        "[P]\nnMainAxis = 20.9f\nfFadeInTime = 1\ncFadeSize = 300\nbSmoothOutline = true\n"
        "waveType = -1\ncolor = 2.5\n";
    CIniFile text;
    ASSERT_EQ(text.LoadFromMemory(body.data(), static_cast<unsigned>(body.size()), 0), 1);
    ASSERT_EQ(PutPresetOptionsFromText(text), 1);
    const PresetOptions o = GetPresetOptions("P");
    EXPECT_EQ(o.nMainAxis, 20);     // a float cut towards zero
    EXPECT_EQ(o.fFadeInTime, 1.0f); // an integer taken as a float
    EXPECT_EQ(o.cFadeSize, 44);     // the low byte of 300
    EXPECT_EQ(o.bSmoothOutline, 1); // a boolean
    EXPECT_EQ(o.waveType, -1);
    EXPECT_EQ(o.color, 0);       // a double is no int form
    EXPECT_EQ(o.nTotalShape, 0); // missing: 0, not the default 100
    EXPECT_EQ(o.nAxisInternal, 0);
    EXPECT_EQ(o.cFadeSizeRest[0], 0);
}

TEST(PresetOptionsText, AnEntryThatIsNoTextOrIsMissingGivesTheEmptyName) {
    struct Case {
        const char* what;
        const char* base;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a number", "nValidCnt = 1\nstrValid[0] = 7\n", {""}},
        {"a gap below the count", "nValidCnt = 2\nstrValid[1] = Q\n", {"", "Q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresetOptionsMap.clear();
        const std::string body = std::string("[Base]\n") + c.base + "[Q]\nnMainAxis = 6\n";
        CIniFile text;
        ASSERT_EQ(text.LoadFromMemory(body.data(), static_cast<unsigned>(body.size()), 0), 1);
        PutPresetOptionsFromText(text);
        std::vector<std::string> names;
        // Names are gathered before the lookup of "" below, because operator[] would add that
        // entry itself if it were absent.
        for (const auto& [name, options] : PresetOptionsMap) {
            names.push_back(name);
        }
        // In the first case [Q] exists but the directory does not name it, so Q must not appear.
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(PresetOptionsMap[""].nMainAxis, 0); // the empty name's own section: none
    }
    PresetOptionsMap.clear();
}

} // namespace
