// A look built in the preset list comes back after a restart: a preset saved as a new file, its
// shapes edited and saved again, is listed at the next start with the picture of the frame it was
// saved from, and applying it draws the frame it drew before the restart.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "presets/files/preset_files_host.h"
#include "tests/panels/player/dialog_keys.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;
using namespace dialogkeys;
using namespace testsupport;

using PresetLook = WholePlayer;

// The mean difference of two pictures of one size per colour channel; a large number for pictures
// of different sizes or none.
double Difference(const YImage* a, const YImage* b) {
    if (!a || !b || a->Width() != b->Width() || a->Height() != b->Height()) {
        return 1e9;
    }
    double sum = 0;
    const int pixels = a->Width() * a->Height();
    for (int i = 0; i < pixels * 4; ++i) {
        if (i % 4 != 3) {
            sum += std::abs(static_cast<int>(a->Bits()[i]) - static_cast<int>(b->Bits()[i]));
        }
    }
    return sum / (pixels * 3);
}

// The frame the engine shows once the look has settled (with no sound playing, a look draws the
// same frame over and over).
std::unique_ptr<YImage> SettledFrame() {
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    return PresetFilesHost().GrabThumbnail();
}

TEST_F(PresetLook, ASavedLookComesBackAfterARestart) {
    const std::vector<int> editedShapes = {7, 9};
    std::string look;
    std::vector<std::string> shapeNames;
    std::unique_ptr<YImage> savedFrom, drawn;
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        main.LastPresetFolder = media.string();
        Apply(5);
        savedFrom = SettledFrame();
        WithSteps({[] { ChooseName("look"); }}, [this] { EXPECT_EQ(Presets().SavePresetAs(), 1); });
        look = (media / "look.KLV").string();
        ASSERT_EQ(UserItems(), (std::vector<std::string>{look}));

        Apply(UIPresetListWnd::kBuiltInCount);
        UIShapeListWnd& shapes = player->Set().ShapeList;
        shapes.ClearSelection();
        for (int position : editedShapes) {
            shapes.SelectItem(position, FALSE, 0);
            shapeNames.push_back(
                CurrentPreset.aStrShapeBox[static_cast<std::size_t>(shapes.IndexAt(position))]);
        }
        shapes.ApplySelection(0);
        player->Act(PanelAction::SavePreset);
        drawn = SettledFrame();
        Close(main);
    }

    CKLV main;
    ASSERT_TRUE(Start(main));
    ASSERT_EQ(UserItems(), (std::vector<std::string>{look}));
    // The cell shows the frame the file was saved from.
    const std::unique_ptr<YImage> cell = Presets()
                                             .GetItemAt(UIPresetListWnd::kBuiltInCount)
                                             .provider->MakeImage(0, savedFrom->Width(), savedFrom->Height());
    EXPECT_LT(Difference(cell.get(), savedFrom.get()), 1.0);
    Apply(UIPresetListWnd::kBuiltInCount);
    EXPECT_EQ(CurrentPreset.nShapeCnt, static_cast<int>(shapeNames.size()));
    for (std::size_t i = 0; i < shapeNames.size(); ++i) {
        EXPECT_EQ(CurrentPreset.aStrShape[i], shapeNames[i]) << i;
    }
    EXPECT_LT(Difference(SettledFrame().get(), drawn.get()), 1.0);
    Close(main);
}

} // namespace
