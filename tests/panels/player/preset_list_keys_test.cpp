// The preset list's keys in the whole player, pressed as the user presses them: undo and redo hand
// the selection they leave to the preset sequence, Ctrl+A plays every preset, and Left and Right
// step a lone selected preset, showing the preset list at the page that holds it.
#include <initializer_list>
#include <set>
#include <vector>

#include "engine/sequence/preset_sequence.h"
#include "platform/win/test_hooks.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;

class PresetListKeys : public WholePlayer {
protected:
    // The key with the modifiers held, each change handled before the next, as a keyboard sends them.
    static void Chord(std::initializer_list<UINT> held, UINT key) {
        for (UINT vk : held) {
            plat::win::InjectKey(vk, true);
            plat::win::PumpPending();
        }
        plat::win::InjectKey(key, true);
        plat::win::PumpPending();
        plat::win::InjectKey(key, false);
        for (UINT vk : held) {
            plat::win::InjectKey(vk, false);
        }
        plat::win::PumpPending();
    }
    // Copies of the presets at the positions pasted behind the last one, as one step.
    void PasteCopiesOf(const std::set<int>& positions) {
        Presets().selection = positions;
        ASSERT_EQ(Presets().CopyItems(), 1);
        ASSERT_EQ(Presets().PasteItems(-1), 1);
    }
    std::vector<int> PlayOrder() const { return PresetSequence.PlayOrder(); }
};

TEST_F(PresetListKeys, UndoAndRedoGiveTheSequenceWhatTheyLeaveSelected) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    std::set<int> builtIns;
    for (int p = 0; p < UIPresetListWnd::kBuiltInCount; ++p) {
        builtIns.insert(p);
    }
    PasteCopiesOf(builtIns);
    ASSERT_EQ(Presets().GetCount(), 40);
    // The added presets play; undoing their addition leaves no position past the end playing.
    Presets().ClearSelection();
    Presets().SelectItem(38, TRUE, 0);
    Presets().SelectItem(39, TRUE, 0);
    Presets().ApplySelection(38);
    ASSERT_EQ(PlayOrder(), (std::vector<int>{38, 39}));
    Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(Presets().GetCount(), 20);
    EXPECT_EQ(Presets().selection, (std::set<int>{0}));
    EXPECT_EQ(PlayOrder(), (std::vector<int>{0}));
    EXPECT_EQ(Presets().page, 0);

    // Redo puts them back at the step's page and leaves the sequence alone.
    Chord({VK_CONTROL, VK_SHIFT}, 'Z');
    EXPECT_EQ(Presets().GetCount(), 40);
    EXPECT_EQ(Presets().page, 1);
    EXPECT_EQ(PlayOrder(), (std::vector<int>{0}));

    // An addition of the last item on page 2, undone: the last page left is page 1.
    PasteCopiesOf({5});
    ASSERT_EQ(Presets().GetCount(), 41);
    EXPECT_EQ(Presets().page, 2);
    Presets().ClearSelection();
    Presets().SelectItem(40, TRUE, 0);
    Presets().ApplySelection(40);
    Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(Presets().GetCount(), 40);
    EXPECT_EQ(Presets().page, 1);
    EXPECT_EQ(Presets().selection, (std::set<int>{0}));
    EXPECT_EQ(PlayOrder(), (std::vector<int>{0}));
    Close(main);
}

TEST_F(PresetListKeys, CtrlAPlaysEveryPreset) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    Apply(3);
    ASSERT_EQ(PlayOrder(), (std::vector<int>{3}));
    Chord({VK_CONTROL}, 'A');
    EXPECT_EQ(static_cast<int>(Presets().selection.size()), Presets().GetCount());
    EXPECT_EQ(static_cast<int>(PlayOrder().size()), Presets().GetCount());
    Close(main);
}

TEST_F(PresetListKeys, LeftAndRightStepALoneSelectedPresetOnTheShownPresetList) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    ASSERT_EQ(Presets().AddFile(PresetFile(main, "Mine.klv")), 1);
    ASSERT_EQ(Presets().GetCount(), 21);
    UISetFrame& set = player->Set();
    struct Step {
        UINT key;
        int position;
        int page;
    };
    Apply(19);
    Presets().SetPage(0, TRUE);
    for (const Step& s :
         {Step{VK_RIGHT, 20, 1}, Step{VK_RIGHT, 0, 0}, Step{VK_LEFT, 20, 1}, Step{VK_LEFT, 19, 0}}) {
        // Whatever list the panel shows, the step shows the preset list.
        set.ShowList(UISetFrame::kShapeListType);
        Chord({}, s.key);
        EXPECT_EQ(set.ShownList, UISetFrame::kPresetListType) << s.position;
        EXPECT_EQ(Presets().selection, (std::set<int>{s.position}));
        EXPECT_EQ(PlayOrder(), (std::vector<int>{s.position}));
        EXPECT_EQ(Presets().page, s.page) << s.position;
    }
    // Several selected: the sequence steps and the selection stays.
    Presets().SelectItem(3, TRUE, 0);
    Presets().ApplySelection(3);
    const std::set<int> both = Presets().selection;
    set.ShowList(UISetFrame::kShapeListType);
    Chord({}, VK_RIGHT);
    EXPECT_EQ(set.ShownList, UISetFrame::kPresetListType);
    EXPECT_EQ(Presets().selection, both);
    Close(main);
}

} // namespace
