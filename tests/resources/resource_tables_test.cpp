// The player's and the updater's resource tables: every resource the programs load by number exists,
// with the texts, ids and places they rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/win/controls.h"
#include "platform/win/cursor.h"
#include "platform/win/menu.h"
#include "resources/player/player_resources.h"
#include "resources/updater/updater_resources.h"

namespace {

// LoadString returns the number of characters copied, so 0 means no such string and is turned into
// a visible marker. An empty string would read as missing too.
std::string String(UINT id) {
    char buffer[256];
    return LoadString(nullptr, id, buffer, sizeof buffer) ? buffer : "<missing>";
}

// Positions start at 0 and count separators as well, so they match the indexes of the expected
// lists below.
std::string ItemText(HMENU menu, int position) {
    char buffer[64];
    GetMenuString(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
}

// Looks in whichever table is installed at the moment. An unknown id ends at FindResource and
// gives nullptr, which the tests use to prove that a dialog is absent.
const DialogTemplate* Dialog(UINT id) {
    HINSTANCE self = GetModuleHandle(nullptr);
    HRSRC found = FindResource(self, MAKEINTRESOURCE(id), RT_DIALOG);
    return found ? static_cast<const DialogTemplate*>(LockResource(LoadResource(self, found))) : nullptr;
}

// Returns the first item with the id, so it suits only ids that are unique in the template; -1 is
// shared by several items.
const DialogItemTemplate* Control(const DialogTemplate& d, int id) {
    for (const DialogItemTemplate& item : d.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Installs the player's table before each test, because other tests in this program install
// different tables and the last one installed is the one that answers.
struct PlayerTable : ::testing::Test {
    void SetUp() override { plat::win::InstallResources(&res::PlayerResources()); }
};

TEST_F(PlayerTable, StringsIconsAndCursors) {
    EXPECT_EQ(String(2), "Kalevo v2.0 Frame");
    EXPECT_EQ(String(5), "Kalevo v2.2 Player");
    // The product page is the build's; a build without one has no string 3 to load.
    EXPECT_EQ(String(3), std::string(KALEVO_PRODUCT_PAGE).empty() ? "<missing>" : KALEVO_PRODUCT_PAGE);
    EXPECT_EQ(String(4), "<missing>");

    HINSTANCE self = GetModuleHandle(nullptr);
    for (UINT id : {107u, 138u}) {
        HCURSOR c = LoadCursor(self, MAKEINTRESOURCE(id));
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(LoadCursor(self, MAKEINTRESOURCE(id)), c) << "shared, like the system's cursors";
        DestroyCursor(c);
        EXPECT_EQ(LoadCursor(self, MAKEINTRESOURCE(id)), c) << "destroying a shared cursor keeps it";
    }
    // The player's table has no cursor under this number, and the icon check below shows that it
    // has no such icon either.
    EXPECT_EQ(LoadCursor(self, MAKEINTRESOURCE(128)), nullptr);

    HICON icon = LoadIcon(self, MAKEINTRESOURCE(126));
    const std::uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    ASSERT_TRUE(GetIconPixels(icon, &pixels, &w, &h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(pixels[0] >> 24, 0u) << "corner transparent";
    // Pixels are stored row by row, 32 to a row, so row 16, column 16 is index 528. The top byte
    // of each pixel is its alpha.
    EXPECT_EQ(pixels[16 * 32 + 16] >> 24, 255u) << "centre opaque";
    EXPECT_EQ(LoadIcon(self, MAKEINTRESOURCE(128)), nullptr) << "the updater's icon is not the player's";
}

TEST_F(PlayerTable, ListMenusHoldTheirCommandsAndTheChannelMenuWhereTheListsLookForIt) {
    struct Case {
        UINT menu;
        std::vector<std::pair<UINT, const char*>> items; // id 0: separator
        int channelPosition;
    };
    // The blanks after "Cut ", "Copy " and "Paste " belong to the texts and are compared exactly.
    const std::vector<std::pair<UINT, const char*>> presetList = {
        {40083, "Cut "}, {40075, "Copy "}, {40077, "Paste "}, {0, ""},
        {40084, "Undo"}, {40085, "Redo"},  {0, ""},           {40078, "Delete"},
        {0, ""},         {40086, "Open"},  {40081, "Save"},   {40082, "Save As (Add Preset)"}};
    const std::vector<std::pair<UINT, const char*>> thumbList = {
        {40083, "Cut "}, {40075, "Copy "}, {40077, "Paste "}, {0, ""},          {40084, "Undo"},
        {40085, "Redo"}, {0, ""},          {40086, "Open"},   {40078, "Delete"}};
    const std::vector<std::pair<UINT, const char*>> playList = {{40108, "Open File"}, {40109, "Open List"},
                                                                {40110, "Save List"}, {40111, "Select All"},
                                                                {40112, "Delete"},    {40113, "Clear"}};
    // The channel menu stands two places after the last listed item. The preset list fills
    // positions 0 to 11, so its channel menu is at 13; position 12 between them is not checked by
    // the loop.
    const Case cases[] = {
        {145, presetList, 13}, {139, presetList, 13}, {144, thumbList, 10},
        {140, thumbList, 10},  {143, playList, 7},    {141, playList, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(c.menu));
        ASSERT_NE(bar, nullptr);
        HMENU popup = GetSubMenu(bar, 0);
        ASSERT_NE(popup, nullptr);
        for (size_t i = 0; i < c.items.size(); ++i) {
            const int pos = static_cast<int>(i);
            if (c.items[i].first == 0) {
                // A separator has no command or text to compare, so its flag is tested instead.
                EXPECT_TRUE(GetMenuState(popup, i, MF_BYPOSITION) & MF_SEPARATOR) << pos;
                continue;
            }
            EXPECT_EQ(GetMenuItemID(popup, pos), c.items[i].first) << pos;
            EXPECT_EQ(ItemText(popup, pos), c.items[i].second) << pos;
        }
        // GetSubMenu gives null for an item that opens no popup, so a menu shifted by one entry is
        // caught here.
        HMENU channels = GetSubMenu(popup, c.channelPosition);
        ASSERT_NE(channels, nullptr);
        EXPECT_EQ(ItemText(popup, c.channelPosition), "Midi Channel Setting");
        ASSERT_EQ(GetMenuItemCount(channels), 16);
        for (int ch = 1; ch <= 16; ++ch) {
            // Channel 1 is command 40092 and channel 16 is 40107, one unbroken run, while the
            // positions start at 0.
            EXPECT_EQ(GetMenuItemID(channels, ch - 1), 40091u + static_cast<UINT>(ch));
            EXPECT_EQ(ItemText(channels, ch - 1), "Ch" + std::to_string(ch));
            // All sixteen channels start out checked in the template.
            EXPECT_TRUE(GetMenuState(channels, static_cast<UINT>(ch - 1), MF_BYPOSITION) & MF_CHECKED);
        }
        EXPECT_EQ(GetMenuItemID(popup, c.channelPosition + 1), 40088u);
        EXPECT_EQ(ItemText(popup, c.channelPosition + 1), "Environment Setting");
        // Nothing may follow the environment item: for the preset lists that makes 13 + 2 = 15
        // entries.
        EXPECT_EQ(GetMenuItemCount(popup), c.channelPosition + 2);
        // Destroying the bar takes its popups with it, so popup and channels must not be used
        // after this.
        DestroyMenu(bar);
    }
    HMENU main = LoadMenu(nullptr, MAKEINTRESOURCE(142));
    ASSERT_NE(main, nullptr);
    // Here the channel list sits one level deeper, as the first entry of the first popup.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetSubMenu(main, 0), 0)), 16);
    DestroyMenu(main);
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(146)), nullptr);
}

TEST_F(PlayerTable, DialogTemplatesHoldEveryControlWithItsPlace) {
    const DialogTemplate* env = Dialog(140);
    ASSERT_NE(env, nullptr);
    EXPECT_STREQ(env->caption, "Environment");
    EXPECT_EQ(env->cx, 425);
    EXPECT_EQ(env->cy, 270);
    EXPECT_EQ(env->pointSize, 8);
    // Every id of the dialog (check boxes, radios, fields, buttons) exists exactly once.
    const int ids[] = {1057, 1016, 1017, 1018, 1019, 1060, 1001, 1062, 1024, 1025, 1026, 1061,
                       1038, 1055, 1031, 1032, 1033, 1034, 1056, 1045, 1046, 1058, 1044, 1059,
                       1020, 1021, 1022, 1023, 1063, 1028, 1029, 1030, 1064, 1035, 1036, 1069,
                       1037, 1067, 1039, 1040, 1042, 1065, 1043, 1066, 1048, 1068, 1050, 1051,
                       1000, 1002, 1073, 1074, 1075, 1070, 1071, 1,    2,    1052};
    std::set<int> seen;
    for (const DialogItemTemplate& item : env->items) {
        // Items with id -1 are never looked up by number and may repeat, so they are left out of
        // the uniqueness check.
        if (item.id != -1) {
            EXPECT_TRUE(seen.insert(item.id).second) << "duplicate " << item.id;
        }
    }
    // Comparing whole sets catches both a control that is gone and one that was added without
    // being listed.
    EXPECT_EQ(seen, std::set<int>(std::begin(ids), std::end(ids)));

    struct Place {
        int id;
        const char* text;
        short x, y, cx, cy;
    };
    const Place places[] = {
        {1057, "Play Mode : ", 10, 20, 57, 10},
        {1001, "", 70, 35, 108, 24},
        {1068, "Quit Time:", 10, 210, 49, 10},
        {1000, "Include Shape Image", 275, 120, 84, 10},
        {1070, "", 275, 163, 25, 13},
        {1071, "", 230, 195, 185, 35},
        {1, "OK", 140, 250, 50, 14},
        {1052, "Reset", 250, 250, 50, 14},
    };
    for (const Place& p : places) {
        const DialogItemTemplate* item = Control(*env, p.id);
        ASSERT_NE(item, nullptr) << p.id;
        EXPECT_STREQ(item->text, p.text);
        // The four numbers are compared as one array, so a failure reports the whole place. The
        // extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<short, 4>{item->x, item->y, item->cx, item->cy}),
                  (std::array<short, 4>{p.x, p.y, p.cx, p.cy}))
            << p.id;
    }
    // Button types are numbers in the low bits of the style, not separate flags, so they are
    // masked out and compared for equality. The checks that follow test single bits.
    EXPECT_EQ(Control(*env, 1)->style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_FALSE(Control(*env, 1075)->style & WS_VISIBLE) << "the Tiled radio exists but is not shown";
    EXPECT_TRUE(Control(*env, 1071)->style & ES_READONLY);
    EXPECT_STREQ(Control(*env, 1048)->className, WC_FLOATEDIT);

    const DialogTemplate* add = Dialog(123);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->style & WS_CHILD);
    EXPECT_EQ(add->cx, 444);
    EXPECT_EQ(add->pointSize, 9);
    // The order is compared as well as the ids, and it does not follow the numbers: 1002 comes
    // before 1001.
    const int order[] = {1119, 1000, 1002, -1, 1001, -1, 1011, 1012, 1013, 1014, 1015};
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(add->items.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(add->items[i].id, order[i]) << "template order " << i;
    EXPECT_STREQ(Control(*add, 1015)->text, "Don`t use");
    EXPECT_TRUE(Control(*add, 1001)->style & ES_MULTILINE);
    EXPECT_STREQ(Control(*add, 1000)->text, "Include the preset's shape images in the file");
    EXPECT_STREQ(Control(*add, 1002)->text, "Include the preset's background images in the file");
    // The longer English labels widened a box: none reaches past the panel's edge.
    for (const DialogItemTemplate& item : add->items) {
        EXPECT_LE(item.x + item.cx, add->cx) << item.id;
    }

    EXPECT_EQ(Dialog(102), nullptr) << "the updater's dialog is not the player's";
}

TEST_F(PlayerTable, CaptureSoundIsTheRiffFileTheShutterPlays) {
    HINSTANCE self = GetModuleHandle(nullptr);
    // Numbers are separate for each resource type: 142 is also a menu of this same table.
    HRSRC found = FindResource(self, MAKEINTRESOURCE(142), "WAVE");
    ASSERT_NE(found, nullptr);
    // This has to stop the test on a mismatch, because everything below reads at fixed offsets up
    // to byte 5523.
    ASSERT_EQ(SizeofResource(self, found), 5524u);
    const auto* b = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
    // RIFF numbers are little-endian and are put together byte by byte, which works at any
    // alignment and on any host. The rate 11025 is 0x2B11, stored as 11 2B.
    auto u16 = [&](int at) { return b[at] | (b[at + 1] << 8); };
    auto u32 = [&](int at) { return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    EXPECT_EQ(std::memcmp(b, "RIFF", 4), 0);
    // The RIFF size leaves out its own 8-byte header: 5524 - 8 = 5516. The data size further down
    // leaves out the 44 bytes before the samples: 5524 - 44 = 5480.
    EXPECT_EQ(u32(4), 5516u);
    EXPECT_EQ(std::memcmp(b + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(u16(20), 1);      // PCM
    EXPECT_EQ(u16(22), 1);      // mono
    EXPECT_EQ(u32(24), 11025u); // rate
    EXPECT_EQ(u16(34), 8);      // bits
    EXPECT_EQ(std::memcmp(b + 36, "data", 4), 0);
    EXPECT_EQ(u32(40), 5480u);
    int loud = 0;
    for (int i = 44; i < 5524; ++i)
        loud += std::abs(b[i] - 128) > 40;
    EXPECT_GT(loud, 20) << "an audible click, not silence";
    // A repeated search must give the same handle.
    EXPECT_EQ(FindResource(self, MAKEINTRESOURCE(142), "WAVE"), found);
    EXPECT_EQ(FindResource(self, MAKEINTRESOURCE(143), "WAVE"), nullptr);
}

TEST(UpdaterTable, StringsDialogAndIcon) {
    // Replaces whatever table an earlier test installed; this test does not use the player
    // fixture.
    plat::win::InstallResources(&res::UpdaterResources());
    EXPECT_EQ(String(1), "Can not execute update file.\n\nPlease contact administrator.");
    EXPECT_EQ(String(2), "Can not connect to update server.\nPlease see network state.");
    EXPECT_EQ(String(3), "Can not read file.");
    EXPECT_EQ(String(4), "Invalid version information");
    EXPECT_EQ(String(5), "Starting Update..");
    EXPECT_EQ(String(7), "Downloading update files.");
    EXPECT_EQ(String(8), "Extracting update files.");
    EXPECT_NE(String(2), "Kalevo v2.0 Frame") << "the ids overlap the player's; the texts do not";

    const DialogTemplate* d = Dialog(102);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->caption, "KLV Player update");
    EXPECT_EQ(d->cx, 235);
    EXPECT_EQ(d->cy, 97);
    EXPECT_TRUE(d->exStyle & WS_EX_APPWINDOW);
    ASSERT_NE(Control(*d, 1003), nullptr);
    EXPECT_STREQ(Control(*d, 1003)->className, PROGRESS_CLASS);
    EXPECT_TRUE(Control(*d, 1003)->style & PBS_SMOOTH);
    EXPECT_STREQ(Control(*d, 1001)->text, "Update new files");
    EXPECT_STREQ(Control(*d, 1002)->text, "Starting.......");
    EXPECT_NE(LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(128)), nullptr);
    // Menu 145 exists in the player's table, so null here shows that the tables are swapped, not
    // merged.
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(145)), nullptr);
}

TEST(ResourceStrings, CopyIsCutWithoutSplittingADoubleByteCharacter) {
    // "Preset" and two Hangul syllables in CP949.
    static const plat::win::StringResource strings[] = {{.id = 9, .text = "ab\xC6\xF7\xC7\xD4"}};
    // The table is handed over by address and stays installed when the test ends, so it and its
    // strings are static.
    static const plat::win::ResourceTable table{.strings = strings};
    plat::win::InstallResources(&table);
    struct Case {
        int size;
        const char* expected;
    };
    // The size includes the terminating zero. Size 4 leaves room for three bytes, but the third
    // would be half of a two-byte character, so only "ab" is copied. Size 5 fits the first
    // syllable, and size 7 holds all six bytes.
    for (const Case& c :
         {Case{3, "ab"}, Case{4, "ab"}, Case{5, "ab\xC6\xF7"}, Case{7, "ab\xC6\xF7\xC7\xD4"}}) {
        char buffer[8];
        // Filled with a non-zero byte so that the terminator must come from LoadString and not
        // from leftover zeros.
        std::memset(buffer, 'x', sizeof buffer);
        const int n = LoadString(nullptr, 9, buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.size;
        // The result counts the bytes really copied, without the terminator: 4 for size 5, and 2
        // for size 4, where one byte stays unused.
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
    // An unknown id gives 0 even with no buffer at all.
    EXPECT_EQ(LoadString(nullptr, 10, nullptr, 0), 0);
}

} // namespace
