// The preset panel's shape, image-background and colour lists over a live preset of 40 shapes, 30
// image backgrounds and three colours, with stand-in effects on screen and a sequence host that
// records what the lists ask of the engine.
#pragma once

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
#include "panels/player/shape_list_wnd.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "tests/engine/outputs/fake_effect.h"
#include "tests/support/engine_state.h"
#include "tests/support/preset_state.h"
#include "tests/widgets/widget_fixture.h"

namespace listtest {

using outputtest::FillEffect;

class RecordingHost : public CSequenceHost {
public:
    void HideFrequencyTip() override { ++tipHides; }
    void ReapplyOutputMode() override {
        ++reapplies;
        holderWhileReapplied = RenderPauseHolder();
    }
    void LoadImageTexture(const PresetTextureRequest& request) override { textures.push_back(request.name); }

    int tipHides = 0, reapplies = 0;
    const char* holderWhileReapplied = nullptr;
    std::vector<std::string> textures;
};

inline std::string Shape(int i) {
    return "shape" + std::to_string(i) + ".png";
}

struct ListsTest : wtest::WidgetTest {
    // The effect instances, the outputs, the pause and the overlay flags the lists change: put back.
    testsupport::EngineState engineState;
    // The live preset the lists edit and the sequence that makes its effects: fresh, and left so.
    testsupport::PresetState presetState;
    UIShapeListWnd shapes;
    UIBGListWnd images;
    UIColorListWnd colours;
    RecordingHost host;
    std::vector<int> deleteStates, animation;
    std::vector<bool> fadeSize;
    int waveResets = 0;

    void SetUp() override {
        WidgetTest::SetUp();
        CreatePauseEvents();
        SetSequenceHost(&host);
        for (auto& type : EffectInstances) {
            for (auto*& cell : type[0]) {
                cell = new FillEffect();
            }
        }
        OutputCount = 1;
        CurrentPreset.strEqualizer = "Original";
        CurrentPreset.nShapeBoxCnt = 40;
        for (int i = 0; i < 40; ++i) {
            CurrentPreset.aStrShapeBox[static_cast<std::size_t>(i)] = Shape(i);
        }
        CurrentPreset.nBgBoxCnt = 30;
        for (int i = 0; i < 30; ++i) {
            CurrentPreset.aStrBgBox[static_cast<std::size_t>(i)] = "bg" + std::to_string(i) + ".jpg";
        }
        CurrentPreset.nColorCnt = 3;
        CurrentPreset.aCrBGColor[0] = 0x0000FF;
        CurrentPreset.aCrBGColor[1] = 16711680;
        CurrentPreset.aCrBGColor[2] = 0x00FF00;
        CurrentPreset.nBgBoxIndex = -1;
        CurrentPreset.nColorIndex = -1;
        // An effect is on screen, so a change can fade from it.
        ASSERT_EQ(PresetSequence.CreateEffects("Original", &CurrentPreset, &CurrentPresetOptions), 1);

        const HWND parent = panel.GetSafeHwnd();
        ASSERT_TRUE(shapes.Create(RECT{0, 0, 400, 235}, parent));
        ASSERT_TRUE(images.Create(RECT{0, 0, 400, 235}, parent));
        ASSERT_TRUE(colours.Create(RECT{0, 0, 400, 235}, parent));
        images.colourList = &colours;
        colours.imageList = &images;
        shapes.hooks.deleteEnabled = [this](int on) { deleteStates.push_back(on); };
        shapes.hooks.waveButtonsNormal = [this] { ++waveResets; };
        shapes.hooks.animationGroups = [this](int on) { animation.push_back(on); };
        shapes.hooks.effectGroup = [this](bool fade) { fadeSize.push_back(fade); };
        shapes.FillFromPreset();
        images.FillFromPreset();
        colours.FillFromPreset();
        CrossFadeActive.store(0);
    }
    void TearDown() override {
        // The stand-in effects go, and nothing is left pointing at them.
        CurrentEffect[0] = PreviousEffect[0] = nullptr;
        for (auto& type : EffectInstances) {
            for (auto*& cell : type[0]) {
                delete cell;
                cell = nullptr;
            }
        }
        SetSequenceHost(nullptr);
        WidgetTest::TearDown();
    }
    std::vector<std::string> ActiveShapes() const {
        return {CurrentPreset.aStrShape.begin(), CurrentPreset.aStrShape.begin() + CurrentPreset.nShapeCnt};
    }
    void Click(YUIListWnd& list, std::initializer_list<int> positions) {
        list.ClearSelection();
        for (int p : positions) {
            list.SelectItem(p, FALSE, 1);
        }
        list.ApplySelection(*positions.begin());
    }
};

} // namespace listtest
