// The preset list: the twenty built-in presets, what may be removed and dragged, what the selection
// hands to the preset sequence, and the user preset list file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "engine/sequence/preset_sequence.h"
#include "panels/player/preset_list_wnd.h"
#include "tests/support/preset_state.h"
#include "tests/widgets/widget_fixture.h"
#include "widgets/cell_providers.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PresetListTest : wtest::WidgetTest {
    // The list hands what it applies to the preset sequence.
    testsupport::PresetState presetState;
    UIPresetListWnd list;
    fs::path folder;

    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(list.Create(RECT{0, 0, 400, 235}, panel.GetSafeHwnd()));
        list.CreateBuiltIns();
        folder = fs::temp_directory_path() /
                 ("kalevo-presets-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        WidgetTest::TearDown();
    }
};

TEST_F(PresetListTest, TwentyBuiltInPresetsThatStay) {
    ASSERT_EQ(list.GetCount(), 20);
    EXPECT_EQ(list.GetItemName(0), "Preset1");
    EXPECT_EQ(list.GetItemName(19), "Preset20");
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(list.CanRemoveItem(i)) << i;
        EXPECT_FALSE(list.CanDragItem(i)) << i;
    }
    EXPECT_TRUE(list.CanRemoveItem(20));
    EXPECT_TRUE(list.CanDragItem(20));
    list.SelectAll();
    list.DeleteSelected();
    EXPECT_EQ(list.GetCount(), 20);
    // Deleting applies the first preset alone.
    EXPECT_EQ(list.selection, (std::set<int>{0}));
}

TEST_F(PresetListTest, ADeletedPresetsCellShowsThePresetAfterIt) {
    constexpr COLORREF kColours[] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 200, 0)};
    for (const COLORREF colour : kColours) {
        list.ownedProviders.push_back(std::make_unique<ColorSwatchProvider>(colour));
        list.AddItem(list.ownedProviders.back().get(), std::to_string(colour), "", FALSE, FALSE);
    }
    list.SetPage(1, TRUE);
    const RECT cell = list.GetCellRect(20);
    const int x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
    ASSERT_EQ(wtest::PixelOf(list.displayBuffer, x, y), kColours[0]);
    list.ClearSelection();
    list.SelectItem(20, FALSE, 1);
    list.DeleteSelected();
    EXPECT_EQ(list.page, 1);
    EXPECT_EQ(wtest::PixelOf(list.displayBuffer, x, y), kColours[1]);
}

TEST_F(PresetListTest, OnlyPresetFilesAreAdded) {
    for (const std::string& name : {std::string("Preset3"), std::string("song.mp3"),
                                    (folder / "missing.klv").string(), std::string()}) {
        EXPECT_EQ(list.AddFile(name), 0) << name;
    }
    EXPECT_EQ(list.GetCount(), 20);
}

TEST_F(PresetListTest, UserPresetListIsWrittenWholeAndReadBack) {
    const fs::path file = folder / "userpresetlist.dat";
    ASSERT_TRUE(list.SaveUserPresetList(file.string()));
    const std::string text = ReadAll(file);
    EXPECT_EQ(text.rfind("#UserPresetList#\r\nPreset1\r\nPreset2\r\n", 0), 0u);
    EXPECT_EQ(text.find("Preset20\r\n") + 10, text.size());
    // The list is written through one temporary file, which is gone once it has replaced the list.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(list.LoadUserPresetList(file.string(), "/root", 0));
    // Built-in names are not files: the list stays as it was.
    EXPECT_EQ(list.GetCount(), 20);

    // A file that cannot be written leaves the old one as it was: the name of its temporary file
    // would be longer than a name may be.
    const fs::path blocked = folder / std::string(255, 'u');
    std::ofstream(blocked) << "old";
    EXPECT_FALSE(list.SaveUserPresetList(blocked.string()));
    EXPECT_EQ(ReadAll(blocked), "old");

    std::ofstream(folder / "other.dat") << "#Other#\r\n";
    EXPECT_FALSE(list.LoadUserPresetList((folder / "other.dat").string(), "/root", 0));
    EXPECT_FALSE(list.LoadUserPresetList((folder / "none.dat").string(), "/root", 0));
}

} // namespace
