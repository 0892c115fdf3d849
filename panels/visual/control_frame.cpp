/*
 * Builds the display control panel's window with its sliders and buttons, and slides the panel
 * open and closed beside the main window. Two tables in enum order hold each control's range,
 * pictures and tip; CreateChildren passes them through BuildSliderGroup and BuildButtonGroup,
 * which hang the controls into regions of the panel and name EventProc as their callback. The
 * panel's window must exist before that, and the first control that fails ends the building with
 * false. SlidePanel repeats SlideStep until it reports the end, and the two share SlideDirection
 * and SlideOffset.
 */
#include "panels/visual/control_frame.h"

#include <string>
#include <vector>

#include "engine/analysis/analysis_tables.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_globals.h"
#include "panels/visual/panel_build.h"
#include "platform/gdi/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"
#include "shell/shared_tip.h"
#include "shell/shell_globals.h"

namespace {

// One row per slider. name identifies the slider and its windows, while layoutName says where it
// sits: FITime lies on the place of ZoomFlowSpeed and FadeSize on that of AniShapeSpeed, so just
// one of each pair should be visible at a time.
struct SliderSpec {
    const char* name;
    const char* layoutName; // the group whose place the slider takes
    float minimum, maximum;
    int decimals;
    float step;
    float initial;
    bool addOnCaption; // caption from the add-on sheet, keys "<key>_Inact"/"<key>_Act"
    const char* captionKey;
    const char* tip;
};

// In the order of UIControlFrame::Slider.
constexpr SliderSpec kSliders[UIControlFrame::kSliderCount] = {
    {"ShapeSize", "ShapeSize", 1, 500, 0, 1, 23, false, "ShapeSize", "Shortcut (+ -)"},
    {"ShapeNumber", "ShapeNumber", 1, 100, 0, 1, 52, false, "ShapeNumber", "Shortcut (< >)"},
    {"Width", "Width", 0, 100, 0, 1, 50, false, "Width", "Shortcut\n(Alt + \xe2\x86\x92\xe2\x86\x90)"},
    {"HMove", "HMove", -50, 50, 0, 1, -15, false, "HMove", "Shortcut\n(Ctrl + \xe2\x86\x92\xe2\x86\x90)"},
    {"FOStartRate", "FOStartRate", 1, 100, 0, 1, 95, false, "FOStartRate",
     "Shortcut\n(Alt + F + \xe2\x86\x92\xe2\x86\x90)"},
    {"FITime", "ZoomFlowSpeed", 0, 10, 1, 0.1f, 1.5f, true, "FADEIN",
     "Shortcut\n(Alt + D + \xe2\x86\x91\xe2\x86\x93)"},
    {"FadeSize", "AniShapeSpeed", -50, 50, 0, 1, 0, true, "SCALEOUT",
     "Shortcut\n(Alt + D + \xe2\x86\x92\xe2\x86\x90)"},
    {"AniShapeSpeed", "AniShapeSpeed", 1, 100, 0, 1, 56, false, "AniShapeSpeed",
     "Shortcut\n(Alt + A + \xe2\x86\x92\xe2\x86\x90)"},
    {"AniResponseSens", "AniResponseSens", 1, 100, 0, 1, 15, false, "AniResponseSens",
     "Shortcut\n(Alt + A + \xe2\x86\x91\xe2\x86\x93)"},
    {"SizeContrast", "SizeContrast", 0, 100, 0, 1, 7, false, "SizeContrast", "Shortcut ([ ])"},
    {"Height", "Height", 0, 100, 0, 1, 50, false, "Height", "Shortcut\n(Alt + \xe2\x86\x91\xe2\x86\x93)"},
    {"VMove", "VMove", -50, 50, 0, 1, 50, false, "VMove", "Shortcut\n(Ctrl + \xe2\x86\x91\xe2\x86\x93)"},
    {"FOTime", "FOTime", 0, 10, 1, 0.1f, 1.5f, false, "FOTime",
     "Shortcut\n(Alt + F + \xe2\x86\x91\xe2\x86\x93)"},
    // 56 is beyond the range and shows as 50.
    {"ZoomFlowSpeed", "ZoomFlowSpeed", 0, 50, 1, 0.1f, 56, false, "ZoomFlowSpeed",
     "Shortcut\n(Alt + Z + \xe2\x86\x92\xe2\x86\x90\xe2\x86\x91\xe2\x86\x93)"},
};

struct ButtonSpec {
    const char* name;
    int frames;         // normal frames, each with its hover frame
    bool reversedPairs; // the "2" pictures first
    const char* tip;
};

// In the order of the Button enum, like the action table in EventProc: the same index picks the
// window, its pictures, its tip and its action.
constexpr ButtonSpec kButtons[UIControlFrame::kButtonCount] = {
    {"MixColor_Btn", 2, false, "Mix Color(F2)"},
    {"InvertColor_Btn", 2, false, "Invert Color(F3)"},
    {"OpacColor_Btn", 2, true, "Opac Color(F4)"},
    {"RotateScreen_Btn", 4, false, "Rotate Screen(F11)"},
    {"FullScreen_Btn", 2, false, "Full Screen\n(Alt + Enter)"},
    {"ZoomIn_Btn", 2, false, "Zoom In(F9)"},
    {"ZoomOut_Btn", 2, false, "Zoom Out(F10)"},
    {"FlowLeft_Btn", 2, false, "Flow Left\n(Ctrl+F+\xe2\x86\x90)"},
    {"FlowRight_Btn", 2, false, "Flow Right\n(Ctrl+F+\xe2\x86\x92)"},
    {"FlowTop_Btn", 2, false, "Flow Up\n(Ctrl+F+\xe2\x86\x91)"},
    {"FlowBottom_Btn", 2, false, "Flow Down\n(Ctrl+F+\xe2\x86\x93)"},
};

// Frame keys of a button: its name without "_Btn", "Text_", and "Inact", "Act", "Inact2", ...
std::vector<std::pair<int, std::string>> ButtonFrames(const ButtonSpec& spec) {
    std::string base(spec.name);
    // Cuts the four characters of "_Btn", so each name in the table must end that way.
    // MixColor_Btn gives MixColorText_Inact, MixColorText_Act, MixColorText_Inact2,
    // MixColorText_Act2 and MixColorText_Dis.
    base = base.substr(0, base.size() - 4) + "Text_";
    std::vector<std::pair<int, std::string>> frames;
    for (int i = 0; i < spec.frames; ++i) {
        int n = i;
        if (spec.reversedPairs) {
            // Counts the pictures backwards: with two frames, i = 0 takes the "2" pair and i = 1
            // the plain pair. For OpacColor_Btn a field value of 0 therefore shows the "2"
            // picture.
            n = spec.frames - 1 - i;
        }
        const std::string suffix = n == 0 ? "" : std::to_string(n + 1);
        frames.emplace_back(0, base + "Inact" + suffix);
        frames.emplace_back(1, base + "Act" + suffix);
    }
    // One disabled picture serves the whole button, however many normal frames it has.
    frames.emplace_back(2, base + "Dis");
    return frames;
}

constexpr const char* kOpenTip = "Open the Display Control panel";
constexpr const char* kCloseTip = "Close the Display Control panel";

} // namespace

bool UIControlFrame::Create(HWND parent) {
    return CreateOfClass("UIControlFrame Class", "UIControlFrame", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                         0) != 0;
}

int UIControlFrame::OnCreate(CREATESTRUCT* create) {
    // Returning -1 from window creation makes Windows destroy the window, so Create then reports
    // failure.
    if (YUIWnd::OnCreate(create) == -1) {
        return -1;
    }
    return PreparePanelWindow(*this, services_, "controlWindow.bmp", &ScrollButton, &EventProc) ? 0 : -1;
}

// Handles clicks on the bare panel; clicks on its controls close the popups through EventProc.
void UIControlFrame::OnLButtonDown(UINT flags, POINT point) {
    services_.ClosePopups(0);
    YUIWnd::OnLButtonDown(flags, point);
}

// Creates the region and slider, sets the snap points and the start value, and adds the caption
// last, as a child of the region. A false from any creation step leaves the group unfinished and
// is passed up.
bool UIControlFrame::BuildSliderGroup(Slider which) {
    const SliderSpec& spec = kSliders[which];
    SliderGroup& group = Sliders[which];
    const std::string place(spec.layoutName);
    PanelSliderSetup setup;
    setup.minimum = spec.minimum;
    setup.maximum = spec.maximum;
    setup.decimals = spec.decimals;
    setup.step = spec.step;
    if (!CreatePanelSliderGroup(group.region, group.slider, spec.name, "Control", place, m_hWnd, setup,
                                &EventProc)) {
        return false;
    }
    if (which == kSizeContrast) {
        group.slider.SetSnapMode(1);
        // Each point carries its own position as data, and that data is what StoreSliderValue
        // stores. The values must match the cases in SelectSizeContrastCurve.
        for (float point : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}) {
            group.slider.AddSnapPoint(point, point, "");
        }
    }
    FinishPanelSlider(group.slider, spec.initial, services_);
    if (which == kSizeContrast) {
        // The key steps move from the snap point the slider stands on: the first one at the start.
        group.slider.snapData = 0.0f;
        group.slider.snapLabel.clear();
    }
    const std::string key(spec.captionKey);
    const RECT captionRect = PanelLayoutRect("Control", place + "_Pic");
    // The two sheets form their keys differently: the add-on sheet has FADEIN_Inact, the control
    // sheet ShapeSizeText_Inact with "Text" in between.
    if (spec.addOnCaption) {
        return CreatePanelCaption(group.caption, spec.name, captionRect, group.region.m_hWnd, &AddonSkin,
                                  "AddOn", key + "_Inact", key + "_Act");
    }
    return CreatePanelCaption(group.caption, spec.name, captionRect, group.region.m_hWnd, &ControlSkin,
                              "Control", key + "Text_Inact", key + "Text_Act");
}

// Builds a titled group holding the buttons from firstButton to lastButton, both included, so a
// group's buttons must be neighbours in the enum.
bool UIControlFrame::BuildButtonGroup(ButtonGroup& group, const char* name, int firstButton, int lastButton) {
    const std::string base(name);
    // The order within the condition matters: the region is created first, and the caption is
    // tried only if that worked, because it needs the region's handle as parent.
    if (!CreatePanelRegion(group.region, name, PanelLayoutRect("Control", base + "_Rgn"), m_hWnd) ||
        !CreatePanelCaption(group.caption, name, PanelLayoutRect("Control", base + "_Pic"),
                            group.region.m_hWnd, &ControlSkin, "Control", base + "Text_Inact",
                            base + "Text_Act")) {
        return false;
    }
    for (int b = firstButton; b <= lastButton; ++b) {
        if (!CreatePanelButton(Buttons[b], kButtons[b].name, "Control", group.region.m_hWnd, &ControlSkin,
                               ButtonFrames(kButtons[b]), &EventProc)) {
            return false;
        }
    }
    return true;
}

bool UIControlFrame::CreateChildren() {
    for (Slider s :
         {kShapeSize, kShapeNumber, kWidth, kHMove, kFOStartRate, kAniShapeSpeed, kAniResponseSens}) {
        if (!BuildSliderGroup(s)) {
            return false;
        }
    }
    if (!BuildButtonGroup(Color, "Color", kMixColor, kOpacColor) ||
        !BuildButtonGroup(Screen, "Screen", kRotateScreen, kFullScreen)) {
        return false;
    }
    for (Slider s : {kSizeContrast, kHeight, kVMove, kFOTime, kZoomFlowSpeed}) {
        if (!BuildSliderGroup(s)) {
            return false;
        }
    }
    if (!BuildButtonGroup(ZoomORFlow, "ZoomORFlow", kZoomIn, kFlowBottomBtn)) {
        return false;
    }
    // These two share their places with sliders built above, and they are not in the disabling
    // loops below.
    if (!BuildSliderGroup(kFITime) || !BuildSliderGroup(kFadeSize)) {
        return false;
    }
    // If there is no table for the current FFT size, the previous table stays in use.
    if (const double* table = AthTableFor(FftSize)) {
        CurrentAthTable = table;
    }
    AddSharedTip(ScrollButton.m_hWnd, kOpenTip);
    for (int s = 0; s < kSliderCount; ++s) {
        AddSharedTip(Sliders[static_cast<std::size_t>(s)].slider.m_hWnd, kSliders[s].tip);
    }
    for (int b = 0; b < kButtonCount; ++b) {
        AddSharedTip(Buttons[static_cast<std::size_t>(b)].m_hWnd, kButtons[b].tip);
    }
    for (Slider s :
         {kShapeSize, kShapeNumber, kWidth, kHMove, kFOStartRate, kAniShapeSpeed, kAniResponseSens}) {
        EnableGroup(s, false);
    }
    // Disabling a region keeps mouse and keyboard input from the buttons inside it. The Screen
    // region is left enabled and just its rotate button is switched off, so full screen can still
    // be used from the start.
    Color.region.EnableWnd(FALSE);
    for (Slider s : {kSizeContrast, kHeight, kVMove, kFOTime, kZoomFlowSpeed}) {
        EnableGroup(s, false);
    }
    ZoomORFlow.region.EnableWnd(FALSE);
    Buttons[kRotateScreen].EnableWnd(FALSE);
    return true;
}

// Opens the panel if it stands exactly at its closed position, otherwise closes it. The position
// decides, not the open flag, and the slide runs to its end before the method returns.
int UIControlFrame::SlidePanel() {
    RECT r{};
    GetWindowRect(m_hWnd, &r);
    POINT topLeft{r.left, r.top};
    // The window rectangle is in screen coordinates, while closedX and SetWindowPos for a child
    // use the parent's client area.
    ScreenToClient(GetParent(m_hWnd), &topLeft);
    const int closedX =
        services_.PanelWidths().prefer - displayBuffer.Width() + services_.PanelWidths().player;
    if (topLeft.x == closedX) {
        PanelOpenFlags.fetch_or(kControlPanelOpen);
        SlideDirection = 1;
        SlideOffset = 0;
        RestoreWindowRegion();
        // With steps of 300 and a travel of 346, opening takes two steps, to 300 and then 346.
        while (!SlideStep(300, closedX, 17)) {
        }
        ScrollButton.SetFrame(1, 0, FALSE);
        SetSharedTipText(ScrollButton.m_hWnd, kCloseTip);
    } else {
        // A panel found anywhere but closed is closed: its bit is cleared, never flipped on.
        PanelOpenFlags.fetch_and(~kControlPanelOpen);
        SlideDirection = 0;
        // Starts from the full travel, the same 346 that SlideStep uses as its limit; closing goes
        // to 46 and then 0.
        SlideOffset = 346;
        while (!SlideStep(300, closedX, 17)) {
        }
        // Comes after the slide, so the panel moves with its former region and takes the scroll
        // button's only once it is closed.
        CopyWindowRegion(ScrollButton.m_hWnd);
        ScrollButton.SetFrame(0, 0, FALSE);
        SetSharedTipText(ScrollButton.m_hWnd, kOpenTip);
    }
    // Needed because SlideStep moves the window with SWP_NOREDRAW.
    Redraw();
    return 1;
}

// Moves the panel by one step and returns true once it has reached the end. The offset is held
// between 0 and 346, so a step that overshoots lands exactly on the limit, and a closed panel
// stands at closedX again, which SlidePanel tests for.
bool UIControlFrame::SlideStep(int step, int closedX, int y) {
    constexpr UINT kFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_SHOWWINDOW;
    const HWND main = GetParent(m_hWnd);
    UnionSkinChildRegions(main, TRUE, RGN_OR);
    bool end = false;
    if (SlideDirection == 1) {
        SlideOffset += step;
        if (SlideOffset >= 346) {
            SlideOffset = 346;
            end = true;
        }
    } else {
        SlideOffset -= step;
        if (SlideOffset <= 0) {
            SlideOffset = 0;
            end = true;
        }
    }
    SetWindowPos(m_hWnd, nullptr, closedX + SlideOffset, y, 0, 0, kFlags);
    if (end) {
        // The call at the top ran before the move and saw the panel's old place, so the final
        // position needs one more.
        UnionSkinChildRegions(main, TRUE, RGN_OR);
    }
    return end;
}
