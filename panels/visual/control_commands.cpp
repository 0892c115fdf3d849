// What the display control panel's controls do: the live fields they write, the update after an
// applied preset and the numbered key commands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/analysis/analysis_tables.h"
#include "engine/effects/effect_traits.h"
#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "panels/visual/addon_frame.h"
#include "panels/visual/control_frame.h"
#include "panels/visual/live_value_writes.h"
#include "panels/visual/panel_build.h"
#include "platform/win/window_pos.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "shell/key_commands.h"

namespace {

// The live field of each slider and the code of its on-screen text, in the order of the enum.
constexpr int kSliderCodes[UIControlFrame::kSliderCount] = {
    kOsdShapeSize,           kOsdShapeNumber,  kOsdWidth,    kOsdMoveH,
    kOsdShapeOpacity,        kOsdFadeInTime,   kOsdScaleOut, kOsdAnimateShapeSpeed,
    kOsdAnimateResponseSens, kOsdSizeContrast, kOsdHeight,   kOsdMoveV,
    kOsdFadeOutTime,         kOsdZoomFlowSpeed};

// Gives the address of the live int behind a slider, or null for kFOTime, kFITime and kFadeSize,
// whose fields are not ints. StoreSliderValue handles those three before it asks here, so a new
// slider with a non-int field needs its own branch there.
int* IntField(UIControlFrame::Slider which) {
    PresetData& p = CurrentPreset;
    switch (which) {
    case UIControlFrame::kShapeSize:
        return &p.nShapeSize;
    case UIControlFrame::kShapeNumber:
        return &p.nShapeNumber;
    case UIControlFrame::kWidth:
        return &p.nWidth;
    case UIControlFrame::kHMove:
        return &p.nPanningx;
    case UIControlFrame::kFOStartRate:
        return &p.nFoStartValue;
    case UIControlFrame::kAniShapeSpeed:
        return &p.nShapeChangeSpeed;
    case UIControlFrame::kAniResponseSens:
        return &p.nRespSensitivity;
    case UIControlFrame::kSizeContrast:
        return &p.nSizeContrast;
    case UIControlFrame::kHeight:
        return &p.nHeight;
    case UIControlFrame::kVMove:
        return &p.nPanningy;
    case UIControlFrame::kZoomFlowSpeed:
        return &p.nFoSpeed;
    default:
        return nullptr;
    }
}

// The two ends of the logarithmic scale that FrequencyStep moves on, and the outer limits the
// response commands clamp to. Changing either one also changes the size of a key step.
constexpr float kTopHertz = 22050.0f;
constexpr float kBottomHertz = 40.0f;

bool ZoomsOrFlows() {
    return EffectTraitsOf(CurrentPreset.strEqualizer).zoomFlow;
}

} // namespace

// The common end of slider events and key steps: it writes the live field, then shows the text for
// that slider. Which argument counts depends on the slider: size contrast takes snapData, the
// others take value.
void UIControlFrame::StoreSliderValue(Slider which, float value, float snapData) {
    if (which == kSizeContrast) {
        SetLive(CurrentPreset.nSizeContrast, static_cast<int>(snapData));
        // Has to follow the write, because the curve is picked from the live nSizeContrast.
        SelectSizeContrastCurve();
    } else if (which == kFOTime) {
        SetLive(CurrentPreset.fFoTime, value);
    } else if (which == kFITime) {
        SetLive(CurrentPresetOptions.fFadeInTime, value);
    } else if (which == kFadeSize) {
        // The field is a signed byte. The mask keeps the low eight bits and the cast brings the
        // sign back: -50 becomes 206, which is stored as -50 again.
        SetLive(CurrentPresetOptions.cFadeSize, static_cast<std::int8_t>(static_cast<int>(value) & 0xFF));
    } else if (int* field = IntField(which)) {
        // The cast drops the fraction, so a value of 12.7 is stored as 12.
        SetLive(*field, static_cast<int>(value));
    }
    services_.ShowOsd(kSliderCodes[which]);
}

// Callback shared by the child controls. It finds the panel from the sender, then tells controls
// apart by comparing the sender's address with the panel's members. It returns 1 in every case,
// also when no panel is found, and ignores what the button actions return.
int UIControlFrame::EventProc(YUIEventRecord* record, YUIEventTag tag) {
    UIControlFrame* panel = PanelOf<UIControlFrame>(record->sender);
    if (!panel) {
        return 1;
    }
    if (tag == YUIN_LBUTTONDOWN) {
        panel->services_.ClosePopups(0);
    } else if (tag == YUIN_SLIDER_RELEASE || tag == YUIN_SLIDER_DRAG || tag == YUIN_SLIDER_WHEEL) {
        // The cast holds just for the slider tags tested above, whose records carry value and
        // snapData.
        const auto* slider = static_cast<YUISliderEventRecord*>(record);
        for (int s = 0; s < kSliderCount; ++s) {
            if (record->sender == &panel->Sliders[s].slider) {
                panel->StoreSliderValue(static_cast<Slider>(s), slider->value, slider->snapData);
            }
        }
    } else if (tag == YUIN_BTN_DOWN) {
        if (record->sender == &panel->ScrollButton) {
            panel->SlidePanel();
        }
        using Action = int (UIControlFrame::*)();
        // Indexed by Button, so the entries must stay in the order of that enum and of kButtons.
        // With too few entries the rest would be null member pointers, and calling one is
        // undefined.
        static constexpr Action kActions[kButtonCount] = {
            &UIControlFrame::OnMixColor,     &UIControlFrame::OnInvertColor, &UIControlFrame::OnOpacColor,
            &UIControlFrame::OnRotateScreen, &UIControlFrame::OnFullScreen,  &UIControlFrame::OnZoomIn,
            &UIControlFrame::OnZoomOut,      &UIControlFrame::OnFlowLeft,    &UIControlFrame::OnFlowRight,
            &UIControlFrame::OnFlowTop,      &UIControlFrame::OnFlowBottom};
        for (int b = 0; b < kButtonCount; ++b) {
            if (record->sender == &panel->Buttons[b]) {
                (panel->*kActions[b])();
            }
        }
    }
    return 1;
}

// Shared body of the three colour switches. The key commands call them directly, so the enabled
// test here is what stops a key from changing a field whose button is off. It returns 0 when
// refused and 1 when the field was switched.
int UIControlFrame::ToggleColour(Button which, int& field, int code) {
    if (!IsEnabled(Buttons[which])) {
        return 0;
    }
    // Any value other than 1 counts as off and becomes 1, so after a press the field holds 0 or 1.
    const int on = GetLive(field) == 1 ? 0 : 1;
    SetLive(field, on);
    ShowOn(Buttons[which], on == 1);
    services_.ShowOsd(code);
    return 1;
}

int UIControlFrame::OnMixColor() {
    return ToggleColour(kMixColor, CurrentPreset.bMixShape, kOsdMixColor);
}

int UIControlFrame::OnInvertColor() {
    return ToggleColour(kInvertColor, CurrentPreset.bInvertColor, kOsdInvertColor);
}

int UIControlFrame::OnOpacColor() {
    return ToggleColour(kOpacColor, CurrentPreset.bAlphaBlend, kOsdOpacityColor);
}

int UIControlFrame::OnRotateScreen() {
    if (!IsEnabled(Buttons[kRotateScreen])) {
        return 0;
    }
    // Four positions, 0 to 3: from 3 the sum is 4 and wraps to 0. The test is for exactly 4, so it
    // relies on the field already being in that range. UpdateFromPreset uses the same number as
    // the button's frame, which is why NextFrame goes along with each step.
    int r = GetLive(CurrentPreset.nRotateScr) + 1;
    if (r == 4) {
        r = 0;
    }
    SetLive(CurrentPreset.nRotateScr, r);
    Buttons[kRotateScreen].NextFrame();
    services_.ShowOsd(kOsdRotateScreen);
    return 1;
}

// Unlike the other buttons, this one writes no live field and shows no on-screen text. If full
// screen cannot be entered the services fall back to the preview, and the button and caption are
// reset either way.
int UIControlFrame::OnFullScreen() {
    if (!IsEnabled(Buttons[kFullScreen])) {
        return 0;
    }
    if (!services_.EnterFullScreen()) {
        services_.FallBackToPreview();
    }
    Buttons[kFullScreen].SetState(0, -1, FALSE);
    Screen.caption.SetState(0, TRUE);
    return 1;
}

void UIControlFrame::ResetZoomFlowButtons() {
    // Relies on the six zoom and flow buttons being neighbours in the enum, from kZoomIn to
    // kFlowBottomBtn. A button added between them would be reset too.
    for (int b = kZoomIn; b <= kFlowBottomBtn; ++b) {
        Buttons[b].SetState(0, 0, FALSE);
    }
}

// Last step of a zoom or flow press, called once the new mode and flow are stored. It decides
// which of two sliders in the same place is seen: speed while a zoom or flow mode is on, fade-in
// time if none is on and the effect has no zoomFlow trait. In the remaining case the place keeps
// what it showed.
void UIControlFrame::ZoomFlowEnding() {
    const int mode = GetLive(CurrentPreset.eDelayMode);
    const int flow = GetLive(CurrentPreset.eFoFlow);
    if (mode >= kDelayZoomIn && mode <= kDelayFlow) {
        ShowZoomFlowSpeed();
    } else if (!ZoomsOrFlows()) {
        ShowFITime();
    }
    EnableGroup(kZoomFlowSpeed, mode == kDelayZoomIn || mode == kDelayZoomOut || (flow >= 1 && flow <= 4));
}

// Presses work as a switch: pressing the zoom that is on sets kDelayStay, pressing another one
// changes straight to it. The fade-out time group is enabled when zoom goes off and disabled while
// it is on.
int UIControlFrame::ZoomAction(Button which, int mode, int code) {
    if (!IsEnabled(Buttons[which])) {
        return 0;
    }
    // Unlights the whole group first, so at most one button is lit afterwards and the switch-off
    // branch has nothing left to unlight.
    ResetZoomFlowButtons();
    const int current = GetLive(CurrentPreset.eDelayMode);
    // FlowAction disables the start-rate slider while flow runs, so going from flow to a zoom has
    // to enable it again. The old mode must be read before it is overwritten below.
    if (current == kDelayNone || current == kDelayFlow) {
        Sliders[kFOStartRate].slider.EnableWnd(TRUE);
    }
    if (current == mode) {
        SetLive(CurrentPreset.eDelayMode, static_cast<int>(kDelayStay));
        EnableGroup(kFOTime, true);
    } else {
        ShowOn(Buttons[which], true);
        SetLive(CurrentPreset.eDelayMode, mode);
        EnableGroup(kFOTime, false);
    }
    ZoomFlowEnding();
    services_.ShowOsd(code);
    return 1;
}

int UIControlFrame::OnZoomIn() {
    return ZoomAction(kZoomIn, kDelayZoomIn, kOsdZoomIn);
}

int UIControlFrame::OnZoomOut() {
    return ZoomAction(kZoomOut, kDelayZoomOut, kOsdZoomOut);
}

// Flow is held in two fields, a direction in eFoFlow and kDelayFlow in eDelayMode. A second press
// is recognised only if both match, because ZoomAction leaves eFoFlow alone: after flow left and
// then zoom in, the direction is still left, and pressing flow left must start the flow again, not
// stop it.
int UIControlFrame::FlowAction(Button which, int direction, int code) {
    if (!IsEnabled(Buttons[which])) {
        return 0;
    }
    ResetZoomFlowButtons();
    // A second press of the flow that is on switches flow off.
    if (GetLive(CurrentPreset.eFoFlow) == direction && GetLive(CurrentPreset.eDelayMode) == kDelayFlow) {
        SetLive(CurrentPreset.eDelayMode, static_cast<int>(kDelayStay));
        SetLive(CurrentPreset.eFoFlow, static_cast<int>(::kFlowNone));
        EnableGroup(kFOTime, true);
        Sliders[kFOStartRate].slider.EnableWnd(TRUE);
    } else {
        ShowOn(Buttons[which], true);
        SetLive(CurrentPreset.eFoFlow, direction);
        SetLive(CurrentPreset.eDelayMode, static_cast<int>(kDelayFlow));
        EnableGroup(kFOTime, false);
        // The start-rate slider is off during flow, but stays usable during zoom, which is why
        // ZoomAction has no such line.
        Sliders[kFOStartRate].slider.EnableWnd(FALSE);
    }
    services_.ShowOsd(code);
    // Comes after both branches have stored mode and flow, since it reads them back to choose the
    // visible slider.
    ZoomFlowEnding();
    return 1;
}

int UIControlFrame::OnFlowLeft() {
    return FlowAction(kFlowLeftBtn, kFlowLeft, kOsdFlowLeftward);
}

int UIControlFrame::OnFlowRight() {
    return FlowAction(kFlowRightBtn, kFlowRight, kOsdFlowRightward);
}

int UIControlFrame::OnFlowTop() {
    return FlowAction(kFlowTopBtn, kFlowUp, kOsdFlowUpward);
}

int UIControlFrame::OnFlowBottom() {
    return FlowAction(kFlowBottomBtn, kFlowDown, kOsdFlowDownward);
}

namespace {
// Swaps two regions that lie on the same spot. The old one is hidden first, so the two are not
// visible together.
void ShowPlace(YUIWnd& shown, YUIWnd& hidden) {
    ShowWindow(hidden.m_hWnd, SW_HIDE);
    ShowWindow(shown.m_hWnd, SW_SHOW);
}
} // namespace

int UIControlFrame::ShowFITime() {
    ShowPlace(Sliders[kFITime].region, Sliders[kZoomFlowSpeed].region);
    return 1;
}

int UIControlFrame::ShowZoomFlowSpeed() {
    ShowPlace(Sliders[kZoomFlowSpeed].region, Sliders[kFITime].region);
    return 1;
}

// The animation speed and fade size sliders take the same layout place, so showing one must hide
// the other.
int UIControlFrame::ShowAniShapeSpeed() {
    ShowPlace(Sliders[kAniShapeSpeed].region, Sliders[kFadeSize].region);
    return 1;
}

int UIControlFrame::ShowFadeSize() {
    ShowPlace(Sliders[kFadeSize].region, Sliders[kAniShapeSpeed].region);
    return 1;
}

// Maps the stored contrast to a curve by exact value: 25, 50, 75 and 100 have their own.
// Everything else, 0 and in-between numbers such as 30 included, gets kContrast100. It must run
// after each change of nSizeContrast.
void UIControlFrame::SelectSizeContrastCurve() {
    int curve = kContrast100;
    switch (GetLive(CurrentPreset.nSizeContrast)) {
    case 25:
        curve = kContrast055;
        break;
    case 50:
        curve = kContrast040;
        break;
    case 75:
        curve = kContrast030;
        break;
    case 100:
        curve = kContrast020;
        break;
    default:
        break;
    }
    CurrentContrastTable.store(ContrastCurve(curve));
}

// Brings the controls in line with an applied preset. The values come from CurrentPreset, which
// must already hold the new preset; the record says what may be enabled, and the preset argument
// is consulted only for bAlphaBlend and may be null. Later calls override earlier ones on the same
// control, so the order of the blocks matters.
int UIControlFrame::UpdateFromPreset(const ControlEnableRecord* record, PresetData* preset) {
    PresetData& p = CurrentPreset;
    const int* r = record->entries;
    const EffectTraits& traits = EffectTraitsOf(p.strEqualizer);
    EnableGroup(kWidth, traits.sizedArea);
    EnableGroup(kHeight, traits.sizedArea);
    if (traits.zoomFlow) {
        ZoomORFlow.region.EnableWnd(TRUE);
        EnableGroup(kZoomFlowSpeed, true);
        ResetZoomFlowButtons();
        int lit = -1;
        // Zoom is tested before flow because eFoFlow can still hold a direction while a zoom mode
        // is on. The first match wins, so one button at most is lit; -1 means none.
        if (p.eDelayMode == kDelayZoomIn) {
            lit = kZoomIn;
        } else if (p.eDelayMode == kDelayZoomOut) {
            lit = kZoomOut;
        } else if (p.eFoFlow == ::kFlowLeft) {
            lit = kFlowLeftBtn;
        } else if (p.eFoFlow == ::kFlowRight) {
            lit = kFlowRightBtn;
        } else if (p.eFoFlow == ::kFlowUp) {
            lit = kFlowTopBtn;
        } else if (p.eFoFlow == ::kFlowDown) {
            lit = kFlowBottomBtn;
        }
        if (lit >= 0) {
            ShowOn(Buttons[lit], true);
        }
    } else {
        ZoomORFlow.region.EnableWnd(FALSE);
        EnableGroup(kZoomFlowSpeed, false);
    }
    EnableGroup(kZoomFlowSpeed, p.eDelayMode == kDelayZoomIn || p.eDelayMode == kDelayZoomOut ||
                                    (p.eFoFlow >= 1 && p.eFoFlow <= 4));
    // Ties each button to its entry in the enable record and to the live value used as its frame
    // number: 0 or 1 for the colour switches, 0 to 3 for rotation.
    const struct {
        Button button;
        int entry;
        int field;
    } buttons[] = {{kMixColor, kEnableMixShape, p.bMixShape},
                   {kInvertColor, kEnableInvertColour, p.bInvertColor},
                   {kOpacColor, kEnableAlphaBlend, p.bAlphaBlend},
                   {kRotateScreen, kEnableRotateScreen, p.nRotateScr}};
    for (const auto& b : buttons) {
        Buttons[b.button].EnableWnd(r[b.entry] == 1 ? TRUE : FALSE);
        // A button the record does not enable keeps its frame.
        if (r[b.entry] == 1) {
            Buttons[b.button].SetState(0, b.field, FALSE);
        }
    }
    EnableGroup(kShapeSize, r[kEnableShapeSize] == 1);
    EnableGroup(kShapeNumber, r[kEnableShapeNumber] == 1);
    EnableGroup(kSizeContrast, r[kEnableSizeContrast] == 1);
    EnableGroup(kFOTime, r[kEnableFadeTime] == 1);

    // Pairs each slider with the same live field that StoreSliderValue writes for it, as a float.
    // A new slider needs a row here as well, or it would keep its old position after a preset is
    // applied.
    const struct {
        Slider slider;
        float value;
    } values[] = {{kFITime, CurrentPresetOptions.fFadeInTime},
                  {kFadeSize, static_cast<float>(CurrentPresetOptions.cFadeSize)},
                  {kShapeSize, static_cast<float>(p.nShapeSize)},
                  {kShapeNumber, static_cast<float>(p.nShapeNumber)},
                  {kSizeContrast, static_cast<float>(p.nSizeContrast)},
                  {kWidth, static_cast<float>(p.nWidth)},
                  {kHeight, static_cast<float>(p.nHeight)},
                  {kVMove, static_cast<float>(p.nPanningy)},
                  {kHMove, static_cast<float>(p.nPanningx)},
                  {kFOStartRate, static_cast<float>(p.nFoStartValue)},
                  {kFOTime, p.fFoTime},
                  {kZoomFlowSpeed, static_cast<float>(p.nFoSpeed)},
                  {kAniShapeSpeed, static_cast<float>(p.nShapeChangeSpeed)},
                  {kAniResponseSens, static_cast<float>(p.nRespSensitivity)}};
    for (const auto& v : values) {
        Sliders[v.slider].slider.SetValue(v.value, 0, 1);
    }
    // The preset changed nSizeContrast without passing through StoreSliderValue, so the curve has
    // to be chosen again here.
    SelectSizeContrastCurve();
    // A preset with blending at 0 leaves the live field at 0 if alpha targets are supported and
    // sets it to 1 if not. A null preset, or one with another value, leaves the field as it is.
    if (preset && preset->bAlphaBlend == 0) {
        SetLive(p.bAlphaBlend, services_.AlphaTargetsSupported() ? 0 : 1);
    }
    // Shape animation needs an image shape, more than one shape and both animation entries at 1;
    // with nShapeCnt at 1 it is off. The result goes into bAnimateShape, which DoKeyCommand checks
    // before it steps the two animation sliders.
    if (p.bImageShape == 1 && p.nShapeCnt > 1 && r[kEnableAnimationSpeed] == 1 &&
        r[kEnableAnimationResponse] == 1) {
        SetLive(p.bAnimateShape, 1);
        EnableGroup(kAniShapeSpeed, true);
        EnableGroup(kAniResponseSens, true);
        Sliders[kAniShapeSpeed].slider.SetValue(static_cast<float>(p.nShapeChangeSpeed), 0, 1);
        Sliders[kAniResponseSens].slider.SetValue(static_cast<float>(p.nRespSensitivity), 0, 1);
        FrequencyHandlesFlag.store(1, std::memory_order_relaxed);
    } else {
        SetLive(p.bAnimateShape, 0);
        EnableGroup(kAniShapeSpeed, false);
        EnableGroup(kAniResponseSens, false);
        FrequencyHandlesFlag.store(0, std::memory_order_relaxed);
        services_.HideFrequencyTip();
    }
    if (traits.scaleOut) {
        ShowFadeSize();
    } else {
        ShowAniShapeSpeed();
    }
    Sliders[kFOStartRate].slider.EnableWnd(r[kEnableFadeStartValue] == 1 ? TRUE : FALSE);
    // The second test has the last word here: an effect without the zoomFlow trait shows fade-in
    // time even if a zoom mode is stored. With the trait and no zoom or flow mode, neither call
    // runs and the place stays as it was.
    if (p.eDelayMode >= kDelayZoomIn && p.eDelayMode <= kDelayFlow) {
        ShowZoomFlowSpeed();
    }
    if (!traits.zoomFlow) {
        ShowFITime();
    }
    // From here on the sliders and the listed buttons are disabled, over the states chosen above.
    // Frames, slider values, live fields and the choice of visible regions are kept.
    for (Slider s : {kShapeSize, kShapeNumber, kWidth, kHMove, kFOStartRate}) {
        EnableGroup(s, false);
    }
    Sliders[kFOStartRate].slider.EnableWnd(FALSE);
    EnableGroup(kAniShapeSpeed, false);
    EnableGroup(kAniResponseSens, false);
    for (Button b : {kMixColor, kInvertColor, kOpacColor, kRotateScreen}) {
        Buttons[b].EnableWnd(FALSE);
    }
    for (Slider s : {kSizeContrast, kHeight, kVMove, kFOTime, kFITime, kFadeSize, kZoomFlowSpeed}) {
        EnableGroup(s, false);
    }
    ZoomORFlow.region.EnableWnd(FALSE);
    FrequencyHandlesFlag.store(0, std::memory_order_relaxed);
    // The add-on panel is optional. It is updated last, when this panel has finished its own
    // writes.
    if (addon_) {
        addon_->UpdateFromPreset();
    }
    return 1;
}

// Moves a frequency by a twentieth of the log scale. 40 Hz maps to -1 and 22050 Hz to 1, and a
// step adds 0.1, which multiplies the frequency by about 1.371: 1000 Hz goes up to about 1371 or
// down to about 729. The input must be above zero. Nothing is clamped, so 22050 goes up to about
// 30200 and callers must limit the result.
float UIControlFrame::FrequencyStep(float hertz, int direction) {
    const double h = 1.0 - 2.0 * std::log(hertz / kTopHertz) / std::log(kBottomHertz / kTopHertz);
    const double moved = h + 0.1 * direction;
    return static_cast<float>(kTopHertz * std::pow(kBottomHertz / kTopHertz, (1.0 - moved) / 2.0));
}

// Moves the slider first, then stores the value it returns by the same path as a drag, so keys and
// mouse have the same effect.
void UIControlFrame::StepSlider(Slider which, bool up) {
    YUISliderWnd& slider = Sliders[which].slider;
    const float v = up ? slider.StepUp() : slider.StepDown();
    StoreSliderValue(which, v, slider.snapData);
}

// Runs one numbered command: the table covers plain up and down steps, the switch covers the rest.
// The typed number is cleared for every command, unknown ones included, and the result is 1 in
// every case.
int UIControlFrame::DoKeyCommand(int command) {
    services_.ClearTypedNumber();
    struct Step {
        int up, down;
        Slider slider;
    };
    // Size contrast is missing on purpose of its snap points: it moves from point to point and has
    // its own cases in the switch.
    static constexpr Step kSteps[] = {{kCtlShapeSizeUp, kCtlShapeSizeDown, kShapeSize},
                                      {kCtlShapeNumberUp, kCtlShapeNumberDown, kShapeNumber},
                                      {kCtlWidthUp, kCtlWidthDown, kWidth},
                                      {kCtlHeightUp, kCtlHeightDown, kHeight},
                                      {kCtlMoveHUp, kCtlMoveHDown, kHMove},
                                      {kCtlMoveVUp, kCtlMoveVDown, kVMove},
                                      {kCtlFadeStartUp, kCtlFadeStartDown, kFOStartRate},
                                      {kCtlFadeOutTimeUp, kCtlFadeOutTimeDown, kFOTime},
                                      {kCtlAniShapeSpeedUp, kCtlAniShapeSpeedDown, kAniShapeSpeed},
                                      {kCtlAniResponseSensUp, kCtlAniResponseSensDown, kAniResponseSens},
                                      {kCtlZoomFlowSpeedUp, kCtlZoomFlowSpeedDown, kZoomFlowSpeed},
                                      {kCtlFadeInTimeUp, kCtlFadeInTimeDown, kFITime},
                                      {kCtlFadeSizeUp, kCtlFadeSizeDown, kFadeSize}};
    for (const Step& s : kSteps) {
        if (command == s.up || command == s.down) {
            // The two animation sliders step only while bAnimateShape is 1. Otherwise the command
            // still counts as handled and nothing changes.
            const bool animated = s.slider == kAniShapeSpeed || s.slider == kAniResponseSens;
            if (!animated || GetLive(CurrentPreset.bAnimateShape) == 1) {
                StepSlider(s.slider, command == s.up);
            }
            return 1;
        }
    }
    PresetData& p = CurrentPreset;
    // The response range commands do nothing, and show no text, unless the preset has more than
    // one shape.
    const bool several = p.nShapeCnt > 1;
    switch (command) {
    case kCtlSizeContrastNext:
    case kCtlSizeContrastPrevious: {
        YUISliderWnd& slider = Sliders[kSizeContrast].slider;
        const float data = command == kCtlSizeContrastNext ? slider.NextSnapPoint() : slider.PrevSnapPoint();
        // For size contrast StoreSliderValue uses the snap data and ignores the value, so the data
        // returned by the snap move must be passed. Data of 50 stores 50 and selects kContrast040.
        StoreSliderValue(kSizeContrast, slider.value, data);
        break;
    }
    case kCtlMixColor:
        OnMixColor();
        break;
    case kCtlInvertColor:
        OnInvertColor();
        break;
    case kCtlOpacColor:
        OnOpacColor();
        break;
    case kCtlRotateScreen:
        OnRotateScreen();
        break;
    case kCtlZoomIn:
        OnZoomIn();
        break;
    case kCtlZoomOut:
        OnZoomOut();
        break;
    case kCtlFlowLeft:
        OnFlowLeft();
        break;
    case kCtlFlowRight:
        OnFlowRight();
        break;
    case kCtlFlowTop:
        OnFlowTop();
        break;
    case kCtlFlowBottom:
        OnFlowBottom();
        break;
    case kCtlResponseMaxUp:
        if (several) {
            SetLive(p.fRespFreqMax, std::min(FrequencyStep(GetLive(p.fRespFreqMax), 1), kTopHertz));
            services_.ShowOsd(kOsdResponseMax);
        }
        break;
    case kCtlResponseMaxDown:
        if (several) {
            // Two floors apply and the higher one wins: the lower response limit and the lowest
            // handle frequency. With a maximum of 1000 and a minimum of 900, the step to about 729
            // is raised to at least 900, so the limits do not cross.
            float f = std::max(FrequencyStep(GetLive(p.fRespFreqMax), -1), GetLive(p.fRespFreqMin));
            f = std::max(f, services_.MinHandleFrequency());
            SetLive(p.fRespFreqMax, f);
            services_.ShowOsd(kOsdResponseMax);
        }
        break;
    case kCtlResponseMinUp:
        if (several) {
            // The mirror of the maximum's step down: from 800 with a maximum of 1000, the step to
            // about 1097 is cut to 1000, or lower if the highest handle frequency is lower.
            float f = std::min(FrequencyStep(GetLive(p.fRespFreqMin), 1), GetLive(p.fRespFreqMax));
            f = std::min(f, services_.MaxHandleFrequency());
            SetLive(p.fRespFreqMin, f);
            services_.ShowOsd(kOsdResponseMin);
        }
        break;
    case kCtlResponseMinDown:
        if (several) {
            // Stops at the bottom of the scale: 50 Hz would step to about 36 and is held at 40.
            SetLive(p.fRespFreqMin, std::max(FrequencyStep(GetLive(p.fRespFreqMin), -1), kBottomHertz));
            services_.ShowOsd(kOsdResponseMin);
        }
        break;
    case kCtlHelpMode:
        if (HelpMode.load() == 1) {
            HelpMode.store(0);
            services_.ShowOsd(kOsdHelpModeOff);
        } else {
            HelpMode.store(1);
            services_.ShowOsd(kOsdHelpModeOn);
        }
        break;
    default:
        break;
    }
    return 1;
}
