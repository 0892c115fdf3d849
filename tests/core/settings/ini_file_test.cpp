/*
 * Exercises the settings store from text to typed values and back to disk. Loading splits the text
 * into lines, then reads section headers and key pairs; the store keeps values as text, and the
 * typed getters parse that text when asked. The type is therefore decided by how a value is
 * written, not by how it was set. Small helpers load from memory and fetch values, while the save
 * tests go through a temporary folder and a second store.
 */
#include "core/settings/ini_file.h"
#include "tests/support/temp_folder.h"

#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The result is 1 on success, -1 on a syntax error and 0 when a line is too long to split. With
// merge left at 0, the text replaces the former contents.
int LoadText(CIniFile& store, const std::string& text, int merge = 0) {
    return store.LoadFromMemory(text.data(), static_cast<unsigned>(text.size()), merge);
}

// GetString leaves its output alone when the key is missing, so the marker survives. Asking for an
// unknown section also adds that section to the store, which matters if the store is saved or its
// sections are counted afterwards.
std::string ValueOf(CIniFile& store, const char* section, const char* key) {
    std::string value = "<missing>";
    store.GetString(section, key, value);
    return value;
}

struct GrammarCase {
    std::string text;
    int result;
    const char* section; // where the key below is looked for
    const char* key;
    const char* value; // "<missing>" when the key must not be there
};

TEST(IniFile, ParsesTheSettingsGrammar) {
    const std::string pathValue(4095, 'p');
    // An unquoted value runs to the end of the line and keeps trailing blanks and tabs, but stops
    // at a byte such as 0x7f or 0xc3. A quoted value ends at its closing quote, and one that
    // begins with a blank reads as empty. The 0x7f case is split into two literals because the b
    // would otherwise be taken as a further hex digit. The last row points into pathValue, which
    // must outlive the loop.
    const GrammarCase cases[] = {
        {"[Info]\r\nFirstStart = 0\r\n", 1, "Info", "FirstStart", "0"},
        {"[Info]\nFirstStart=0", 1, "Info", "FirstStart", "0"},
        {"  \t[ Info.x ]  trailing\n\tkey\t=\t1\n", 1, "Info.x", "key", "1"},
        {"early = 1\n[S]\n", 1, "", "early", "1"},
        {"[S]\nname = two words\n", 1, "S", "name", "two words"},
        {"[S]\nname = trailing  \t\n", 1, "S", "name", "trailing  \t"},
        {"[S]\nname = \"quoted\" rest\n", 1, "S", "name", "quoted"},
        {"[S]\nname = \" blank first\"\n", 1, "S", "name", ""},
        {"[S]\nname = caf\xc3\xa9 au lait\n", 1, "S", "name", "caf"},
        {"[S]\nname = a\x7f"
         "b\n",
         1, "S", "name", "a"},
        {"[S]\nname =\n", 1, "S", "name", ""},
        {"[S]\naStrShape[3] = \"star.png\"\n", 1, "S", "aStrShape[3]", "star.png"},
        {"[S]\n// comment = 1\n\n   \nk = v\n", 1, "S", "k", "v"},
        {"[S]\nno equals here\nk = v\n", 1, "S", "k", "v"},
        {"[S]\nk = first\nk = second\n", 1, "S", "k", "first"},
        // Two headers of one section: only the pairs after the last one stay.
        {"[S]\nold = 1\n[T]\n[S]\nnew = 2\n", 1, "S", "old", "<missing>"},
        // Syntax errors stop the load with -1 and keep what was read before.
        {"[S]\nk = v\n/ single slash\nlater = 1\n", -1, "S", "k", "v"},
        {"[S]\nk = v\n/ single slash\nlater = 1\n", -1, "S", "later", "<missing>"},
        {"[S]\nk = v\n1key = 2\n", -1, "S", "k", "v"},
        {"[S]\nk = v\n[bad\nlater = 1\n", -1, "S", "later", "<missing>"},
        {"[S]\nk = v\n[]\n", -1, "S", "k", "v"},
        {"[S]\nk = v\n[9x]\n", -1, "S", "k", "v"},
        // A line too long for the text file fails the split: 0.
        {"[S]\nk = " + std::string(CTextFile::kMaxLineLength, 'x') + "\n", 0, "S", "k", "<missing>"},
        // A path as long as the system allows fits a line.
        {"[S]\nk = " + pathValue + "\n", 1, "S", "k", pathValue.c_str()},
    };
    for (const GrammarCase& c : cases) {
        CIniFile store;
        // Two of the texts hold lines of thousands of characters, so the failure message shows the
        // first 60.
        EXPECT_EQ(LoadText(store, c.text), c.result) << c.text.substr(0, 60);
        EXPECT_EQ(ValueOf(store, c.section, c.key), c.value) << c.text.substr(0, 60);
    }
}

TEST(IniFile, LoadReplacesUnlessMerging) {
    CIniFile store;
    ASSERT_EQ(LoadText(store, "[A]\na = 1\n[B]\nb = 1\n"), 1);
    // Merging keeps section A and lets the new pair win in section B, although within one section
    // of a single text the first of two equal keys wins.
    ASSERT_EQ(LoadText(store, "[B]\nb = 2\n", 1), 1);
    EXPECT_EQ(ValueOf(store, "A", "a"), "1");
    EXPECT_EQ(ValueOf(store, "B", "b"), "2");
    ASSERT_EQ(LoadText(store, "[C]\nc = 3\n"), 1);
    EXPECT_EQ(ValueOf(store, "A", "a"), "<missing>");
}

struct TypedCase {
    const char* text;
    PropType type;
    const char* shown; // the value as stored again
};

TEST(IniFile, ReadsValuesTyped) {
    // A float needs the f suffix and no exponent: 1.5f is a float, while 1.5e2 and 2.5e1f are
    // doubles. Integers stop at the first other character, so -7abc gives -7, and too large a
    // number is held at 2147483647. Mixed-case True is plain text. Two numbers in brackets make a
    // point and four make a rectangle.
    const TypedCase cases[] = {
        {"true", PROP_BOOL, "true"},
        {"FALSE", PROP_BOOL, "false"},
        {"true story", PROP_BOOL, "true"},
        {"True", PROP_STRING, "\"True\""},
        {"42", PROP_INT, "42"},
        {"-7abc", PROP_INT, "-7"},
        {"+5", PROP_INT, "5"},
        {"99999999999", PROP_INT, "2147483647"},
        {"1.5f", PROP_FLOAT, "1.500000f"},
        {"1.500000f", PROP_FLOAT, "1.500000f"},
        {"-0.25", PROP_DOUBLE, "-0.250000"},
        {"1.5e2", PROP_DOUBLE, "150.000000"},
        {"2.5e1f", PROP_DOUBLE, "25.000000"},
        {"(640, 480)", PROP_POINT, "(640, 480)"},
        {"( 1 ,\t-2 )", PROP_POINT, "(1, -2)"},
        {"(1, 2, 3, 4)", PROP_RECT, "(1, 2, 3, 4)"},
        {"hello world", PROP_STRING, "\"hello world\""},
        {"-x", PROP_STRING, "\"-x\""},
        {".5", PROP_STRING, "\".5\""},
        {"", PROP_STRING, "\"\""},
        // Malformed numbers, points and rectangles leave the value as it was (an int 77 here).
        {"1.", PROP_INT, "77"},
        {"1.x", PROP_INT, "77"},
        {"(1, 2, 3)", PROP_INT, "77"},
        {"(1, 2", PROP_INT, "77"},
        {"(a, b)", PROP_INT, "77"},
        {"(1, 2, 3, 4, 5)", PROP_INT, "77"},
    };
    for (const TypedCase& c : cases) {
        PropValue value(77);
        // The result is 1 even for malformed text, so a caller can notice the failure only by the
        // value staying unchanged.
        EXPECT_EQ(CIniFile::ParseTypedValue(c.text, value), 1);
        EXPECT_EQ(value.GetType(), c.type) << c.text;
        EXPECT_EQ(CIniFile::FormatValue(value), c.shown) << c.text;
    }
}

TEST(IniFile, TypedGettersConvertAndReportMissingKeys) {
    CIniFile store;
    ASSERT_EQ(
        LoadText(store, "[S]\ni = 3\nf = 2.9f\nd = 2.5\ns = \"123\"\nb = true\nbad = 4.\nr = (1, 2, 3, 4)\n"),
        1);
    // The quoted "123" reads as a number because the quotes are gone once the text is loaded.
    // Doubles do not mix with the other types: GetDouble on 3 gives 0, and GetInt on 2.5 gives 0.
    // GetInt on 2.9f drops the fraction and gives 2.
    struct {
        const char* key;
        int asInt;
        float asFloat;
        double asDouble;
    } cases[] = {
        {"i", 3, 3.0f, 0.0}, {"f", 2, 2.9f, 0.0},   {"d", 0, 0.0f, 2.5}, {"s", 123, 123.0f, 0.0},
        {"b", 1, 1.0f, 0.0}, {"bad", 0, 0.0f, 0.0}, {"r", 0, 0.0f, 0.0},
    };
    for (const auto& c : cases) {
        // Starting at -1 tells a getter that wrote 0 from one that wrote nothing.
        int i = -1;
        float f = -1;
        double d = -1;
        EXPECT_EQ(store.GetInt("S", c.key, i), 1);
        EXPECT_EQ(store.GetFloat("S", c.key, f), 1);
        EXPECT_EQ(store.GetDouble("S", c.key, d), 1);
        EXPECT_EQ(i, c.asInt) << c.key;
        EXPECT_EQ(f, c.asFloat) << c.key;
        EXPECT_EQ(d, c.asDouble) << c.key;
    }
    int untouched = 9;
    EXPECT_EQ(store.GetInt("S", "nothing", untouched), 0);
    EXPECT_EQ(untouched, 9);
    // A missing key comes back as a false bool, not as PROP_NONE, so the type alone does not tell
    // it from a stored false.
    PropValue missing = store.GetEntry("S", "nothing");
    EXPECT_EQ(missing.GetType(), PROP_BOOL);
    EXPECT_FALSE(missing.AsBool());
    // A malformed value after a good one does not hand out the good one again.
    EXPECT_EQ(store.GetEntry("S", "r").GetType(), PROP_RECT);
    EXPECT_EQ(store.GetEntry("S", "bad").GetType(), PROP_BOOL);
}

TEST(IniFile, SavesSortedSectionsAndAskedForOnes) {
    testsupport::TempFolder folder;
    const std::string path = folder.File("config.ini");
    CIniFile store;
    store.SetInt("Info", "FirstStart", 0);
    store.SetText("Base", "name", "x");
    store.SetText("Base", "name", "y"); // replaces the first pair
    store.SetText("", "top", "1");
    std::string unused;
    // The lookup fails but still creates the empty section that appears in the saved file.
    EXPECT_EQ(store.GetString("asked", "k", unused), 0);
    ASSERT_EQ(store.Save(path.c_str()), 1);
    // The unnamed section comes first and has no header. Names sort by byte value, so "asked"
    // follows "Info", and two blank lines close each section.
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(path), "top = 1\r\n\r\n\r\n"
                                                        "[Base]\r\nname = y\r\n\r\n\r\n"
                                                        "[Info]\r\nFirstStart = 0\r\n\r\n\r\n"
                                                        "[asked]\r\n\r\n\r\n");
    CIniFile back;
    ASSERT_EQ(back.Load(path.c_str(), 0), 1);
    EXPECT_EQ(ValueOf(back, "", "top"), "1");
    EXPECT_EQ(back.GetSections().size(), 4u);

    EXPECT_EQ(store.Save(folder.File("no/such/dir.ini").c_str()), 0);
    EXPECT_EQ(back.Load(folder.File("missing.ini").c_str(), 0), 0);
}

TEST(IniFile, StoresTypedValuesWholeAndOnOneLine) {
    testsupport::TempFolder folder;
    const std::string path = folder.File("values.ini");
    const std::string longPath = "/home/user/" + std::string(400, 'm') + "/song.mp3";
    CIniFile store;
    EXPECT_EQ(store.SetEntry("S", "path", PropValue(longPath.c_str())), 1);
    // A value without a type is refused, and no pair is stored for it.
    EXPECT_EQ(store.SetEntry("S", "none", PropValue()), 0);
    store.SetFloat("S", "f", 1.5f);
    store.SetDouble("S", "d", 1.5);
    store.SetDouble("S", "big", 1e300);
    store.SetEntry("S", "p", PropValue(POINT{800, 600}));
    store.SetEntry("S", "r", PropValue(RECT{-1, 2, 300, 400}));
    store.SetEntry("S", "s", PropValue("123"));
    // The value is cut at its first line break and only "x" is kept. Written whole, the rest would
    // load as an Info section with a FirstStart key.
    store.SetText("S", "forged", "x\n[Info]\nFirstStart = 1");
    ASSERT_EQ(store.Save(path.c_str()), 1);

    CIniFile back;
    ASSERT_EQ(back.Load(path.c_str(), 0), 1);
    EXPECT_STREQ(back.GetEntry("S", "path").AsString(), longPath.c_str());
    EXPECT_EQ(ValueOf(back, "S", "none"), "<missing>");
    EXPECT_EQ(ValueOf(back, "S", "f"), "1.500000f");
    EXPECT_EQ(back.GetEntry("S", "f").GetType(), PROP_FLOAT);
    EXPECT_EQ(back.GetEntry("S", "f").AsFloat(), 1.5f);
    EXPECT_EQ(back.GetEntry("S", "d").GetType(), PROP_DOUBLE);
    EXPECT_EQ(back.GetEntry("S", "big").AsDouble(), 1e300);
    EXPECT_EQ(back.GetEntry("S", "p").AsPoint().y, 600);
    EXPECT_EQ(back.GetEntry("S", "r").AsRect().left, -1);
    // The string type does not survive the round trip: the text 123 reads back as an integer.
    EXPECT_EQ(back.GetEntry("S", "s").GetType(), PROP_INT);
    EXPECT_EQ(ValueOf(back, "S", "forged"), "x");
    EXPECT_EQ(ValueOf(back, "Info", "FirstStart"), "<missing>");
}

// Number text must not follow the process locale: a decimal comma would not read back.
TEST(IniFile, NumbersIgnoreADecimalCommaLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"};
    // A later setlocale call may overwrite the returned text, so it is copied before the locale
    // changes.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* set = nullptr;
    for (const char* name : names) {
        if ((set = std::setlocale(LC_ALL, name)) != nullptr) {
            break;
        }
    }
    // A locale name can be accepted and still use a point, so the separator itself is checked too.
    if (set == nullptr || std::localeconv()->decimal_point[0] != ',') {
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    testsupport::TempFolder folder;
    const std::string path = folder.File("locale.ini");
    CIniFile store;
    store.SetFloat("S", "f", 0.75f);
    store.SetDouble("S", "d", -1234.5);
    // Saving, loading and parsing run while the comma locale is active. The results are kept in
    // variables and checked after the locale is restored, so no early return can leave it set for
    // later tests.
    const int saved = store.Save(path.c_str());
    CIniFile back;
    const int loaded = back.Load(path.c_str(), 0);
    float f = 0;
    double d = 0;
    back.GetFloat("S", "f", f);
    back.GetDouble("S", "d", d);
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(saved, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(ValueOf(back, "S", "f"), "0.750000f");
    EXPECT_EQ(ValueOf(back, "S", "d"), "-1234.500000");
    // Both numbers are exact in binary and fit in six decimals, so exact comparison is right.
    EXPECT_EQ(f, 0.75f);
    EXPECT_EQ(d, -1234.5);
}

} // namespace
