// What the visual panels and the preset panel do to each other in the whole player: the wave modes
// keep the shape list's selection aside and give it back, and the preview's response range shows
// while both the display control panel and the preset panel are open.
#include <set>
#include <vector>

#include "engine/osd/osd_globals.h"
#include "presets/record/preset_record.h"
#include "shell/key_commands.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;

using VisualPanelLinks = WholePlayer;

TEST_F(VisualPanelLinks, WaveModesKeepTheShapeSelectionAsideAndGiveItBack) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    UIListWnd& shapes = player->Set().ShapeList;
    ASSERT_GE(shapes.GetCount(), 3);
    PresetOptions& o = CurrentPresetOptions;
    const auto select = [&shapes](const std::set<int>& positions) {
        shapes.ClearSelection();
        for (int p : positions) {
            shapes.SelectItem(p, TRUE, 1);
        }
    };
    o.waveType = -1;
    select({0, 2});
    // Ctrl+9: "1.7", then "XP", then none; the second wave mode saved the empty selection.
    player->AddonKey(kAddonNextWaveMode);
    EXPECT_EQ(o.waveType, 0);
    EXPECT_TRUE(shapes.selection.empty());
    player->AddonKey(kAddonNextWaveMode);
    EXPECT_EQ(o.waveType, 1);
    player->AddonKey(kAddonNextWaveMode);
    EXPECT_EQ(o.waveType, -1);
    EXPECT_TRUE(shapes.selection.empty());

    // The Wave17 button's press on and off again selects the shapes of before.
    select({1, 2});
    YUIPointEventRecord press;
    press.sender = &player->Visual().Addon().Buttons[UIAddonFrame::kWave17];
    UIAddonFrame::EventProc(&press, YUIN_BTN_DOWN);
    EXPECT_EQ(o.waveType, 0);
    EXPECT_TRUE(shapes.selection.empty());
    UIAddonFrame::EventProc(&press, YUIN_BTN_DOWN);
    EXPECT_EQ(o.waveType, -1);
    EXPECT_EQ(shapes.selection, (std::set<int>{1, 2}));
    Close(main);
}

TEST_F(VisualPanelLinks, TheResponseRangeShowsWhileTheControlAndPresetPanelsAreOpen) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    UIControlFrame& control = player->Visual().Control();
    constexpr int kBoth = kControlPanelOpen | kPresetPanelOpen;
    ASSERT_EQ(PanelOpenFlags.load() & kBoth, 0);
    // The display control panel does not start at its closed place: the first slide closes it, and
    // its bit stays clear.
    control.SlidePanel();
    EXPECT_EQ(PanelOpenFlags.load() & kBoth, 0);
    control.SlidePanel();
    EXPECT_EQ(PanelOpenFlags.load() & kBoth, kControlPanelOpen);
    // The preset panel sets its bit while it is open.
    player->Bar().TogglePlayListPart();
    EXPECT_EQ(PanelOpenFlags.load() & kBoth, kBoth);

    // The engine places the handles on the frequency axis of the preview.
    MaxHandleRect.Set(0, 0, 0, 0);
    FrequencyHandlesFlag.store(1);
    EXPECT_TRUE(PumpUntil([] { return MaxHandleRect.left.load() == 361; }));

    player->Bar().TogglePlayListPart();
    EXPECT_EQ(PanelOpenFlags.load() & kBoth, kControlPanelOpen);
    control.SlidePanel();
    EXPECT_EQ(PanelOpenFlags.load() & kBoth, 0);
    Close(main);
}

} // namespace
