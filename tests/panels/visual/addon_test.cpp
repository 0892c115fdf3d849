// The add-on options panel: key commands on the live options, the hue mapping and swatch colour,
// the wave cycle with the shape list's selection, and the update after an applied preset.
#include <cstdint>
#include <utility>

#include "engine/osd/osd_codes.h"
#include "shell/key_commands.h"
#include "tests/panels/visual/panels_fixture.h"

namespace {

using vtest::PanelsTest;
using A = UIAddonFrame;

// The rows run in order on one live preset, so an expected value builds on the rows before it: the
// main axis goes from 50 to 51 and back to 50, and the position mode goes 1, 2 and round to 0.
// Moving or adding a row changes what later rows of the same field must expect.
TEST_F(PanelsTest, AddonCommandsWriteTheLiveOptions) {
    PresetOptions& o = CurrentPresetOptions;
    o.bSizeFreeze = 2; // a stored 2 counts as on
    struct Case {
        int command;
        // A pointer to member lets one loop read a different option for each row; it fits only
        // fields that are exactly std::int32_t.
        std::int32_t PresetOptions::*field;
        int expected;
        int code;
    } cases[] = {
        {kAddonMainTone, &PresetOptions::bMainTone, 1, kOsdMainTone},
        {kAddonMainTone, &PresetOptions::bMainTone, 0, kOsdMainTone},
        {kAddonMainAxisUp, &PresetOptions::nMainAxis, 51, kOsdMainAxisNumber},
        {kAddonMainAxisDown, &PresetOptions::nMainAxis, 50, kOsdMainAxisNumber},
        {kAddonTotalShapeUp, &PresetOptions::nTotalShape, 51, kOsdTotalShapeNumber},
        {kAddonTotalShapeDown, &PresetOptions::nTotalShape, 50, kOsdTotalShapeNumber},
        {kAddonAxisInternalDown, &PresetOptions::nAxisInternal, 49, kOsdAxisInternalNumber},
        {kAddonSameFrequency, &PresetOptions::bSameFreq, 1, kOsdSameFrequency},
        {kAddonNextPosition, &PresetOptions::freqMode, 1, kOsdPosition},
        {kAddonNextPosition, &PresetOptions::freqMode, 2, kOsdPosition},
        {kAddonNextPosition, &PresetOptions::freqMode, 0, kOsdPosition},
        {kAddonHueUp, &PresetOptions::color, 14, kOsdColor}, // 51 degrees
        {kAddonHueDown, &PresetOptions::color, 13, kOsdColor},
        {kAddonColorPercentDown, &PresetOptions::colorPercent, 49, kOsdColorPercent},
        {kAddonColorPercentUp, &PresetOptions::colorPercent, 50, kOsdColorPercent},
        {kAddonSizeFreeze, &PresetOptions::bSizeFreeze, 0, kOsdSizeFreeze},
        {kAddonFillInside, &PresetOptions::bFillInside, 1, kOsdFillInside},
        {kAddonSmoothOutline, &PresetOptions::bSmoothOutline, 1, kOsdSmoothOutline},
    };
    for (const Case& c : cases) {
        // Emptied before each command, so that comparing with a one-element vector below proves
        // the command showed its text once and nothing else.
        services.osd.clear();
        EXPECT_EQ(Addon().DoKeyCommand(c.command), 1);
        EXPECT_EQ(o.*c.field, c.expected) << "command " << c.command;
        EXPECT_EQ(services.osd, std::vector<int>{c.code}) << "command " << c.command;
    }
    EXPECT_EQ(Addon().Buttons[A::kSound].frame, 1); // position back at sound
    EXPECT_EQ(Addon().Buttons[A::kGrid].frame, 0);
    services.osd.clear();
    // Command 18 is still answered with 1 but shows no text, so the return value alone does not
    // tell whether a command did anything.
    EXPECT_EQ(Addon().DoKeyCommand(18), 1);
    EXPECT_TRUE(services.osd.empty());
}

// The stored colour counts the circle in hundredths, cut to a whole number: 180 degrees give 180 *
// 100 / 360 = 50, and 359 give 99.7, stored as 99. The top end is stored as 100 and not wrapped to
// 0, and a step past either end leaves the slider at that end.
TEST_F(PanelsTest, HueStepsStopAtTheEndsOfTheCircle) {
    Addon().HueSlider.SetValue(360, 0, 1);
    Addon().DoKeyCommand(kAddonHueUp);
    EXPECT_FLOAT_EQ(Addon().HueSlider.value, 360.0f);
    EXPECT_EQ(CurrentPresetOptions.color, 100);
    Addon().HueSlider.SetValue(0, 0, 1);
    Addon().DoKeyCommand(kAddonHueDown);
    EXPECT_EQ(CurrentPresetOptions.color, 0);
    EXPECT_EQ(HueToColour(180.0f), 50);
    EXPECT_EQ(HueToColour(359.0f), 99);
}

// Saturation and value are measured against the scale: with scale 100, value 50 becomes 50 * 255 /
// 100 = 127.5, cut to 127. Zero saturation gives a grey of the value alone, a saturation of 400
// counts like a full 255, hue 360 equals hue 0, and a hue beyond that, 400, yields black.
TEST(HsvToColorRef, SectorsGreyAndPercentScale) {
    struct Case {
        int h, s, v, scale;
        COLORREF expected;
    } cases[] = {
        {0, 255, 255, 255, RGB(255, 0, 0)},     {360, 255, 255, 255, RGB(255, 0, 0)},
        {60, 255, 255, 255, RGB(255, 255, 0)},  {120, 255, 255, 255, RGB(0, 255, 0)},
        {180, 255, 255, 255, RGB(0, 255, 255)}, {240, 255, 255, 255, RGB(0, 0, 255)},
        {300, 255, 255, 255, RGB(255, 0, 255)}, {30, 255, 255, 255, RGB(255, 127, 0)},
        {90, 0, 200, 255, RGB(200, 200, 200)},  {0, 100, 50, 100, RGB(127, 0, 0)},
        {0, 400, 255, 255, RGB(255, 0, 0)},     {400, 255, 255, 255, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HsvToColorRef(c.h, c.s, c.v, c.scale), c.expected) << c.h << " " << c.s << " " << c.v;
    }
}

TEST_F(PanelsTest, HueSliderDrawsTheSwatchOfItsValueInsideAThumbFrameWithoutCentre) {
    // Two-pixel pieces: the track, and a thumb whose centre piece must never show.
    YImage track, frame, centre;
    // Each piece has a flat colour of its own, so a pixel read back from the target tells which
    // piece was drawn there.
    for (auto [image, colour] :
         {std::pair{&track, RGB(0, 0, 200)}, {&frame, RGB(250, 250, 250)}, {&centre, RGB(200, 0, 0)}}) {
        image->Create(2, 2, 32);
        image->Fill(colour);
    }
    cColorSliderWnd& hue = Addon().HueSlider;
    for (int i = 0; i < 3; ++i) {
        hue.SetImage(i, &track);
    }
    // The panel's controls are disabled: the disabled thumb pieces draw.
    for (int i = 0; i < 9; ++i) {
        // The nine thumb pieces form a three by three grid, so index 4 is the middle one and the
        // other eight make the frame.
        hue.SetImage(YUISliderWnd::kDisabledThumb + i, i == 4 ? &centre : &frame);
        hue.SetImage(YUISliderWnd::kNormalThumb + i, i == 4 ? &centre : &frame);
    }
    hue.SetTrackLength(200);
    hue.SetValue(180, 0, 1);
    YImage target;
    target.Create(240, 40, 32);
    hue.Render(&target, 0, 0, 240, 40);
    EXPECT_EQ(hue.swatch, RGB(0, 255, 255));
    // The thumb is 35 x 10 inside: 17 centre columns and two edges, 38 pixels wide.
    const int x = hue.thumbPos - 19;
    // The thumb lies around thumbPos, so half of its 38 pixels, 19, is taken off to reach its left
    // edge. The pixel checks count from that edge and need it clear of the target's border.
    ASSERT_GT(x, 0);
    const struct {
        int x, y;
        COLORREF colour;
    } pixels[] = {
        {x, 2, RGB(250, 250, 250)},             // the frame's top-left corner
        {x + 6, 6, RGB(0, 255, 255)},           // the swatch, 37 x 14 from (6, 6)
        {x + 6 + 36, 6 + 13, RGB(0, 255, 255)}, // its far corner
        {x + 3, 5, 0x00827D79},                 // inside the frame, beside the swatch: no centre
        {x - 2, 11, RGB(0, 0, 200)},            // the track at (0, 11)
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(GetPixel(target, p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

// The panel takes its left edge and its top from the preference panel's window: moved to (30, 17)
// with a height of 50, that window puts the add-on panel at x 30 and y 17 + 50 + 3 = 70.
TEST_F(PanelsTest, AddonPanelShowsBelowThePreferencePanelAndHidesAtTheOrigin) {
    UIAddonFrame& addon = Addon();
    SetWindowPos(Prefer().m_hWnd, nullptr, 30, 17, 40, 50, SWP_NOZORDER);
    EXPECT_EQ(addon.ShowAddonPanel(1), 1);
    RECT r{};
    GetWindowRect(addon.m_hWnd, &r);
    POINT at{r.left, r.top};
    // GetWindowRect answers in screen coordinates, while the expected place is relative to the
    // main window's client area.
    ScreenToClient(main.m_hWnd, &at);
    EXPECT_TRUE(IsWindowVisible(addon.m_hWnd));
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 17 + 50 + 3);
    EXPECT_EQ(r.right - r.left, addon.displayBuffer.Width());
    EXPECT_EQ(r.bottom - r.top, addon.displayBuffer.Height());
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first. It
    // returns ERROR when the window has no region, which would make the point checks meaningless.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(main.m_hWnd, shape), ERROR);
    EXPECT_TRUE(PtInRegion(shape, 30 + 1, 17 + 50 + 3 + 1)) << "the main window's shape takes the panel in";
    EXPECT_EQ(addon.ShowAddonPanel(0), 1);
    GetWindowRect(addon.m_hWnd, &r);
    EXPECT_FALSE(IsWindowVisible(addon.m_hWnd));
    EXPECT_EQ(r.right - r.left, 0);
    ASSERT_NE(GetWindowRgn(main.m_hWnd, shape), ERROR);
    EXPECT_FALSE(PtInRegion(shape, 30 + 1, 17 + 50 + 3 + 1));
    // The region holds a copy that belongs to the test, not to the window, so it is deleted here.
    DeleteObject(shape);
}

// Entering a wave mode saves the shape selection and the image shape flag's effect is switched
// off; leaving the modes brings both back. The second step, from mode 0 to 1, saves again, and by
// then the selection is empty, so the {2, 5} of the start is lost on the way through.
TEST_F(PanelsTest, WaveCycleSavesAndRestoresTheShapeSelection) {
    PresetOptions& o = CurrentPresetOptions;
    o.waveType = -1;
    CurrentPreset.bImageShape = 1;
    services.selection = {2, 5};
    Addon().DoKeyCommand(kAddonNextWaveMode);
    EXPECT_EQ(o.waveType, 0);
    EXPECT_EQ(CurrentPreset.bImageShape, 0);
    EXPECT_TRUE(services.selection.empty());
    EXPECT_EQ(Addon().Buttons[A::kWave17].frame, 1);
    EXPECT_EQ(services.LastOsd(), kOsdWaveMode);
    Addon().DoKeyCommand(kAddonNextWaveMode);
    EXPECT_EQ(o.waveType, 1);
    EXPECT_EQ(Addon().Buttons[A::kWaveXP].frame, 1);
    EXPECT_EQ(Addon().Buttons[A::kWave17].frame, 0);
    Addon().DoKeyCommand(kAddonNextWaveMode);
    EXPECT_EQ(o.waveType, -1);
    EXPECT_EQ(CurrentPreset.bImageShape, 1);
    EXPECT_TRUE(services.reselected.empty()); // mode XP replaced the saved set with an empty one

    // The Wave17 button on and off again gives the shapes back.
    services.selection = {1, 4};
    // The handler is called directly with a record naming the button as sender, which stands in
    // for a real click and needs no message loop.
    YUIPointEventRecord press;
    press.sender = &Addon().Buttons[A::kWave17];
    A::EventProc(&press, YUIN_BTN_DOWN);
    EXPECT_EQ(o.waveType, 0);
    A::EventProc(&press, YUIN_BTN_DOWN);
    EXPECT_EQ(o.waveType, -1);
    EXPECT_EQ(services.reselected, (std::vector<int>{1, 4}));
}

// Showing a preset goes from the options to the controls and must not alter the options: colour 50
// becomes 50 * 360 / 100 = 180 degrees on the slider, and is still 50 afterwards.
TEST_F(PanelsTest, AppliedPresetShowsTheOptionsAndDisablesEveryControl) {
    PresetOptions& o = CurrentPresetOptions;
    o.bMainTone = 1;
    o.freqMode = 2;
    o.waveType = 1;
    o.nMainAxis = 30;
    o.color = 50;
    o.colorPercent = 70;
    Apply("Spread");
    EXPECT_EQ(Addon().Buttons[A::kMainTone].frame, 1);
    EXPECT_EQ(Addon().Buttons[A::kGrid].frame, 1);
    EXPECT_EQ(Addon().Buttons[A::kWaveXP].frame, 1);
    EXPECT_FLOAT_EQ(Addon().Groups[A::kMainAxis].slider.value, 30.0f);
    EXPECT_FLOAT_EQ(Addon().HueSlider.value, 180.0f);
    EXPECT_EQ(o.color, 50);
    EXPECT_FLOAT_EQ(Addon().ColourPercentSlider.value, 70.0f);
    for (const auto& b : Addon().Buttons) {
        EXPECT_FALSE(IsWindowEnabled(b.m_hWnd));
    }
    EXPECT_FALSE(IsWindowEnabled(Addon().HueSlider.m_hWnd));
    // The commands work on the disabled controls all the same.
    Addon().DoKeyCommand(kAddonMainAxisUp);
    EXPECT_EQ(o.nMainAxis, 31);
}

} // namespace
