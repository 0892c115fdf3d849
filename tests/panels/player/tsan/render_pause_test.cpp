// The render pause with the engine drawing on its own thread, in the whole player started headless:
// preset changes, list pastes, a capture and output-mode switches each hold the engine while they
// change what it reads, and let it draw again afterwards; a quick capture asks the engine for its
// picture and waits for it. Built and run under ThreadSanitizer by scripts/test, where a change made
// outside the pause is a reported race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_timer.h"
#include "engine/osd/osd_codes.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "panels/player/capture.h"
#include "platform/win/resource.h"
#include "shell/display_host.h"
#include "shell/shell_globals.h"
#include "tests/panels/player/whole_player.h"
#include "tests/support/modal_steps.h"

namespace {

using namespace wholeplayer;
using testsupport::Press;
using testsupport::WithSteps;

class RenderPauseWithTheEngine : public WholePlayer {
protected:
    // Nothing holds the engine between the operations: it draws with what they left.
    static void ExpectLetGo(const char* after) {
        EXPECT_EQ(RenderPauseBusy.load(), 0) << after;
        EXPECT_EQ(RenderPauseHolder(), nullptr) << after;
        EXPECT_FALSE(HoldEvent->IsSet()) << after;
    }
    void ChangePresets() {
        for (int position : {2, 5, 7}) {
            Apply(position);
        }
        // Several presets chosen: the sequence steps through them as the automatic change does.
        Presets().ClearSelection();
        for (int position : {1, 3, 4}) {
            Presets().SelectItem(position, FALSE, 0);
        }
        Presets().ApplySelection(0);
        Pump();
        EXPECT_EQ(PresetSequence.Next(), 1);
        EXPECT_EQ(PresetSequence.Previous(), 1);
        ExpectLetGo("preset changes");
    }
    // Shapes copied into the image backgrounds and cut back: each paste holds the engine over all it
    // changes, the live preset's lists and effects among them.
    void PasteLists() {
        UIShapeListWnd& shapes = player->Set().ShapeList;
        UIBGListWnd& images = player->Set().BGList;
        shapes.FillFromPreset();
        images.FillFromPreset();
        const int imagesBefore = images.GetCount();
        shapes.selection = {0, 1};
        shapes.CopyItems();
        images.PasteItems();
        EXPECT_EQ(images.GetCount(), imagesBefore + 2);
        images.ClearSelection();
        images.SelectItem(imagesBefore, FALSE, 0);
        images.ApplySelection(imagesBefore);
        images.selection = {imagesBefore, imagesBefore + 1};
        images.CutItems();
        shapes.PasteItems();
        EXPECT_EQ(images.GetCount(), imagesBefore);
        shapes.ClearSelection();
        shapes.SelectItem(0, FALSE, 0);
        shapes.SelectItem(shapes.GetCount() - 1, FALSE, 0);
        shapes.ApplySelection(0);
        ExpectLetGo("list pastes");
    }
    void Capture() {
        WithSteps({[] {
                      EXPECT_STREQ(RenderPauseHolder(), "capture");
                      Press(VK_ESCAPE);
                  }},
                  [this] { player->Bar().CaptureScreen(); });
        ExpectLetGo("a capture");
    }
    // The engine draws the picture and hands it over; nothing is held.
    static void QuickCapture(CKLV& main) {
        main.QuickCapture();
        EXPECT_EQ(GetOsdCode(), kOsdCapture);
        ExpectLetGo("a quick capture");
    }
    void SwitchOutputs(CKLV& main) {
        main.Display().ToggleFullScreen();
        EXPECT_EQ(OutputMode.load(), kOutputFullScreen);
        ExpectLetGo("full screen");
        Pump();
        main.Display().ToggleFullScreen();
        EXPECT_EQ(OutputMode.load(), kOutputPreview);
        ExpectLetGo("the preview");
        // A re-entry, as after a lost device.
        main.Display().ReapplyOutputMode();
        EXPECT_EQ(OutputMode.load(), kOutputPreview);
        ExpectLetGo("a re-entry");
    }
};

TEST_F(RenderPauseWithTheEngine, EveryHolderLetsTheEngineGoWhenItIsDone) {
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        // The view stands where the start page was.
        player->Bar().TogglePlayListPart();
        player->Bar().TogglePlayListPart();
        ASSERT_EQ(RenderViewShown, 1);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            ChangePresets();
            PasteLists();
            Capture();
            QuickCapture(main);
            SwitchOutputs(main);
        }
        Close(main);
    }
    // The engine drew beside all of it: read once the close has joined its thread.
    EXPECT_GT(FrameTimer.MeasuredFrameRate, 0.0f);
}

} // namespace
