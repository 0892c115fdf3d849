// The lists' commands: the play list's menu and keys, and the preset list's cut, paste, undo, redo
// and save.
#include "engine/sequence/preset_sequence.h"
#include "panels/player/player_panels.h"
#include "presets/files/preset_list_registry.h"
#include "resources/player/player_ids.h"
#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

TEST_F(PlayerTest, PlayListCommandsAndKeys) {
    AddRows({File("a.wav"), File("b.wav"), File("c.wav")});
    list.rows[1]->secondValue = PropValue("/lists/set.psl");
    PresetListEntry entry;
    entry.name = "/lists/set.psl";
    OpenedPresetLists.PutPresetList(entry.name, entry);

    // Any key is used up; Delete removes the selection and unloads its rows' preset lists.
    list.selection = {1};
    SendMessage(list.GetSafeHwnd(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(list.Count(), 3);
    SendMessage(list.GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(OpenedPresetLists.HasList("/lists/set.psl"));

    SendMessage(list.GetSafeHwnd(), WM_COMMAND, res::kCmdSelectAll, 0);
    EXPECT_EQ(list.selection.size(), 2u);
    SendMessage(list.GetSafeHwnd(), WM_COMMAND, res::kCmdDeleteRows, 0);
    EXPECT_EQ(list.Count(), 0);
    // Clear empties the list but leaves the rows' preset lists loaded.
    AddRows({File("d.wav"), File("f.wav")});
    list.rows[1]->secondValue = PropValue("/lists/set.psl");
    OpenedPresetLists.PutPresetList(entry.name, entry);
    SendMessage(list.GetSafeHwnd(), WM_COMMAND, res::kCmdClear, 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(OpenedPresetLists.HasList("/lists/set.psl"));

    // The last row deleted while stopped clears the song display.
    AddRows({File("e.wav")});
    Current(0);
    list.selection = {0};
    SendMessage(list.GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(bar.SongShown, 0);
    OpenedPresetLists.Clear();
}

struct PresetEditTest : wtest::WidgetTest {
    // The list hands what it applies to the preset sequence.
    testsupport::PresetState presetState;
    UIPresetListWnd presets;
    // Three user items after the built-in ones, named by their first position.
    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(presets.Create(RECT{0, 0, 400, 235}, panel.GetSafeHwnd()));
        presets.CreateBuiltIns();
        for (const char* name : {"u20", "u21", "u22"}) {
            presets.AddItem(nullptr, name, "", FALSE, FALSE);
        }
    }
    std::vector<std::string> UserNames() {
        std::vector<std::string> names;
        for (int p = UIPresetListWnd::kBuiltInCount; p < presets.GetCount(); ++p) {
            names.push_back(presets.GetItemName(p));
        }
        return names;
    }
};

TEST_F(PresetEditTest, CutAndPasteMoveBehindThePositionNeverIntoTheBuiltIns) {
    presets.selection = {0, 20};
    ASSERT_EQ(presets.CutItems(), 1);
    EXPECT_EQ(presets.history.pending, (YUIListPairs{{20, 20}})); // the built-in stays out
    EXPECT_EQ(presets.PasteItems(22), 1);
    EXPECT_EQ(UserNames(), (std::vector<std::string>{"u21", "u22", "u20"}));
    EXPECT_EQ(presets.GetItemName(0), "Preset1");

    presets.selection = {22};
    presets.CutItems();
    presets.PasteItems(3); // into the built-in places: lands after them
    EXPECT_EQ(UserNames(), (std::vector<std::string>{"u20", "u21", "u22"}));
    for (int p = 0; p < UIPresetListWnd::kBuiltInCount; ++p) {
        EXPECT_EQ(presets.GetItemName(p), "Preset" + std::to_string(p + 1));
    }

    // Undo and redo walk the moves; a new step empties the redo side.
    presets.DoCommand(res::kCmdUndo, -1);
    EXPECT_EQ(UserNames(), (std::vector<std::string>{"u21", "u22", "u20"}));
    presets.DoCommand(res::kCmdRedo, -1);
    EXPECT_EQ(UserNames(), (std::vector<std::string>{"u20", "u21", "u22"}));
    presets.DoCommand(res::kCmdUndo, -1);
    presets.selection = {21};
    presets.CutItems();
    presets.PasteItems(-1);
    EXPECT_FALSE(presets.history.CanRedo());

    // Nothing pending: a paste does nothing.
    EXPECT_EQ(presets.PasteItems(21), 0);
}

TEST_F(PresetEditTest, SaveWritesOnlyAUserPresetTheSequenceApplied) {
    // Nothing user-made plays (no engine here: the sequence applies nothing): nothing is written.
    presets.selection = {21};
    presets.UpdatePlayingPresets();
    EXPECT_EQ(presets.SavePreset(), 0);
    EXPECT_EQ(presets.AppliedName(21), "u21");
    EXPECT_EQ(presets.AppliedName(-1), "");
    // The item moved since it was applied: the applied name still names it, not the item that took
    // its place.
    presets.CutItems();
    presets.PasteItems(22);
    EXPECT_EQ(presets.GetItemName(21), "u22");
    EXPECT_EQ(presets.AppliedName(21), "u21");
}

} // namespace
} // namespace ptest

namespace ptest {
namespace {

TEST(PanelHost, EditKeysReachThePresetListAndTheSelection) {
    const testsupport::PresetState presetState;
    wtest::FakeShell shell;
    InstallWidgetShell(&shell);
    {
        CPlayerPanels panels;
        Parent parent;
        ASSERT_TRUE(BuildSetFrame(panels, parent));
        UISetFrame& set = panels.Set();
        UIPresetListWnd& presets = set.PresetList;
        presets.AddItem(nullptr, "u20", "", FALSE, FALSE);
        presets.AddItem(nullptr, "u21", "", FALSE, FALSE);
        presets.selection = {20};
        panels.Act(PanelAction::ListCut);
        presets.selection = {21};
        panels.Act(PanelAction::ListPaste);
        EXPECT_EQ(presets.GetItemName(21), "u20");
        panels.Act(PanelAction::ListUndo);
        EXPECT_EQ(presets.GetItemName(21), "u21");
        panels.Act(PanelAction::ListRedo);
        EXPECT_EQ(presets.GetItemName(21), "u20");
        EXPECT_EQ(panels.PresetListCount(), 22);
        panels.SelectAndApplyPreset(4);
        EXPECT_EQ(panels.PresetListSelectedCount(), 1);
        EXPECT_EQ(panels.PresetListSelectedPosition(), 4);
        // In play-list mode the keys leave the preset list alone.
        set.SetPlayListMode();
        presets.selection = {20};
        panels.Act(PanelAction::ListCut);
        EXPECT_FALSE(presets.history.HasPending());
    }
    InstallWidgetShell(nullptr);
}

} // namespace
} // namespace ptest
