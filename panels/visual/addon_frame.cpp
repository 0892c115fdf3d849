/*
 * Runs a panel of sliders and buttons that edits the live preset's options in place. The tables at
 * the top tie controls to a preset field, a key command and an on-screen text code, and the loops
 * below walk them by index. Create must come before CreateChildren, which hangs the controls on
 * the panel's window. After that, clicks and slider moves arrive in EventProc and key commands in
 * DoKeyCommand; both write the same CurrentPresetOptions, and some clicks are passed on as
 * commands. UpdateFromPreset goes the other way, from the preset's fields to the controls.
 */
#include "panels/visual/addon_frame.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/image/image_helpers.h"
#include "engine/effects/effect_traits.h"
#include "engine/osd/osd_codes.h"
#include "panels/visual/live_value_writes.h"
#include "panels/visual/panel_build.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "shell/key_commands.h"
#include "shell/shared_tip.h"
#include "shell/shell_globals.h"

namespace {

// 100 / 360, rounded slightly up, so a full circle of 360 degrees still truncates to 100 and not
// to 99.
constexpr float kColourPerDegree = 0.2777778f;

// A slider group: its layout names, its live field, its key commands and its on-screen text.
struct GroupSpec {
    const char* name;
    // Prefix of the group's layout entries: CreateChildren adds _Rgn, _Slider and _Pic to it.
    const char* key;
    // Prefix of the caption's image names, to which _Inact and _Act are added. It is kept apart
    // from key because the two can differ: AXISINTERNAL has its images under AXIS.
    const char* caption;
    std::int32_t PresetOptions::*field;
    int up, down;
    int code;
};
// Rows must stand in the order of the Slider enum, because the same index picks the row here and
// the controls in Groups.
constexpr GroupSpec kGroups[UIAddonFrame::kSliderGroupCount] = {
    {"MainAxis", "MAINAXIS", "MAINAXIS", &PresetOptions::nMainAxis, kAddonMainAxisUp, kAddonMainAxisDown,
     kOsdMainAxisNumber},
    {"TotalShape", "TOTALSHAPE", "TOTALSHAPE", &PresetOptions::nTotalShape, kAddonTotalShapeUp,
     kAddonTotalShapeDown, kOsdTotalShapeNumber},
    {"AxisInternal", "AXISINTERNAL", "AXIS", &PresetOptions::nAxisInternal, kAddonAxisInternalUp,
     kAddonAxisInternalDown, kOsdAxisInternalNumber}};

struct ButtonSpec {
    const char* name;
    // Prefix of the frame names. Two buttons may share one set, as the main tone and size freeze
    // buttons do with ONOFF.
    const char* frames;
    bool disabledFrame;
};
// Rows follow the Button enum, since CreateChildren uses one index for both this table and
// Buttons. An enumerator added without a row would leave a null frames pointer here, and building
// a std::string from that is undefined.
constexpr ButtonSpec kButtons[UIAddonFrame::kButtonCount] = {
    {"Sound_Btn", "SOUND", true},      {"Random_Btn", "RANDOM", true},     {"Grid_Btn", "GRID", true},
    {"Wave17_Btn", "WAVE17", true},    {"WaveXP_Btn", "WAVEXP", true},     {"MainTone_Btn", "ONOFF", false},
    {"SameFrq_Btn", "SAMEFRQ", false}, {"SizeFreeze_Btn", "ONOFF", false}, {"Fill_Btn", "FILL", false},
    {"Smooth_Btn", "SMOOTH", false}};

// Toggles: command, button, field and text code.
struct Toggle {
    int command;
    UIAddonFrame::Button button;
    std::int32_t PresetOptions::*field;
    int code;
};
// Each row names its button, so the order is free here. One row serves three places: the refresh
// in UpdateFromPreset, the key command in DoKeyCommand and the click in EventProc.
constexpr Toggle kToggles[] = {
    {kAddonMainTone, UIAddonFrame::kMainTone, &PresetOptions::bMainTone, kOsdMainTone},
    {kAddonSameFrequency, UIAddonFrame::kSameFrq, &PresetOptions::bSameFreq, kOsdSameFrequency},
    {kAddonSizeFreeze, UIAddonFrame::kSizeFreeze, &PresetOptions::bSizeFreeze, kOsdSizeFreeze},
    {kAddonFillInside, UIAddonFrame::kFill, &PresetOptions::bFillInside, kOsdFillInside},
    {kAddonSmoothOutline, UIAddonFrame::kSmooth, &PresetOptions::bSmoothOutline, kOsdSmoothOutline}};

} // namespace

// Standard six-sector conversion in integers, with saturation and value on 0 to 255 after any
// scaling. For h 90, s 255, v 255 the sector is 1 and f is 30, so p is 0, q is 255 - 127.5 cut to
// 127, and the result is RGB(127, 255, 0).
COLORREF HsvToColorRef(int h, int s, int v, int scale) {
    if (scale == 100) {
        // Percent to 0..255, truncated: 50 becomes 127.
        s = static_cast<int>(static_cast<float>(s) * 0.01f * 255.0f);
        v = static_cast<int>(static_cast<float>(v) * 0.01f * 255.0f);
    }
    // Only saturation is clamped; the caller has to keep value within 0 to 255.
    if (s > 255) {
        s = 255;
    }
    // Without saturation the hue has no effect, so the result is a grey and the sector arithmetic
    // is skipped.
    if (s == 0) {
        return RGB(v, v, v);
    }
    // 360 is the same hue as 0, but 360 / 60 would give sector 6 and fall into the default case,
    // which returns black. The hue slider reaches 360, so this case does occur.
    if (h == 360) {
        h = 0;
    }
    const int f = h % 60;
    const int sector = h / 60;
    constexpr float kInv255 = 1.0f / 255.0f;
    constexpr float kInv255x60 = 1.0f / (255.0f * 60.0f);
    const int p = static_cast<int>(static_cast<float>(v) - static_cast<float>(s * v) * kInv255);
    const int q = static_cast<int>(static_cast<float>(v) - static_cast<float>(f * s * v) * kInv255x60);
    const int t = static_cast<int>(static_cast<float>(v) - static_cast<float>((60 - f) * s * v) * kInv255x60);
    switch (sector) {
    case 0:
        return RGB(v, t, p);
    case 1:
        return RGB(q, v, p);
    case 2:
        return RGB(p, v, t);
    case 3:
        return RGB(p, q, v);
    case 4:
        return RGB(t, p, v);
    case 5:
        return RGB(v, p, q);
    default:
        return 0;
    }
}

// Truncates, so neighbouring degrees share one stored percent: 200 degrees gives 55.6 and is
// stored as 55, which UpdateFromPreset later shows as 198 degrees.
int HueToColour(float hue) {
    return static_cast<int>(hue * kColourPerDegree);
}

int cColorSliderWnd::Render(YImage* target, int left, int top, int right, int bottom) {
    YImage* pieces[9];
    // BeginRender fills pieces with the thumb's frame images and returns how many middle tiles the
    // track takes.
    const int n = BeginRender(target, RECT{left, top, right, bottom}, pieces);
    // The track as the plain slider draws it.
    const int w0 = GetImageWidth(images[kTrackLeft]);
    const int w1 = GetImageWidth(images[kTrackMiddle]);
    const int trackLeft = left + trackX;
    const int trackTop = top + trackY;
    DrawImage(target, images[kTrackLeft], trackLeft, trackTop);
    TileImage(target, images[kTrackMiddle], trackLeft + w0, trackTop, n, 1);
    DrawImage(target, images[kTrackRight], trackLeft + w0 + n * w1, trackTop);
    // The thumb is only a frame: its inside shows the swatch of the hue instead of a value text.
    const int thumbX = left + std::max(0, thumbPos - ThumbOuterWidth() / 2);
    const int thumbY = top;
    // Drops the centre one of the nine pieces, as the swatch takes its place.
    pieces[4] = nullptr;
    DrawFrameImage(target, thumbX, thumbY + 2, thumbWidth, thumbHeight, pieces);
    // The slider's value is read as degrees, which suits a range of 0 to 360. Scale 255 leaves the
    // full saturation and value as they are, without the percent conversion.
    swatch = HsvToColorRef(static_cast<int>(value), 255, 255, 255);
    // Starts 6 pixels inside the thumb and is slightly larger than the nominal thumb size: a
    // thumbWidth of 35 gives a fill 37 pixels wide.
    const RECT fill{thumbX + 6, thumbY + 6, thumbX + 6 + thumbWidth + 2, thumbY + 6 + thumbHeight + 4};
    target->FillSolidRect(&fill, swatch);
    return 1;
}

// The window is created visible but with no size, so it covers nothing until ShowAddonPanel gives
// it the size of its display buffer.
bool UIAddonFrame::Create(HWND parent) {
    return CreateOfClass("UIAddonFrame Class", "UIAddonFrame", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                         0) != 0;
}

// Returning -1 from the create message makes Windows destroy the window, so Create then reports
// failure. The panel is prepared only once the base class has succeeded.
int UIAddonFrame::OnCreate(CREATESTRUCT* create) {
    if (YUIWnd::OnCreate(create) == -1 ||
        !PreparePanelWindow(*this, services_, "addonWindow.bmp", nullptr, &EventProc)) {
        return -1;
    }
    return 0;
}

// Covers clicks on the panel's own surface; clicks on its controls reach EventProc, which closes
// the popups in the same way.
void UIAddonFrame::OnLButtonDown(UINT flags, POINT point) {
    services_.ClosePopups(0);
    YUIWnd::OnLButtonDown(flags, point);
}

// Stops at the first control that can't be created and returns false, leaving those already made
// in place. One setup object is reused and changed between sliders, so the order of the
// assignments to it matters.
bool UIAddonFrame::CreateChildren() {
    PanelSliderSetup setup;
    setup.minimum = 1;
    setup.maximum = 100;
    setup.thumbWidth = 35;
    for (int g = 0; g < kSliderGroupCount; ++g) {
        const std::string key(kGroups[g].key);
        const std::string caption(kGroups[g].caption);
        SliderGroup& group = Groups[g];
        // The region is made first because its window is the parent of the group's slider and
        // caption.
        if (!CreatePanelRegion(group.region, kGroups[g].name, PanelLayoutRect("AddOn", key + "_Rgn"),
                               m_hWnd) ||
            !CreatePanelSlider(group.slider, kGroups[g].name, PanelLayoutRect("AddOn", key + "_Slider"),
                               group.region.m_hWnd, setup, &EventProc)) {
            return false;
        }
        FinishPanelSlider(group.slider, 50, services_);
        if (!CreatePanelCaption(group.caption, kGroups[g].name, PanelLayoutRect("AddOn", key + "_Pic"),
                                group.region.m_hWnd, &AddonSkin, "AddOn", caption + "_Inact",
                                caption + "_Act")) {
            return false;
        }
    }
    for (int b = 0; b < kButtonCount; ++b) {
        const std::string f(kButtons[b].frames);
        // The first number is the button state: 0 for off, 1 for on and 2 for disabled. States 0
        // and 1 occur twice with different images, so this has to be a list of pairs and not a
        // map.
        std::vector<std::pair<int, std::string>> frames = {
            {0, f + "_Inact"}, {1, f + "_Act"}, {0, f + "_Inact2"}, {1, f + "_Act2"}};
        if (kButtons[b].disabledFrame) {
            frames.emplace_back(2, f + "_Dis");
        }
        if (!CreatePanelButton(Buttons[b], kButtons[b].name, "AddOn", m_hWnd, &AddonSkin, frames,
                               &EventProc)) {
            return false;
        }
    }
    // From here the sliders start at 0: the hue runs over 0 to 360 degrees and the percent slider
    // below over 0 to 100. The thumb width of 35 carries over.
    setup.minimum = 0;
    setup.maximum = 360;
    if (!CreatePanelSlider(HueSlider, "AddColor1", PanelLayoutRect("AddOn", "AddColor1_Slider"), m_hWnd,
                           setup, &EventProc)) {
        return false;
    }
    FinishPanelSlider(HueSlider, 50, services_);
    setup.maximum = 100;
    if (!CreatePanelSlider(ColourPercentSlider, "AddColor2", PanelLayoutRect("AddOn", "AddColor2_Slider"),
                           m_hWnd, setup, &EventProc)) {
        return false;
    }
    FinishPanelSlider(ColourPercentSlider, 50, services_);
    const std::pair<YUIWnd*, const char*> tips[] = {
        {&Buttons[kMainTone], "Shortcut\n(Ctrl + 1)"},
        {&Groups[kMainAxis].slider, "Shortcut\n(Ctrl + 2 + \xe2\x86\x91\xe2\x86\x93)"},
        {&Groups[kTotalShape].slider, "Shortcut\n(Ctrl + 3 + \xe2\x86\x91\xe2\x86\x93)"},
        {&Groups[kAxisInternal].slider, "Shortcut\n(Ctrl + 4 + \xe2\x86\x91\xe2\x86\x93)"},
        {&Buttons[kSameFrq], "Shortcut\n(Ctrl + 5)"},
        {&Buttons[kSound], "Shortcut\n(Ctrl + 6)"},
        {&Buttons[kRandom], "Shortcut\n(Ctrl + 6)"},
        {&Buttons[kGrid], "Shortcut\n(Ctrl + 6)"},
        {&HueSlider, "Shortcut\n(Ctrl + 7 + \xe2\x86\x91\xe2\x86\x93)"},
        {&ColourPercentSlider, "Shortcut\n(Ctrl + 7 + \xe2\x86\x92\xe2\x86\x90)"},
        {&Buttons[kSizeFreeze], "Shortcut\n(Ctrl + 8)"},
        {&Buttons[kWave17], "Shortcut\n(Ctrl + 9)"},
        {&Buttons[kWaveXP], "Shortcut\n(Ctrl + 9)"},
        {&Buttons[kFill], "Shortcut\n(Ctrl + 0)"},
        {&Buttons[kSmooth], "Shortcut\n(Ctrl + -)"},
    };
    // Must follow the creation of the controls, since each tip is bound to a window handle.
    for (const auto& [control, text] : tips) {
        AddSharedTip(control->m_hWnd, text);
    }
    EnableAll(false);
    return true;
}

void UIAddonFrame::EnableAll(bool on) {
    for (SliderGroup& g : Groups) {
        // A group is switched through its region, the parent window of its slider and caption;
        // those two are not touched themselves.
        g.region.EnableWnd(on ? TRUE : FALSE);
    }
    for (YUIBtnWnd& b : Buttons) {
        b.EnableWnd(on ? TRUE : FALSE);
    }
    HueSlider.EnableWnd(on ? TRUE : FALSE);
    ColourPercentSlider.EnableWnd(on ? TRUE : FALSE);
}

int UIAddonFrame::ShowAddonPanel(int show) {
    constexpr UINT kFlags = SWP_NOZORDER;
    const HWND main = GetParent(m_hWnd);
    if (show == 1) {
        // Undoes the empty region that hiding puts on the window; without this the panel would
        // stay clipped to nothing.
        RestoreWindowRegion();
        // Below the preference panel, in this panel's client coordinates (while hidden it stands at
        // the main window's origin, so they are the main window's).
        RECT prefer{};
        if (prefer_) {
            GetWindowRect(prefer_->m_hWnd, &prefer);
        }
        POINT topLeft{prefer.left, prefer.bottom};
        ScreenToClient(m_hWnd, &topLeft);
        // Leaves a gap of 3 pixels: if the preference panel ends at y 300 in the main window, this
        // one starts at 303. The conversion above depends on the hide branch having moved the
        // panel to 0, 0, so keep that move.
        SetWindowPos(m_hWnd, nullptr, topLeft.x, topLeft.y + 3, displayBuffer.Width(), displayBuffer.Height(),
                     kFlags | SWP_SHOWWINDOW);
        UnionSkinChildRegions(main, TRUE, RGN_OR);
        Redraw();
        return 1;
    }
    // After SetWindowRgn succeeds the system owns the region handle, so it must not be deleted
    // here.
    SetWindowRgn(m_hWnd, CreateRectRgn(0, 0, 0, 0), FALSE);
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kFlags | SWP_HIDEWINDOW);
    // Comes after the region and position changes in both branches, so that it works on the
    // panel's new state.
    UnionSkinChildRegions(main, TRUE, RGN_OR);
    return 1;
}

// Relies on kSound, kRandom and kGrid being consecutive and in the order of freqMode's values:
// mode 1 lights kRandom. A mode outside 0 to 2 lights none of them.
void UIAddonFrame::ShowPosition(int mode) {
    for (int b = kSound; b <= kGrid; ++b) {
        ShowOn(Buttons[b], b - kSound == mode);
    }
}

int UIAddonFrame::UpdateFromPreset() {
    const PresetOptions& o = CurrentPresetOptions;
    for (const Toggle& t : kToggles) {
        // Only exactly 1 counts as on here, while DoKeyCommand treats any value but 0 as on when
        // it flips the field.
        ShowOn(Buttons[t.button], o.*t.field == 1);
    }
    ShowPosition(o.freqMode);
    // A waveType other than 0 and 1 means no wave mode, and both buttons are shown off.
    ShowOn(Buttons[kWave17], o.waveType == 0);
    ShowOn(Buttons[kWaveXP], o.waveType == 1);
    Groups[kMainAxis].slider.SetValue(static_cast<float>(o.nMainAxis), 0, 1);
    Groups[kTotalShape].slider.SetValue(static_cast<float>(o.nTotalShape), 0, 1);
    Groups[kAxisInternal].slider.SetValue(static_cast<float>(o.nAxisInternal), 0, 1);
    // The preset stores the hue as a percent of the circle while the slider works in degrees, so
    // 25 becomes 90.
    HueSlider.SetValue(static_cast<float>(o.color) * 3.6f, 1, 1);
    ColourPercentSlider.SetValue(static_cast<float>(o.colorPercent), 1, 1);
    const EffectTraits& traits = EffectTraitsOf(CurrentPreset.strEqualizer);
    Buttons[kSizeFreeze].EnableWnd(traits.sizeFreeze ? TRUE : FALSE);
    for (Button b : {kWave17, kWaveXP, kFill, kSmooth}) {
        Buttons[b].EnableWnd(traits.outlines ? TRUE : FALSE);
    }
    for (Button b : {kSameFrq, kSound, kRandom, kGrid}) {
        Buttons[b].EnableWnd(traits.shapePositions ? TRUE : FALSE);
    }
    EnableAll(false);
    return 1;
}

// Steps waveType through -1 (none), 0 and 1 and back to -1. EventProc depends on this step of one
// when it presets the field before a click's command.
void UIAddonFrame::CycleWave() {
    PresetOptions& o = CurrentPresetOptions;
    int wave = GetLive(o.waveType) + 1;
    if (wave > 1) {
        wave = -1;
    }
    SetLive(o.waveType, wave);
    ShowOn(Buttons[kWave17], false);
    ShowOn(Buttons[kWaveXP], false);
    // Image shapes are on unless a wave mode is on, so this is set first and taken back below for
    // waves 0 and 1.
    SetLive(CurrentPreset.bImageShape, 1);
    if (wave == 0 || wave == 1) {
        ShowOn(Buttons[wave == 0 ? kWave17 : kWaveXP], true);
        SetLive(CurrentPreset.bImageShape, 0);
        // Has to be read before ClearShapeSelection empties the list.
        const std::vector<int> selection = services_.ShapeSelection();
        SavedShapeSelection = std::set<int>(selection.begin(), selection.end());
        services_.ClearShapeSelection();
    } else {
        for (int index : SavedShapeSelection) {
            services_.SelectShape(index);
        }
    }
}

// Looks for the command among the toggles, then the slider groups, then the remaining single
// commands. It returns 1 even for an unknown command, so the result doesn't tell whether anything
// was done.
int UIAddonFrame::DoKeyCommand(int command) {
    services_.ClearTypedNumber();
    PresetOptions& o = CurrentPresetOptions;
    for (const Toggle& t : kToggles) {
        if (t.command == command) {
            const std::int32_t on = GetLive(o.*t.field) == 0 ? 1 : 0;
            SetLive(o.*t.field, on);
            ShowOn(Buttons[t.button], on == 1);
            services_.ShowOsd(t.code);
            return 1;
        }
    }
    for (int g = 0; g < kSliderGroupCount; ++g) {
        if (command == kGroups[g].up || command == kGroups[g].down) {
            YUISliderWnd& slider = Groups[g].slider;
            // The step moves the slider and returns its value, which is then cut to a whole number
            // for the preset.
            const float v = command == kGroups[g].up ? slider.StepUp() : slider.StepDown();
            SetLive(o.*kGroups[g].field, static_cast<std::int32_t>(v));
            services_.ShowOsd(kGroups[g].code);
            return 1;
        }
    }
    switch (command) {
    case kAddonNextPosition: {
        // Runs 0, 1, 2 and back to 0.
        int mode = GetLive(o.freqMode) + 1;
        if (mode > 2) {
            mode = 0;
        }
        SetLive(o.freqMode, mode);
        ShowPosition(mode);
        services_.ShowOsd(kOsdPosition);
        return 1;
    }
    case kAddonHueUp:
    case kAddonHueDown: {
        const float v = command == kAddonHueUp ? HueSlider.StepUp() : HueSlider.StepDown();
        // Several steps may store the same percent: 4 and 7 degrees both give 1, and 8 gives 2.
        SetLive(o.color, HueToColour(v));
        services_.ShowOsd(kOsdColor);
        return 1;
    }
    case kAddonColorPercentDown:
    case kAddonColorPercentUp: {
        const float v =
            command == kAddonColorPercentUp ? ColourPercentSlider.StepUp() : ColourPercentSlider.StepDown();
        SetLive(o.colorPercent, static_cast<std::int32_t>(v));
        services_.ShowOsd(kOsdColorPercent);
        return 1;
    }
    case kAddonNextWaveMode:
        CycleWave();
        services_.ShowOsd(kOsdWaveMode);
        return 1;
    default:
        return 1;
    }
}

// Shared static callback of the panel's controls: the panel is found from the sender, and a sender
// without one is ignored.
int UIAddonFrame::EventProc(YUIEventRecord* record, YUIEventTag tag) {
    UIAddonFrame* panel = PanelOf<UIAddonFrame>(record->sender);
    if (!panel) {
        return 1;
    }
    PresetOptions& o = CurrentPresetOptions;
    if (tag == YUIN_LBUTTONDOWN) {
        panel->services_.ClosePopups(0);
    } else if (tag == YUIN_SLIDER_RELEASE || tag == YUIN_SLIDER_DRAG || tag == YUIN_SLIDER_WHEEL) {
        // The cast holds only for slider events, so it must stay inside this branch.
        const float value = static_cast<YUISliderEventRecord*>(record)->value;
        const int whole = static_cast<int>(value);
        if (record->sender == &panel->Groups[kTotalShape].slider) {
            SetLive(o.nTotalShape, whole);
            panel->services_.ShowOsd(kOsdTotalShapeNumber);
        } else if (record->sender == &panel->Groups[kAxisInternal].slider) {
            SetLive(o.nAxisInternal, whole);
            panel->services_.ShowOsd(kOsdAxisInternalNumber);
        } else if (record->sender == &panel->Groups[kMainAxis].slider) {
            SetLive(o.nMainAxis, whole);
            panel->services_.ShowOsd(kOsdMainAxisNumber);
        } else if (record->sender == &panel->HueSlider) {
            // Passes the uncut value, since the hue is scaled to percent before it is truncated;
            // the other sliders store whole directly.
            SetLive(o.color, HueToColour(value));
            panel->services_.ShowOsd(kOsdColor);
        } else if (record->sender == &panel->ColourPercentSlider) {
            SetLive(o.colorPercent, whole);
            panel->services_.ShowOsd(kOsdColorPercent);
        }
    } else if (tag == YUIN_BTN_DOWN) {
        for (const Toggle& t : kToggles) {
            if (record->sender == &panel->Buttons[t.button]) {
                // Goes through the key command so that a click and a shortcut flip the field,
                // redraw the button and show the text in the same way.
                panel->DoKeyCommand(t.command);
            }
        }
        for (int b = kSound; b <= kGrid; ++b) {
            if (record->sender == &panel->Buttons[b]) {
                // A click picks its position directly, unlike the key command, which steps to the
                // next one.
                SetLive(o.freqMode, b - kSound);
                panel->ShowPosition(b - kSound);
                panel->services_.ShowOsd(kOsdPosition);
            }
        }
        if (record->sender == &panel->Buttons[kWave17]) {
            // Sets the value just before the wanted one, because CycleWave adds 1: -1 leads to 0
            // and turns this wave on, while -2 leads to -1 and turns it off if it was already on.
            SetLive(o.waveType, GetLive(o.waveType) == 0 ? -2 : -1);
            panel->DoKeyCommand(kAddonNextWaveMode);
        } else if (record->sender == &panel->Buttons[kWaveXP]) {
            // Same idea for wave 1: presetting 0 leads to 1, and -2 leads to -1, which is off.
            SetLive(o.waveType, GetLive(o.waveType) == 1 ? -2 : 0);
            panel->DoKeyCommand(kAddonNextWaveMode);
        }
    }
    return 1;
}
