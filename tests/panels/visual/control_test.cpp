// The display control panel: key commands on the live preset, the update after an applied preset,
// the zoom and flow buttons and the response-range steps.
#include <cmath>
#include <functional>

#include "engine/osd/osd_codes.h"
#include "panels/visual/panel_build.h"
#include "shell/key_commands.h"
#include "shell/main_window.h"
#include "tests/panels/visual/panels_fixture.h"

namespace {

using vtest::PanelsTest;
using C = UIControlFrame;

// The table's start values pass through each slider's own limits, so a start outside the range
// ends at the nearest bound, and a start between snap points ends on a point.
TEST_F(PanelsTest, BuiltSlidersStartWhereTheTableSaysAndOnlyTheirOwnGroupsAreEnabled) {
    EXPECT_FLOAT_EQ(Control().Sliders[C::kZoomFlowSpeed].slider.value, 50.0f); // 56 held by the range
    EXPECT_FLOAT_EQ(Control().Sliders[C::kHMove].slider.value, -15.0f);
    EXPECT_FLOAT_EQ(Control().Sliders[C::kFadeSize].slider.value, 0.0f);
    EXPECT_FLOAT_EQ(Control().Sliders[C::kSizeContrast].slider.snapData, 0.0f); // 7 snaps to the first point
    EXPECT_TRUE(IsWindowEnabled(Control().Sliders[C::kFITime].slider.m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(Control().Buttons[C::kFullScreen].m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(Control().Sliders[C::kShapeSize].slider.m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(Control().Buttons[C::kRotateScreen].m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(Control().Buttons[C::kMixColor].m_hWnd));
}

// The two digits at the end of a thumb key run from 11 to 33 over a three by three grid, so the
// first piece is 11 and the piece at offset 8 is 33. An unknown key gives index -1, which callers
// must check before they use it as an index.
TEST_F(PanelsTest, SlidersTakeTheirSkinPiecesByKey) {
    services.skinPieces = true;
    YUISliderWnd& slider = Control().Sliders[C::kShapeSize].slider;
    SetSliderSkin(slider, services);
    EXPECT_EQ(slider.images[YUISliderWnd::kTrackLeft], services.SkinImage("SliderChannel_Inact_11"));
    EXPECT_EQ(slider.images[YUISliderWnd::kDisabledThumb], services.SkinImage("SliderThumb_Dis_11"));
    EXPECT_EQ(slider.images[YUISliderWnd::kDisabledThumb + 8], services.SkinImage("SliderThumb_Dis_33"));
    EXPECT_EQ(slider.images[YUISliderWnd::kNormalThumb], services.SkinImage("SliderThumb_Act_11"));
    EXPECT_EQ(slider.images[YUISliderWnd::kNormalThumb + 8], services.SkinImage("SliderThumb_Act_33"));
    EXPECT_EQ(SkinStateImageIndex("SliderThumb_Dis_11"), 12);
    EXPECT_EQ(SkinStateImageIndex("ComboBtn_Act"), 40);
    EXPECT_EQ(SkinStateImageIndex("NoSuchPiece"), -1);
}

// The rows share one live preset and run in order: shape size goes up to 24 and the next row
// brings it back to 23, and the two fade size rows go to -1 and then -2. A command at the end of
// its range, such as moving up at 50, still shows its text.
TEST_F(PanelsTest, SliderCommandsStepTheSliderAndWriteTheLiveField) {
    PresetData& p = CurrentPreset;
    PresetOptions& o = CurrentPresetOptions;
    struct Case {
        int command;
        // A function is used here, not a pointer to member, because the fields lie in two structs
        // and have both whole and float types.
        std::function<float()> field;
        float expected;
        int code;
    } cases[] = {
        {kCtlShapeSizeUp, [&] { return float(p.nShapeSize); }, 24, kOsdShapeSize},
        {kCtlShapeSizeDown, [&] { return float(p.nShapeSize); }, 23, kOsdShapeSize},
        {kCtlShapeNumberUp, [&] { return float(p.nShapeNumber); }, 53, kOsdShapeNumber},
        {kCtlWidthUp, [&] { return float(p.nWidth); }, 51, kOsdWidth},
        {kCtlHeightDown, [&] { return float(p.nHeight); }, 49, kOsdHeight},
        {kCtlMoveHUp, [&] { return float(p.nPanningx); }, -14, kOsdMoveH},
        {kCtlMoveVUp, [&] { return float(p.nPanningy); }, 50, kOsdMoveV}, // at the top already
        {kCtlMoveVDown, [&] { return float(p.nPanningy); }, 49, kOsdMoveV},
        {kCtlFadeStartDown, [&] { return float(p.nFoStartValue); }, 94, kOsdShapeOpacity},
        {kCtlFadeOutTimeUp, [&] { return p.fFoTime; }, 1.6f, kOsdFadeOutTime},
        // 49.9 stored whole
        {kCtlZoomFlowSpeedDown, [&] { return float(p.nFoSpeed); }, 49, kOsdZoomFlowSpeed},
        {kCtlFadeInTimeUp, [&] { return o.fFadeInTime; }, 1.6f, kOsdFadeInTime},
        {kCtlFadeSizeDown, [&] { return float(o.cFadeSize); }, -1, kOsdScaleOut},
        {kCtlFadeSizeDown, [&] { return float(o.cFadeSize); }, -2, kOsdScaleOut},
    };
    for (const Case& c : cases) {
        services.osd.clear();
        EXPECT_EQ(Control().DoKeyCommand(c.command), 1);
        // The time sliders move in tenths, which a float cannot hold exactly, so the values are
        // compared with a small tolerance.
        EXPECT_NEAR(c.field(), c.expected, 1e-5) << "command " << c.command;
        EXPECT_EQ(services.osd, std::vector<int>{c.code}) << "command " << c.command;
        EXPECT_EQ(GetOsdCode(), c.code);
    }
    // Each command also clears the typed input once, including the one that could not move its
    // slider.
    EXPECT_EQ(services.typedClears, static_cast<int>(std::size(cases)));
}

// The slider is put at its lowest value first, so the step down has nowhere to go: the field reads
// 1, not 0, and the text appears all the same.
TEST_F(PanelsTest, StepsClampAtTheEndsAndStillShowTheirText) {
    Control().Sliders[C::kShapeSize].slider.SetValue(1, 0, 1);
    Control().DoKeyCommand(kCtlShapeSizeDown);
    EXPECT_EQ(CurrentPreset.nShapeSize, 1);
    EXPECT_EQ(services.LastOsd(), kOsdShapeSize);
}

// The first two commands come while bAnimateShape is 0 and must leave the sliders alone as well as
// the fields. Had the ignored steps moved them, the values read after the flag is set would be a
// step away from 57 and 14.
TEST_F(PanelsTest, AnimatedShapeCommandsActOnlyWhileShapesAnimate) {
    Control().DoKeyCommand(kCtlAniShapeSpeedUp);
    Control().DoKeyCommand(kCtlAniResponseSensUp);
    EXPECT_TRUE(services.osd.empty());
    EXPECT_EQ(CurrentPreset.nShapeChangeSpeed, 0);
    CurrentPreset.bAnimateShape = 1;
    Control().DoKeyCommand(kCtlAniShapeSpeedUp);
    Control().DoKeyCommand(kCtlAniResponseSensDown);
    EXPECT_EQ(CurrentPreset.nShapeChangeSpeed, 57);
    EXPECT_EQ(CurrentPreset.nRespSensitivity, 14);
    EXPECT_EQ(services.osd, (std::vector<int>{kOsdAnimateShapeSpeed, kOsdAnimateResponseSens}));
}

// The slider starts on its first point, 0, so four steps walk through 25, 50, 75 and 100, and the
// fifth stays at 100 but still shows its text. The field receives the data of the snap point, not
// a slider position.
TEST_F(PanelsTest, SizeContrastMovesBetweenSnapPointsAndStoresTheirData) {
    const int expected[] = {25, 50, 75, 100, 100};
    for (int e : expected) {
        Control().DoKeyCommand(kCtlSizeContrastNext);
        EXPECT_EQ(CurrentPreset.nSizeContrast, e);
        EXPECT_EQ(services.LastOsd(), kOsdSizeContrast);
    }
    Control().DoKeyCommand(kCtlSizeContrastPrevious);
    EXPECT_EQ(CurrentPreset.nSizeContrast, 75);
}

// A step is a twentieth of the axis from 40 to 22050 on a log scale, a factor of (22050 /
// 40)^0.05, about 1.371. So 1000 goes up to about 1371, and 45 goes down to about 32.8. The
// command then holds the result between the axis ends, the other end of the range and the handle.
TEST_F(PanelsTest, ResponseRangeStepsFollowTheLogAxisWithinTheirBounds) {
    EXPECT_NEAR(C::FrequencyStep(1000.0f, 1) / 1000.0f, std::pow(22050.0 / 40.0, 0.05), 1e-4);
    EXPECT_NEAR(C::FrequencyStep(45.0f, -1), 32.8f, 0.1f);
    // The response commands need more than one shape; with a count of 1, as at the end of this
    // test, they do nothing.
    CurrentPreset.nShapeCnt = 2;
    struct Case {
        float max, min;
        int command;
        float minHandle, maxHandle;
        float expectMax, expectMin;
        int code;
    } cases[] = {
        {20000, 100, kCtlResponseMaxUp, 40, 22050, 22050, 100, kOsdResponseMax}, // the step's 27422 capped
        {1000, 45, kCtlResponseMinDown, 40, 22050, 1000, 40, kOsdResponseMin},   // 32.8 raised to 40
        {1000, 900, kCtlResponseMaxDown, 40, 22050, 900, 900, kOsdResponseMax},  // not below the minimum
        {1000, 100, kCtlResponseMaxDown, 800, 22050, 800, 100, kOsdResponseMax}, // not below the min handle
        {1000, 800, kCtlResponseMinUp, 40, 22050, 1000, 1000, kOsdResponseMin},  // not above the maximum
        {1000, 100, kCtlResponseMinUp, 40, 120, 1000, 120, kOsdResponseMin},     // not above the max handle
    };
    for (const Case& c : cases) {
        // Each case sets both frequencies and both handles anew, so unlike the step tables of the
        // other tests these rows do not depend on their order.
        CurrentPreset.fRespFreqMax = c.max;
        CurrentPreset.fRespFreqMin = c.min;
        services.minHandle = c.minHandle;
        services.maxHandle = c.maxHandle;
        Control().DoKeyCommand(c.command);
        EXPECT_NEAR(CurrentPreset.fRespFreqMax, c.expectMax, 0.01f) << c.command;
        EXPECT_NEAR(CurrentPreset.fRespFreqMin, c.expectMin, 0.01f) << c.command;
        EXPECT_EQ(services.LastOsd(), c.code);
    }
    CurrentPreset.nShapeCnt = 1;
    services.osd.clear();
    Control().DoKeyCommand(kCtlResponseMaxUp);
    EXPECT_TRUE(services.osd.empty());
}

// One command serves both directions, and the text shown names the state reached. A command number
// the panel does not know, 77, is answered with 1 as well, without any text.
TEST_F(PanelsTest, HelpModeCommandTogglesWithItsTwoTexts) {
    Control().DoKeyCommand(kCtlHelpMode);
    EXPECT_EQ(HelpMode.load(), 1);
    EXPECT_EQ(services.LastOsd(), kOsdHelpModeOn);
    Control().DoKeyCommand(kCtlHelpMode);
    EXPECT_EQ(HelpMode.load(), 0);
    EXPECT_EQ(services.LastOsd(), kOsdHelpModeOff);
    services.osd.clear();
    EXPECT_EQ(Control().DoKeyCommand(77), 1);
    EXPECT_TRUE(services.osd.empty());
}

TEST_F(PanelsTest, ButtonCommandsDoNothingWhileTheirButtonsAreDisabled) {
    // The loop relies on the button commands having consecutive numbers from kCtlMixColor to
    // kCtlFlowBottom; a command put between them is tested here too.
    for (int command = kCtlMixColor; command <= kCtlFlowBottom; ++command) {
        EXPECT_EQ(Control().DoKeyCommand(command), 1);
    }
    EXPECT_TRUE(services.osd.empty());
    EXPECT_EQ(CurrentPreset.bMixShape, 0);
    EXPECT_EQ(CurrentPreset.eDelayMode, 0);
}

// The handlers act only on enabled buttons, so the test enables them first. Enabling a region is
// enough for the buttons inside it, while the rotate button is enabled by itself.
TEST_F(PanelsTest, EnabledButtonsSwitchTheirModes) {
    for (YUIRegionWnd* r : {&Control().Color.region, &Control().ZoomORFlow.region}) {
        r->EnableWnd(TRUE);
    }
    Control().Buttons[C::kRotateScreen].EnableWnd(TRUE);
    EXPECT_EQ(Control().OnMixColor(), 1);
    EXPECT_EQ(CurrentPreset.bMixShape, 1);
    EXPECT_EQ(Control().Buttons[C::kMixColor].frame, 1);
    EXPECT_EQ(services.LastOsd(), kOsdMixColor);
    CurrentPreset.bAlphaBlend = 2; // anything but 1 counts as off
    Control().OnOpacColor();
    EXPECT_EQ(CurrentPreset.bAlphaBlend, 1);
    // Rotation counts from 0 to 3, and the press after 3 wraps round to 0.
    CurrentPreset.nRotateScr = 3;
    Control().OnRotateScreen();
    EXPECT_EQ(CurrentPreset.nRotateScr, 0);
    EXPECT_EQ(services.LastOsd(), kOsdRotateScreen);

    // A second press of the same flow button takes the flow back: the delay mode returns to stay
    // and the direction to none.
    Control().OnFlowLeft();
    EXPECT_EQ(CurrentPreset.eDelayMode, kDelayFlow);
    EXPECT_EQ(CurrentPreset.eFoFlow, kFlowLeft);
    EXPECT_EQ(services.LastOsd(), kOsdFlowLeftward);
    Control().OnFlowLeft();
    EXPECT_EQ(CurrentPreset.eDelayMode, kDelayStay);
    EXPECT_EQ(CurrentPreset.eFoFlow, kFlowNone);
    Control().OnFlowLeft();
    // Zoom replaces flow as the delay mode but leaves the direction stored, so eFoFlow still reads
    // left while nothing flows. Whether a flow is active must be read from eDelayMode, as the
    // buttons' frames do.
    Control().OnZoomIn();
    EXPECT_EQ(CurrentPreset.eDelayMode, kDelayZoomIn);
    EXPECT_EQ(CurrentPreset.eFoFlow, kFlowLeft);
    EXPECT_EQ(Control().Buttons[C::kZoomIn].frame, 1);
    EXPECT_EQ(Control().Buttons[C::kFlowLeftBtn].frame, 0);
    Control().OnZoomIn();
    EXPECT_EQ(CurrentPreset.eDelayMode, kDelayStay);
    Control().OnFlowBottom();
    EXPECT_EQ(CurrentPreset.eFoFlow, kFlowDown);
    EXPECT_EQ(services.LastOsd(), kOsdFlowDownward);
    Control().OnFlowBottom();
    EXPECT_EQ(CurrentPreset.eFoFlow, kFlowNone);
}

// Applying a preset fills the controls from the live values and disables them afterwards.
// Animation comes on here because the preset has image shapes, three of them, and the effect
// allows animation speed and response.
TEST_F(PanelsTest, AppliedPresetShowsItsValuesThenDisablesAllButFullScreen) {
    PresetData& p = CurrentPreset;
    p.nShapeSize = 700; // beyond the slider: shown clamped, kept in the field
    p.nShapeNumber = 12;
    p.nSizeContrast = 50;
    p.fFoTime = 3.5f;
    p.eDelayMode = kDelayZoomOut;
    p.bMixShape = 1;
    p.bImageShape = 1;
    p.nShapeCnt = 3;
    p.nShapeChangeSpeed = 40;
    CurrentPresetOptions.cFadeSize = -20;
    Apply("Original", {kEnableMixShape, kEnableAnimationSpeed, kEnableAnimationResponse});
    EXPECT_FLOAT_EQ(Control().Sliders[C::kShapeSize].slider.value, 500.0f);
    EXPECT_EQ(p.nShapeSize, 700);
    EXPECT_FLOAT_EQ(Control().Sliders[C::kFadeSize].slider.value, -20.0f);
    EXPECT_FLOAT_EQ(Control().Sliders[C::kFOTime].slider.value, 3.5f);
    EXPECT_EQ(Control().Buttons[C::kZoomOut].frame, 1);
    EXPECT_EQ(Control().Buttons[C::kMixColor].frame, 1);
    EXPECT_EQ(p.bAnimateShape, 1);
    EXPECT_EQ(FrequencyHandlesFlag.load(), 0); // cleared again at the end
    // The two sliders take turns: zoom out shows the zoom and flow speed and hides the fade-in
    // time.
    EXPECT_TRUE(IsWindowVisible(Control().Sliders[C::kZoomFlowSpeed].region.m_hWnd));
    EXPECT_FALSE(IsWindowVisible(Control().Sliders[C::kFITime].region.m_hWnd));
    for (const auto& g : Control().Sliders) {
        EXPECT_FALSE(IsWindowEnabled(g.slider.m_hWnd));
    }
    for (int b = 0; b < C::kButtonCount; ++b) {
        // IsWindowEnabled returns a BOOL, where any nonzero value means enabled, so it is turned
        // into a bool before it is compared with one.
        EXPECT_EQ(IsWindowEnabled(Control().Buttons[b].m_hWnd) != 0, b == C::kFullScreen) << b;
    }
    // Steps still change the live values of disabled sliders.
    Control().DoKeyCommand(kCtlShapeNumberUp);
    EXPECT_EQ(p.nShapeNumber, 13);
}

// Fade size and animation speed are shown in turn, never both: of these three effects only Spread
// shows the fade size. The fade-in time shows for the two effects applied with delay mode 0 and is
// hidden for Original with mode 2.
TEST_F(PanelsTest, EffectNameChoosesTheSharedPlacesAndAnimation) {
    struct Case {
        const char* effect;
        bool fadeSize, fiTime;
        int delayMode;
    } cases[] = {{"Spread", true, true, 0}, {"SonicRadar", false, true, 0}, {"Original", false, false, 2}};
    for (const Case& c : cases) {
        CurrentPreset.eDelayMode = c.delayMode;
        CurrentPreset.bImageShape = 1;
        CurrentPreset.nShapeCnt = 1; // one shape never animates
        Apply(c.effect, {kEnableAnimationSpeed, kEnableAnimationResponse});
        EXPECT_EQ(IsWindowVisible(Control().Sliders[C::kFadeSize].region.m_hWnd) != 0, c.fadeSize)
            << c.effect;
        EXPECT_EQ(IsWindowVisible(Control().Sliders[C::kAniShapeSpeed].region.m_hWnd) != 0, !c.fadeSize);
        EXPECT_EQ(IsWindowVisible(Control().Sliders[C::kFITime].region.m_hWnd) != 0, c.fiTime) << c.effect;
        EXPECT_EQ(CurrentPreset.bAnimateShape, 0);
    }
    // Each applied preset hides the tip once, so three cases give three.
    EXPECT_EQ(services.tipHidden, 3);
}

// Without alpha targets, applying a preset writes 1 into the live field itself. The field
// therefore has to be set back to 0 before the second half, which shows that the value is left
// alone when alpha is available.
TEST_F(PanelsTest, OpacityModeIsForcedOnWhereAlphaTargetsCannotBeRendered) {
    services.alpha = false;
    Apply("Spread");
    EXPECT_EQ(CurrentPreset.bAlphaBlend, 1);
    services.alpha = true;
    CurrentPreset.bAlphaBlend = 0;
    Apply("Spread");
    EXPECT_EQ(CurrentPreset.bAlphaBlend, 0);
}

} // namespace
