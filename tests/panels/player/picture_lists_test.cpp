// The preset panel's shape, image-background and colour lists: what a click, a deletion and a refill
// do to the live preset and to the engine's effects, and which list the panel's box shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/compositor/screen_compositor.h"
#include "engine/effects/effect_globals.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_globals.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "engine/sequence/sequence_host.h"
#include "panels/player/background_lists.h"
#include "panels/player/live_preset_reload.h"
#include "panels/player/player_panels.h"
#include "panels/player/set_frame.h"
#include "panels/player/shape_list_wnd.h"
#include "platform/win/input.h"
#include "platform/win/window_tree.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "tests/engine/outputs/fake_effect.h"
#include "tests/panels/player/lists_fixture.h"
#include "tests/panels/player/player_fixture.h"
#include "tests/support/box_answerer.h"
#include "tests/support/program_state.h"
#include "tests/widgets/widget_fixture.h"

namespace {

using listtest::ListsTest;
using listtest::Shape;
using outputtest::FillEffect;
using testsupport::BoxAnswerer;

TEST_F(ListsTest, ClickingShapesMakesThemTheActiveShapes) {
    struct Case {
        const char* name;
        int imageShapes;
        const char* effect;
        std::vector<int> picked;
        std::vector<std::string> active;
        int fades, animate, deleteOn;
        bool fadeSizeGroup;
    };
    const Case cases[] = {
        // The first image shapes replace the outlines at once, without a fade.
        {"built-in shape in an outline preset", 0, "Original", {3}, {Shape(3)}, 0, 0, 0, false},
        {"three shapes, ascending", 1, "Spread", {25, 2, 7}, {Shape(2), Shape(7), Shape(25)}, 1, 1, 1, true},
        {"one user shape", 1, "Original", {30}, {Shape(30)}, 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentPreset.bImageShape = c.imageShapes;
        CurrentPreset.strEqualizer = c.effect;
        CurrentPresetOptions.waveType = 1;
        CrossFadeActive.store(0);
        waveResets = 0;
        host.textures.clear();
        shapes.ClearSelection();
        for (int p : c.picked) {
            shapes.SelectItem(p, FALSE, 1);
        }
        shapes.ApplySelection(c.picked.front());
        EXPECT_EQ(ActiveShapes(), c.active);
        EXPECT_EQ(CurrentPreset.nShapeIndex, 0);
        EXPECT_EQ(CurrentPreset.bImageShape, 1);
        EXPECT_EQ(CurrentPresetOptions.waveType, c.imageShapes ? 1 : -1);
        EXPECT_EQ(waveResets, c.imageShapes ? 0 : 1);
        EXPECT_EQ(CrossFadeActive.load(), c.fades);
        EXPECT_EQ(CurrentPreset.bAnimateShape, c.animate);
        EXPECT_EQ(FrequencyHandlesFlag.load(), c.animate);
        EXPECT_EQ(animation.back(), c.animate);
        EXPECT_EQ(deleteStates.back(), c.deleteOn);
        EXPECT_EQ(fadeSize.back(), c.fadeSizeGroup);
        // The live preset's shapes have their textures; the outgoing one keeps its own.
        for (const std::string& shape : c.active) {
            EXPECT_NE(std::find(host.textures.begin(), host.textures.end(), shape), host.textures.end());
        }
        EXPECT_EQ(CurrentEffect[0]->Preset, &CurrentPreset);
        EXPECT_EQ(PreviousEffect[0]->Preset, &PreviousPreset);
        EXPECT_EQ(RenderPauseBusy.load(), 0);
    }
    // Nothing selected changes nothing but the Delete button.
    const std::vector<std::string> before = ActiveShapes();
    shapes.ClearSelection();
    shapes.ApplySelection(0);
    EXPECT_EQ(ActiveShapes(), before);
    EXPECT_EQ(deleteStates.back(), 0);
}

TEST_F(ListsTest, EffectsThatCannotBeMadeReenterTheOutputModeAndKeepTheChange) {
    CurrentPreset.bImageShape = 1;
    for (auto& type : EffectInstances) {
        for (auto* cell : type[0]) {
            static_cast<FillEffect*>(cell)->createSucceeds = false;
        }
    }
    Click(shapes, {4});
    EXPECT_EQ(host.reapplies, 1);
    // Re-entered inside the list's own pause, which the list ends.
    EXPECT_STREQ(host.holderWhileReapplied, "shape list");
    EXPECT_EQ(RenderPauseBusy.load(), 0);
    EXPECT_EQ(ActiveShapes(), std::vector<std::string>{Shape(4)});
    EXPECT_EQ(CrossFadeActive.load(), 0);
    Click(images, {2});
    EXPECT_EQ(host.reapplies, 2);
    EXPECT_EQ(CurrentPreset.aStrBg[0], "bg2.jpg");
}

TEST_F(ListsTest, DeletingShapesLeavesTheFirstBuiltInShapeAlone) {
    CurrentPreset.bImageShape = 1;
    Click(shapes, {3, 22});
    shapes.DeleteSelected();
    // Built-in shapes stay; the user shape leaves the list but not the pool.
    EXPECT_EQ(shapes.GetCount(), 39);
    EXPECT_EQ(shapes.GetItemName(22), Shape(23));
    EXPECT_EQ(CurrentPreset.nShapeBoxCnt, 40);
    EXPECT_EQ(ActiveShapes(), std::vector<std::string>{Shape(0)});
    EXPECT_EQ(shapes.selection, (std::set<int>{0}));
    EXPECT_EQ(deleteStates.back(), 0);
    shapes.history.Undo();
    EXPECT_EQ(shapes.GetItemName(22), Shape(22));
}

TEST_F(ListsTest, RefillsMarkTheChosenCellsAndShowTheirPage) {
    struct Case {
        int imageShapes;
        std::vector<int> active;
        std::set<int> marked;
        int page;
    };
    const Case cases[] = {
        {1, {2, 5}, {2, 5}, 0},
        {1, {25, 30}, {25, 30}, 1},
        // Active shapes out of the pool's order are not marked past the first miss.
        {1, {5, 2}, {5}, 0},
        {0, {25}, {}, 0},
    };
    for (const Case& c : cases) {
        CurrentPreset.bImageShape = c.imageShapes;
        CurrentPreset.nShapeCnt = static_cast<int>(c.active.size());
        for (std::size_t i = 0; i < c.active.size(); ++i) {
            CurrentPreset.aStrShape[i] = Shape(c.active[i]);
        }
        shapes.FillFromPreset();
        EXPECT_EQ(shapes.selection, c.marked);
        EXPECT_EQ(shapes.page, c.page);
        EXPECT_FALSE(shapes.history.CanUndo());
    }
    CurrentPreset.nBgBoxIndex = 23;
    CurrentPreset.nColorIndex = 1;
    images.FillFromPreset();
    colours.FillFromPreset();
    EXPECT_EQ(images.selection, (std::set<int>{23}));
    EXPECT_EQ(images.page, 1);
    EXPECT_EQ(colours.selection, (std::set<int>{1}));
    EXPECT_EQ(colours.GetItemName(1), "16711680");
}

TEST_F(ListsTest, ImageAndColourBackgroundsExcludeEachOther) {
    // An image: type 1, its file the one active background, the colour list cleared.
    Click(colours, {1});
    EXPECT_EQ(CurrentPreset.nColorIndex, 1);
    // 16711680 is blue in the third byte.
    EXPECT_EQ(CurrentPreset.nBgRed, 0);
    EXPECT_EQ(CurrentPreset.nBgGreen, 0);
    EXPECT_EQ(CurrentPreset.nBgBlue, 255);
    Click(images, {7});
    EXPECT_EQ(CurrentPreset.nBgType, 1);
    EXPECT_EQ(CurrentPreset.nBgCnt, 1);
    EXPECT_EQ(CurrentPreset.aStrBg[0], "bg7.jpg");
    EXPECT_EQ(CurrentPreset.nBgIndex, 0);
    EXPECT_EQ(CurrentPreset.nBgBoxIndex, 7);
    EXPECT_EQ(CurrentPreset.nColorIndex, -1);
    EXPECT_TRUE(colours.selection.empty());
    EXPECT_EQ(CrossFadeActive.load(), 1);
    EXPECT_NE(std::find(host.textures.begin(), host.textures.end(), "bg7.jpg"), host.textures.end());
    // A colour while the image shows: type 0, the image list cleared.
    Click(colours, {0});
    EXPECT_EQ(CurrentPreset.nBgType, 0);
    EXPECT_EQ(CurrentPreset.nBgRed, 255);
    EXPECT_EQ(CurrentPreset.nBgBoxIndex, -1);
    EXPECT_TRUE(images.selection.empty());
    // The chosen colour again: black, nothing chosen.
    Click(colours, {0});
    EXPECT_EQ(CurrentPreset.nBgRed, 0);
    EXPECT_EQ(CurrentPreset.nColorIndex, -1);
    EXPECT_TRUE(colours.selection.empty());
    // The chosen image again: no image background, black, neither list selected.
    Click(images, {7});
    Click(images, {7});
    EXPECT_EQ(CurrentPreset.nBgType, 0);
    EXPECT_EQ(CurrentPreset.nBgIndex, -1);
    EXPECT_EQ(CurrentPreset.nBgBoxIndex, -1);
    EXPECT_TRUE(images.selection.empty());
    EXPECT_TRUE(colours.selection.empty());
    // Choosing a colour leaves the preset's colours as they are.
    EXPECT_EQ(CurrentPreset.nColorCnt, 3);
    EXPECT_EQ(CurrentPreset.aCrBGColor[0], 0x0000FF);
    EXPECT_EQ(RenderPauseBusy.load(), 0);
}

TEST_F(ListsTest, DeletingBackgroundsClearsThemAndKeepsThePresetColoursInStep) {
    Click(images, {4});
    images.SelectItem(9, FALSE, 1);
    images.DeleteSelected();
    EXPECT_EQ(images.GetCount(), 28);
    EXPECT_EQ(CurrentPreset.nBgType, 0);
    EXPECT_EQ(CurrentPreset.nBgBoxIndex, -1);
    EXPECT_EQ(CurrentPreset.nBgBoxCnt, 30);

    Click(colours, {1});
    colours.DeleteSelected();
    // The other colours stay, in their order; the background is black.
    EXPECT_EQ(CurrentPreset.nColorCnt, 2);
    EXPECT_EQ(CurrentPreset.aCrBGColor[0], 0x0000FF);
    EXPECT_EQ(CurrentPreset.aCrBGColor[1], 0x00FF00);
    EXPECT_EQ(CurrentPreset.nBgBlue, 0);
    EXPECT_EQ(CurrentPreset.nColorIndex, -1);
    colours.FillFromPreset();
    EXPECT_EQ(colours.GetCount(), 2);
    EXPECT_EQ(colours.GetItemName(1), std::to_string(0x00FF00));
}

TEST_F(ListsTest, ThePickerAddsColoursUpToThePresetsSlots) {
    COLORREF answer = 0x123456;
    bool cancel = false;
    int shown = 0;
    colours.pickColour = [&](COLORREF* chosen) {
        ++shown;
        *chosen = answer;
        return !cancel;
    };
    EXPECT_EQ(colours.OpenFiles(), 1);
    EXPECT_EQ(colours.GetCount(), 4);
    EXPECT_EQ(colours.GetItemName(3), std::to_string(0x123456));
    EXPECT_EQ(CurrentPreset.nColorCnt, 4);
    EXPECT_EQ(CurrentPreset.aCrBGColor[3], 0x123456);
    EXPECT_TRUE(colours.history.pendingAdditions.size() == 1);
    cancel = true;
    EXPECT_EQ(colours.OpenFiles(), 0);
    EXPECT_EQ(colours.GetCount(), 4);
    cancel = false;
    for (int i = 4; i < kPresetListSlots; ++i) {
        ASSERT_EQ(colours.AddFile(std::to_string(i)), 1);
    }
    EXPECT_EQ(colours.AddFile("5"), 0);
    EXPECT_EQ(CurrentPreset.nColorCnt, kPresetListSlots);
    // Full: the limit message, no picker.
    shown = 0;
    BoxAnswerer answerer;
    EXPECT_EQ(colours.OpenFiles(), 0);
    EXPECT_EQ(answerer.boxes, 1);
    EXPECT_EQ(shown, 0);
}

TEST_F(ListsTest, PastesBetweenListsStopAtThePresetsSlots) {
    // A copy of three images into the shape list: appended, one undo step, the pool grows.
    CurrentPreset.nShapeBoxCnt = 20;
    shapes.FillFromPreset();
    images.selection = {1, 2, 3};
    images.CopyItems();
    EXPECT_EQ(shapes.PasteItems(), 1);
    EXPECT_EQ(shapes.GetCount(), 23);
    EXPECT_EQ(shapes.GetItemName(22), "bg3.jpg");
    EXPECT_EQ(CurrentPreset.nShapeBoxCnt, 23);
    EXPECT_EQ(CurrentPreset.aStrShapeBox[20], "bg1.jpg");
    // The same copy again: the names are there already.
    shapes.PasteItems();
    EXPECT_EQ(shapes.GetCount(), 23);
    shapes.history.Undo();
    EXPECT_EQ(shapes.GetCount(), 20);
    // Colours and images do not mix, either way.
    colours.selection = {0};
    colours.CopyItems();
    images.PasteItems();
    EXPECT_EQ(images.GetCount(), 30);
    images.selection = {0};
    images.CopyItems();
    colours.PasteItems();
    EXPECT_EQ(colours.GetCount(), 3);

    // A pool two short of its slots takes two of five.
    CurrentPreset.nBgBoxCnt = 126;
    for (int i = 30; i < 126; ++i) {
        CurrentPreset.aStrBgBox[static_cast<std::size_t>(i)] = "bg" + std::to_string(i) + ".jpg";
    }
    images.FillFromPreset();
    shapes.selection = {2, 3, 4, 5, 6};
    shapes.CopyItems();
    images.PasteItems();
    EXPECT_EQ(images.GetCount(), kPresetListSlots);
    EXPECT_EQ(CurrentPreset.nBgBoxCnt, kPresetListSlots);
    EXPECT_EQ(CurrentPreset.aStrBgBox[127], Shape(3));
    EXPECT_EQ(RenderPauseBusy.load(), 0);
}

TEST_F(ListsTest, ACutPastedIntoAnotherListHoldsTheEngineToTheEnd) {
    Click(images, {5});
    images.selection = {5, 6};
    images.CutItems();
    shapes.PasteItems();
    EXPECT_EQ(images.GetCount(), 28);
    EXPECT_EQ(images.GetItemName(5), "bg7.jpg");
    EXPECT_EQ(shapes.GetItemName(40), "bg5.jpg");
    EXPECT_EQ(shapes.GetItemName(41), "bg6.jpg");
    EXPECT_EQ(CurrentPreset.nBgType, 0);
    EXPECT_EQ(RenderPauseBusy.load(), 0);
    EXPECT_EQ(ListClipboard.state, 0);
    // Undo in the source brings the cut cells back.
    images.history.Undo();
    EXPECT_EQ(images.GetItemName(5), "bg5.jpg");
    // The removal re-applies the live preset; inside a paste that leaves the engine held.
    {
        const CRenderPause hold("list paste");
        images.selection = {3};
        images.DeleteSelected();
        colours.selection = {0};
        colours.DeleteSelected();
        EXPECT_STREQ(RenderPauseHolder(), "list paste");
    }
    EXPECT_EQ(RenderPauseBusy.load(), 0);
}

TEST(PresetPanelBox, TheListButtonsShowOneListAtATime) {
    const testsupport::ProgramState state;
    wtest::FakeShell shell;
    InstallWidgetShell(&shell);
    {
        CPlayerPanels panels;
        ptest::Parent parent;
        ASSERT_TRUE(ptest::BuildSetFrame(panels, parent));
        UISetFrame& set = panels.Set();
        ShowWindow(set.GetSafeHwnd(), SW_SHOW);
        auto visible = [](YUIListWnd& list) { return IsWindowVisible(list.GetSafeHwnd()) != FALSE; };
        EXPECT_EQ(set.ShowList(UISetFrame::kPresetListType), 0);
        EXPECT_TRUE(visible(set.PresetList));
        EXPECT_FALSE(visible(set.ShapeList));
        struct Case {
            int type;
            YUIListWnd* list;
        };
        for (const Case c :
             {Case{UISetFrame::kShapeListType, &set.ShapeList}, Case{UISetFrame::kImageListType, &set.BGList},
              Case{UISetFrame::kColourListType, &set.ColorList},
              Case{UISetFrame::kPresetListType, &set.PresetList}}) {
            EXPECT_EQ(set.ShowList(c.type), 1);
            EXPECT_EQ(&set.ShownListWnd(), c.list);
            EXPECT_EQ(panels.ShownListType(), static_cast<unsigned>(c.type));
            for (YUIListWnd* list :
                 {static_cast<YUIListWnd*>(&set.PresetList), static_cast<YUIListWnd*>(&set.ShapeList),
                  static_cast<YUIListWnd*>(&set.BGList), static_cast<YUIListWnd*>(&set.ColorList)}) {
                EXPECT_EQ(visible(*list), list == c.list) << c.type;
            }
        }
        // The play list takes the box; back in preset mode the shown list returns.
        set.ShowList(UISetFrame::kColourListType);
        set.SetPlayListMode();
        EXPECT_FALSE(visible(set.ColorList));
        set.SetPresetMode();
        EXPECT_TRUE(visible(set.ColorList));
        EXPECT_FALSE(visible(set.PresetList));
        panels.ShowPresetList();
        EXPECT_TRUE(visible(set.PresetList));
        // The panel's list buttons: Shape, Image BG, Color BG, Preset.
        const int types[] = {UISetFrame::kShapeListType, UISetFrame::kImageListType,
                             UISetFrame::kColourListType, UISetFrame::kPresetListType};
        for (std::size_t i = 0; i < set.ListButtons.size(); ++i) {
            YUIEventRecord press;
            press.sender = &set.ListButtons[i];
            UISetFrame::OnPanelButton(&press, YUIN_BTN_DOWN);
            EXPECT_EQ(set.ShownList, types[i]);
            EXPECT_EQ(set.ListButtons[i].frame, 1);
        }
    }
    InstallWidgetShell(nullptr);
}

} // namespace
