/*
 * Runs the preference controls: it builds them from the layout and the saved settings, then turns
 * slider, button, combo box and key input into engine and output changes. Control events arrive in
 * EventProc and key commands in DoKeyCommand, and the two share setters such as SetFftResolution
 * and SetTransition. Frame rate, preset interval and volume threshold are published through
 * relaxed atomics, while transition time and resolution are also kept in InfoSettings.
 * CreateChildren needs the window made by Create, since the regions are children of its handle.
 * AutoPresetFlags holds the running preset modes and decides what a mode key or a by-time or
 * by-volume change does.
 */
#include "panels/visual/prefer_frame.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "engine/volume_jump.h"
#include "panels/visual/addon_frame.h"
#include "panels/visual/control_frame.h"
#include "panels/visual/live_value_writes.h"
#include "panels/visual/panel_build.h"
#include "platform/gdi/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"
#include "presets/record/preset_record.h"
#include "shell/info_settings.h"
#include "shell/key_commands.h"
#include "shell/shared_tip.h"
#include "shell/shell_globals.h"

namespace {

// This table and kFftSizes are parallel: the same index pairs slider position 33 with size 1024.
// The kPrefFft codes must follow the same order, because DoKeyCommand turns them into an index
// here.
constexpr int kFftPositions[4] = {0, 33, 66, 100};
constexpr int kFftSizes[4] = {512, 1024, 2048, 4096};
// Rising order matters: the rows of FpsBox follow it, and CreateChildren picks an index by
// comparing with 15, 30 and 60.
constexpr int kFrameRates[4] = {15, 30, 60, 120};
// Pixels the panel moves left from its closed place to its open one.
constexpr int kOpenTravel = 183;
constexpr const char* kOpenTip = "Open the Preference panel";
constexpr const char* kCloseTip = "Close the Preference panel";

// "<name>_Inact<first>", "<name>_Act<first>", "<name>_Inact2", "<name>_Act2" and the disabled frame.
std::vector<std::pair<int, std::string>> ButtonFrames(const std::string& name, const char* first,
                                                      bool disabled) {
    // States 0 and 1 each get two entries, first the off look and then the on look, which gives
    // ShowOn its frames 0 and 1. With "Sequence" and "1" the first key is "Sequence_Inact1"; the
    // output buttons pass an empty `first` and get "Preview_Inact".
    std::vector<std::pair<int, std::string>> frames = {
        {0, name + "_Inact" + first}, {1, name + "_Act" + first}, {0, name + "_Inact2"}, {1, name + "_Act2"}};
    if (disabled) {
        frames.emplace_back(2, name + "_Dis");
    }
    return frames;
}

// Slots 0 to 8 are the disabled face and 9 to 17 the normal one, row by row. The right-hand column
// has pieces of its own; the other columns share the slider thumb's images, so changing those
// alters both kinds of control.
void SetComboFaces(YUIComboBtnWnd& box, CVisualServices& services) {
    static constexpr const char* kFaces[] = {"SliderThumb_Dis_11", "SliderThumb_Dis_12", "ComboBtn_Dis_13",
                                             "SliderThumb_Dis_21", "SliderThumb_Dis_22", "ComboBtn_Dis_23",
                                             "SliderThumb_Dis_31", "SliderThumb_Dis_32", "ComboBtn_Dis_33",
                                             "SliderThumb_Act_11", "SliderThumb_Act_12", "ComboBtn_Act_13",
                                             "SliderThumb_Act_21", "SliderThumb_Act_22", "ComboBtn_Act_23",
                                             "SliderThumb_Act_31", "SliderThumb_Act_32", "ComboBtn_Act_33"};
    for (int i = 0; i < 18; ++i) {
        box.SetImage(i, services.SkinImage(kFaces[i]));
    }
    box.SetImage(YUIComboBtnWnd::kDisabledButton, services.SkinImage("ComboBtn_Dis"));
    box.SetImage(YUIComboBtnWnd::kNormalButton, services.SkinImage("ComboBtn_Act"));
}

} // namespace

// Matches exact positions without rounding: 66 gives 2048, while 50 gives 0, which
// SetFftResolution takes as a refusal.
int FftSizeOfPosition(int position) {
    for (int i = 0; i < 4; ++i) {
        if (kFftPositions[i] == position) {
            return kFftSizes[i];
        }
    }
    return 0;
}

// Returns -1 for a size outside the table, since 0 is itself a valid position (512).
int FftPositionOfSize(int size) {
    for (int i = 0; i < 4; ++i) {
        if (kFftSizes[i] == size) {
            return kFftPositions[i];
        }
    }
    return -1;
}

bool UIPreferFrame::Create(HWND parent) {
    return CreateOfClass("UIPreferFrame Class", "UIPreferFrame", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                         0) != 0;
}

int UIPreferFrame::OnCreate(CREATESTRUCT* create) {
    if (YUIWnd::OnCreate(create) == -1 ||
        !PreparePanelWindow(*this, services_, "preferWindow.bmp", &ScrollButton, &EventProc)) {
        // The -1 makes Windows destroy the new window and fail its creation, so a panel without
        // its background does not come into being.
        return -1;
    }
    return 0;
}

LRESULT UIPreferFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        OnTimer(wParam);
        return 0;
    }
    if (msg == WM_VOLUME_JUMP) {
        OnVolumeJump();
        return 0;
    }
    if (msg == WM_DESTROY) {
        // The engine posts its notices to this window only while it exists.
        HWND self = m_hWnd;
        // The exchange clears the shared handle only when it still names this window, so a handle
        // registered by another window stays as it is.
        VolumeJumpWindow.compare_exchange_strong(self, nullptr);
    }
    return YUIWnd::WindowProc(msg, wParam, lParam);
}

void UIPreferFrame::OnLButtonDown(UINT flags, POINT point) {
    ClosePopups(0);
    YUIWnd::OnLButtonDown(flags, point);
}

// Builds group by group: a region first, then its slider or buttons and its caption as children,
// and last the saved resolution and frame rate. A control that cannot be made ends the method with
// false; the ones made before it stay.
bool UIPreferFrame::CreateChildren() {
    const char* s = "Prefer";
    PanelSliderSetup fft;
    fft.thumbWidth = 35;
    if (!CreatePanelSliderGroup(FftRegion, FftSlider, "FFT", s, "FFT", m_hWnd, fft, &EventProc)) {
        return false;
    }
    // Snap points go in before the first value is set, so the starting position already has its
    // point and its text, such as 1024 at 33.
    FftSlider.SetSnapMode(1);
    for (int i = 0; i < 4; ++i) {
        FftSlider.AddSnapPoint(static_cast<float>(kFftPositions[i]), static_cast<float>(kFftPositions[i]),
                               std::to_string(kFftSizes[i]));
    }
    const int position = FftPositionOfSize(FftSize);
    if (position >= 0) {
        FinishPanelSlider(FftSlider, static_cast<float>(position), services_);
    }
    if (!CreatePanelCaption(FftCaption, "FFT", PanelLayoutRect(s, "FFT_Pic"), FftRegion.m_hWnd, &ControlSkin,
                            s, "FFTText_Inact", "FFTText_Act")) {
        return false;
    }
    if (!CreatePanelRegion(QueRegion, "QUE", PanelLayoutRect(s, "QUE_Rgn"), m_hWnd)) {
        return false;
    }
    for (auto [button, name] :
         {std::pair{&PreviewButton, "Preview"}, {&VOutButton, "VOut"}, {&BothButton, "Both"}}) {
        const std::string n(name);
        if (!CreatePanelButton(*button, (n + "_Btn").c_str(), s, QueRegion.m_hWnd, &ControlSkin,
                               ButtonFrames(n, "", true), &EventProc)) {
            return false;
        }
    }
    if (!CreatePanelCaption(QueCaption, "QUE", PanelLayoutRect(s, "QUE_Pic"), QueRegion.m_hWnd, &ControlSkin,
                            s, "QUEText_Inact", "QUEText_Act")) {
        return false;
    }
    if (!CreatePanelRegion(ScreenRegion, "Screen", PanelLayoutRect(s, "Screen_Rgn"), m_hWnd)) {
        return false;
    }
    for (auto [box, name, key, width] : {std::tuple{&ResolutionBox, "Resolution", "Resolution_ComboBtn", 67},
                                         std::tuple{&FpsBox, "FPS", "FPS_ComboBtn", 27}}) {
        const RECT r = PanelLayoutRect(s, key);
        if (!box->Create(name, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right, r.bottom, ScreenRegion.m_hWnd,
                         0)) {
            return false;
        }
        box->SetEventHandler(&EventProc);
        box->SetFontName("MS sans serif");
        box->SetFaceSize(width, 10);
        SetComboFaces(*box, services_);
    }
    // The text is for display and the POINT is what ChosenResolution reads back: 800 by 600 is
    // shown as "800x600" but kept as two numbers.
    for (const DisplayModeRow& mode : services_.DisplayModes()) {
        const std::string text = std::to_string(mode.width) + "x" + std::to_string(mode.height);
        ResolutionBox.AddItem(text.c_str(), PropValue(POINT{mode.width, mode.height}));
    }
    for (int rate : kFrameRates) {
        FpsBox.AddItem(std::to_string(rate).c_str(), PropValue(rate));
    }
    if (!CreatePanelCaption(ScreenCaption, "Screen", PanelLayoutRect(s, "Screen_Pic"), ScreenRegion.m_hWnd,
                            &ControlSkin, s, "ScreenText_Inact", "ScreenText_Act")) {
        return false;
    }
    PanelSliderSetup transition;
    transition.maximum = 9.9f;
    transition.decimals = 1;
    transition.step = 0.1f;
    if (!CreatePanelSliderGroup(TransitionRegion, TransitionSlider, "Transition", s, "Transition", m_hWnd,
                                transition, &EventProc)) {
        return false;
    }
    FinishPanelSlider(TransitionSlider, InfoSettings.TransitionDelay, services_);
    if (!CreatePanelCaption(TransitionCaption, "Transition", PanelLayoutRect(s, "Transition_Pic"),
                            TransitionRegion.m_hWnd, &ControlSkin, s, "TransitionText_Inact",
                            "TransitionText_Act")) {
        return false;
    }
    // These three buttons are children of the panel itself, not of a region.
    for (auto [button, name] :
         {std::pair{&SequenceButton, "Sequence"}, {&RandomButton, "Random"}, {&BySongButton, "BySong"}}) {
        const std::string n(name);
        if (!CreatePanelButton(*button, (n + "_Btn").c_str(), s, m_hWnd, &ControlSkin,
                               ButtonFrames(n, "1", true), &EventProc)) {
            return false;
        }
    }
    PanelSliderSetup byTime;
    byTime.minimum = 1;
    byTime.maximum = 600;
    byTime.thumbWidth = 35;
    if (!CreatePanelSliderGroup(ByTimeRegion, ByTimeSlider, "ByTime", s, "ByTime", m_hWnd, byTime,
                                &EventProc)) {
        return false;
    }
    ByTimeSlider.textMode = 1;
    FinishPanelSlider(ByTimeSlider, static_cast<float>(InfoSettings.Time), services_);
    PublishByTime();
    if (!CreatePanelButton(ByTimeButton, "ByTime_Btn", s, ByTimeRegion.m_hWnd, &ControlSkin,
                           ButtonFrames("ByTime", "1", false), &EventProc)) {
        return false;
    }
    PanelSliderSetup byMute;
    byMute.minimum = 100;
    byMute.maximum = 1000;
    byMute.step = 50;
    byMute.thumbWidth = 30;
    if (!CreatePanelSliderGroup(ByMuteRegion, ByMuteSlider, "ByMute", s, "ByMute", m_hWnd, byMute,
                                &EventProc)) {
        return false;
    }
    // Moving this slider reaches VolumeJumpThreshold only while AUTOPRESET_BYVOLUME is set; until
    // then the slider alone holds the value.
    FinishPanelSlider(ByMuteSlider, static_cast<float>(InfoSettings.Mute), services_);
    if (!CreatePanelButton(ByMuteButton, "ByMute_Btn", s, ByMuteRegion.m_hWnd, &ControlSkin,
                           ButtonFrames("ByMute", "1", false), &EventProc)) {
        return false;
    }

    // The stored rows: a resolution out of the list becomes the first, a first start takes 640 x 480.
    const int rows = ResolutionBox.popup.Count();
    int row = InfoSettings.ScreenResolution;
    if (row < 0 || row >= rows) {
        row = 0;
    }
    if (InfoAsInt(ConfigStore, "FirstStart") == 1) {
        row = rows;
        for (int i = 0; i < rows; ++i) {
            const POINT p = ResolutionBox.popup.GetItem(i)->value.AsPoint();
            if (p.x == 640 && p.y == 480) {
                row = i;
                break;
            }
        }
    }
    ResolutionBox.Select(row);
    const int frame = InfoSettings.Frame;
    // Rounds a saved rate up to the next listed one, with 120 as the ceiling: 45 gives index 2 and
    // 60 frames, 10 gives index 0 and 15, and 200 gives index 3 and 120.
    const int fps = frame > 60 ? 3 : frame > 30 ? 2 : frame > 15 ? 1 : 0;
    FpsBox.Select(fps);
    TargetFrameRate.store(kFrameRates[fps], std::memory_order_relaxed);
    // Has to follow Select, since it writes the box's chosen index back to
    // InfoSettings.ScreenResolution; called earlier it would replace the saved row.
    ApplyResolution();
    const std::pair<YUIWnd*, const char*> tips[] = {
        {&ScrollButton, kOpenTip},
        {&PreviewButton, "Preview Mode\n(Alt + I)"},
        {&VOutButton, "Video Out Mode\n(Alt + O)"},
        {&BothButton, "Both Mode\n(Alt + B)"},
        {&SequenceButton, "Sequence Auto Preset Mode\n(Ctrl + F2)"},
        {&RandomButton, "Random Auto Preset Mode\n(Ctrl + F2)"},
        {&BySongButton, "By Song Preset Mode\n(Ctrl + F2)"},
        {&FftSlider, "FFT Resolutions\nShortcut (F5,F6,F7,F8)"},
        {&ByTimeButton, "Preset Change by Time\n(SHIFT + F3)"},
        {&ByMuteButton, "Preset Change by Volume\n(SHIFT + F4)"},
        {&ByTimeSlider, "Set Time value\n(CTRL + B + \xe2\x86\x92\xe2\x86\x90)"},
        {&ByMuteSlider, "Set Volume value\n(CTRL + B + \xe2\x86\x91\xe2\x86\x93)"},
        {&TransitionSlider,
         "Set Transition Delay\n(Ctrl + D + \xe2\x86\x91\xe2\x86\x93\xe2\x86\x92\xe2\x86\x90)"},
    };
    for (const auto& [control, text] : tips) {
        AddSharedTip(control->m_hWnd, text);
    }
    // The saved modes are only remembered here; this method does not change AutoPresetFlags.
    SavedAutoPresetFlags = InfoSettings.Status;
    QueRegion.EnableWnd(FALSE);
    return true;
}

int UIPreferFrame::UpdateFromPreset() {
    // The 0 asks for no notification, so showing a preset's time does not come back as a user's
    // edit through SetTransition, which would overwrite InfoSettings.TransitionDelay.
    TransitionSlider.SetValue(CurrentPreset.fTransitionTime, 0, 1);
    services_.RestartCrossFade();
    return 1;
}

// The sign picks the box: 0 closes both popups, a positive value the resolution list and a
// negative one the frame-rate list. A popup that is not open is left alone.
int UIPreferFrame::ClosePopups(int which) {
    if (ResolutionBox.popupOpen && which >= 0) {
        ResolutionBox.popup.ClosePopup();
    }
    if (FpsBox.popupOpen && which <= 0) {
        FpsBox.popup.ClosePopup();
    }
    return 1;
}

DisplayModeRow UIPreferFrame::ChosenResolution() const {
    const PropValue& v = ResolutionBox.chosenValue;
    // A box whose value is no point yields the default row instead of a misread size.
    if (v.GetType() != PROP_POINT) {
        return {};
    }
    const POINT p = v.AsPoint();
    return {p.x, p.y};
}

int UIPreferFrame::ApplyResolution() {
    // The index is saved before the mode is tried, so the choice is kept even when
    // SelectDisplayMode refuses it and the method returns 0.
    InfoSettings.ScreenResolution = ResolutionBox.chosenIndex;
    const DisplayModeRow mode = ChosenResolution();
    return services_.SelectDisplayMode(mode.width, mode.height) ? 1 : 0;
}

int UIPreferFrame::SetFftResolution(int position) {
    // Key commands come through here too, so a disabled slider blocks them as well.
    if (!IsEnabled(FftSlider)) {
        return 0;
    }
    const int size = FftSizeOfPosition(position);
    if (size == 0) {
        // Only the four snap positions name a size; anything else would leave the engine without one.
        return 0;
    }
    services_.RestartEngine(size);
    services_.ShowOsd(kOsdFftResolution);
    return 1;
}

// Shared by video out (1) and both (2). It returns 0 when the button is disabled or fewer than two
// adapters are present, and 1 otherwise, even after a failed switch that fell back to preview.
// Asking for the mode already running counts as done. OutputChoice takes the new value only on
// success.
int UIPreferFrame::EnterOutput(YUIBtnWnd& button, int choice) {
    if (!IsEnabled(button) || services_.AdapterCount() < 2) {
        return 0;
    }
    if (OutputChoice == choice) {
        return 1;
    }
    const int ok = choice == 1 ? services_.EnterVOutMode() : services_.EnterBothMode();
    if (ok) {
        OutputChoice = choice;
    } else {
        services_.FallBackToPreview();
    }
    QueCaption.SetState(0, TRUE);
    return 1;
}

int UIPreferFrame::SetPreviewMode() {
    if (!IsEnabled(PreviewButton) || services_.AdapterCount() < 2) {
        return 0;
    }
    if (OutputChoice == 0) {
        return 1;
    }
    // The panel is put back before the output changes: the button looks, the enabled states and
    // OutputChoice are already those of preview when ReturnToPreview runs. The control panel may
    // not be attached, hence the null test.
    ShowOn(PreviewButton, true);
    VOutButton.EnableWnd(TRUE);
    BothButton.EnableWnd(TRUE);
    if (control_) {
        control_->Buttons[UIControlFrame::kFullScreen].EnableWnd(TRUE);
    }
    ShowOn(VOutButton, false);
    ShowOn(BothButton, false);
    OutputChoice = 0;
    services_.ReturnToPreview();
    QueCaption.SetState(0, TRUE);
    return 1;
}

int UIPreferFrame::SetVideoOutMode() {
    return EnterOutput(VOutButton, 1);
}

int UIPreferFrame::SetBothMode() {
    return EnterOutput(BothButton, 2);
}

// Toggles by the window's real place rather than by a flag: the panel counts as closed when its
// left edge, in the parent's coordinates, equals the width of its own background. From there it
// slides left by kOpenTravel; from elsewhere it goes back. With a background 200 wide, closed is x
// = 200 and open is x = 17.
int UIPreferFrame::SlidePanel() {
    RECT r{};
    GetWindowRect(m_hWnd, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(GetParent(m_hWnd), &topLeft);
    const int base = displayBuffer.Width();
    if (topLeft.x == base) {
        PanelOpenFlags.fetch_or(kPreferPanelOpen);
        SlideOffset = 0;
        SlideDirection = 1;
        RestoreWindowRegion();
        // A step of 300 is longer than the travel of 183, so the first call already reaches the
        // end and the panel jumps instead of gliding.
        while (!SlideStep(300, base, 17)) {
        }
        ScrollButton.SetFrame(1, 0, FALSE);
        SetSharedTipText(ScrollButton.m_hWnd, kCloseTip);
    } else {
        // A panel found anywhere but closed is closed: its bit is cleared, never flipped on.
        PanelOpenFlags.fetch_and(~kPreferPanelOpen);
        SlideOffset = -kOpenTravel;
        SlideDirection = 0;
        while (!SlideStep(300, base, 17)) {
        }
        CopyWindowRegion(ScrollButton.m_hWnd);
        ScrollButton.SetFrame(0, 0, FALSE);
        SetSharedTipText(ScrollButton.m_hWnd, kOpenTip);
        if (addon_) {
            addon_->ShowAddonPanel(0);
        }
    }
    // SlideStep moves the window with SWP_NOREDRAW, so the panel has to be painted here.
    Redraw();
    return 1;
}

// Moves one step, clamps at the end of the travel and returns true once there. SlideDirection 1
// lowers the offset towards -183; other values raise it towards 0. With a step of 100 an opening
// runs -100, then -183, because -200 is clamped. The step must be positive, or the caller's loop
// would not end.
bool UIPreferFrame::SlideStep(int step, int baseX, int y) {
    constexpr UINT kFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_SHOWWINDOW;
    bool end = false;
    if (SlideDirection == 1) {
        SlideOffset -= step;
        if (SlideOffset <= -kOpenTravel) {
            SlideOffset = -kOpenTravel;
            end = true;
        }
    } else {
        SlideOffset += step;
        if (SlideOffset >= 0) {
            SlideOffset = 0;
            end = true;
        }
    }
    SetWindowPos(m_hWnd, nullptr, baseX + SlideOffset, y, 0, 0, kFlags);
    // The parent's combined shape is rebuilt at the last step, when the panel stands at its final
    // place.
    if (end) {
        UnionSkinChildRegions(GetParent(m_hWnd), TRUE, RGN_OR);
    }
    return end;
}

// The value goes to the live preset through SetLive, because the engine thread reads it without a
// lock, and to InfoSettings, from which CreateChildren takes the starting value. Moving the slider
// is left to the caller.
void UIPreferFrame::SetTransition(float seconds) {
    SetLive(CurrentPreset.fTransitionTime, seconds);
    InfoSettings.TransitionDelay = seconds;
    services_.ShowOsd(kOsdTransitionDelay);
}

// The cast cuts off any fraction, giving whole seconds: 90.7 would be published as 90.
void UIPreferFrame::PublishByTime() {
    AutoPresetByTimeSeconds.store(static_cast<int>(ByTimeSlider.value), std::memory_order_relaxed);
}

int UIPreferFrame::EventProc(YUIEventRecord* record, YUIEventTag tag) {
    // The callback is static and shared by the controls, so the panel is found through the
    // sender's parents; a sender outside such a panel is ignored.
    UIPreferFrame* panel = PanelOf<UIPreferFrame>(record->sender);
    if (!panel) {
        return 1;
    }
    YUIWnd* sender = record->sender;
    if (tag == YUIN_SLIDER_RELEASE) {
        panel->ClosePopups(0);
    }
    if (tag == YUIN_SLIDER_RELEASE || tag == YUIN_SLIDER_DRAG || tag == YUIN_SLIDER_WHEEL) {
        const float value = static_cast<YUISliderEventRecord*>(record)->value;
        if (sender == &panel->ByTimeSlider) {
            panel->PublishByTime();
            // The seconds are published during a drag too, but the timer restarts on release or
            // wheel; otherwise each movement of the thumb would start the wait again.
            if (tag != YUIN_SLIDER_DRAG && (panel->AutoPresetFlags & AUTOPRESET_BYTIME)) {
                panel->RestartPresetTimer();
                panel->services_.ShowOsd(kOsdByTimeInterval);
            }
        } else if (sender == &panel->ByMuteSlider) {
            if (panel->AutoPresetFlags & AUTOPRESET_BYVOLUME) {
                VolumeJumpThreshold.store(value, std::memory_order_relaxed);
                panel->services_.ShowOsd(kOsdByVolumeThreshold);
            }
        } else if (sender == &panel->TransitionSlider) {
            panel->SetTransition(value);
        } else if (sender == &panel->FftSlider) {
            // SetFftResolution turns away values between the snap positions, so a drag restarts
            // the engine only when the cast value is 0, 33, 66 or 100.
            panel->SetFftResolution(static_cast<int>(value));
        }
    } else if (tag == YUIN_CHOOSE_CLICK) {
        // Closes the other box's popup and leaves the sender's own alone.
        panel->ClosePopups(sender == &panel->ResolutionBox ? -1 : 1);
        sender->OnHover(TRUE);
    } else if (tag == YUIN_CHOOSE_CHANGED) {
        panel->ClosePopups(0);
        if (sender == &panel->ResolutionBox) {
            panel->ApplyResolution();
        } else if (sender == &panel->FpsBox) {
            const PropValue& v = panel->FpsBox.chosenValue;
            const int rate = v.GetType() == PROP_INT     ? v.AsInt()
                             : v.GetType() == PROP_FLOAT ? static_cast<int>(v.AsFloat())
                                                         : 0;
            TargetFrameRate.store(rate, std::memory_order_relaxed);
        }
    } else if (tag == YUIN_BTN_DOWN) {
        panel->ClosePopups(0);
        if (sender == &panel->ScrollButton) {
            panel->SlidePanel();
        } else if (sender == &panel->SequenceButton) {
            // The mode buttons go through the key command to get its toggle: a press on the
            // running mode turns automatic presets off.
            panel->DoKeyCommand(kPrefSequenceMode);
        } else if (sender == &panel->RandomButton) {
            panel->DoKeyCommand(kPrefRandomMode);
        } else if (sender == &panel->BySongButton) {
            panel->DoKeyCommand(kPrefBySongMode);
        } else if (sender == &panel->ByTimeButton) {
            panel->ToggleByTime();
        } else if (sender == &panel->ByMuteButton) {
            panel->ToggleByVolume();
        } else if (sender == &panel->PreviewButton) {
            panel->SetPreviewMode();
        } else if (sender == &panel->VOutButton) {
            panel->SetVideoOutMode();
        } else if (sender == &panel->BothButton) {
            panel->SetBothMode();
        }
    }
    return 1;
}

int UIPreferFrame::DoKeyCommand(int command) {
    services_.ClearTypedNumber();
    const int flags = AutoPresetFlags;
    switch (command) {
    case kPrefFft512:
    case kPrefFft1024:
    case kPrefFft2048:
    case kPrefFft4096: {
        // The subtraction needs the four codes to be consecutive: an index of 2 gives position 66
        // and so size 2048.
        const int position = kFftPositions[command - kPrefFft512];
        FftSlider.SetValue(static_cast<float>(position), 0, 1);
        return SetFftResolution(position);
    }
    case kPrefPreviewMode:
        return SetPreviewMode();
    case kPrefVideoOutMode:
        return SetVideoOutMode();
    case kPrefBothMode:
        return SetBothMode();
    case kPrefAutoPresetOff:
        return SetAutoPresetOff();
    case kPrefSequenceMode:
        return (flags & AUTOPRESET_SEQUENCE) ? SetAutoPresetOff() : SetSequenceMode(0);
    case kPrefRandomMode:
        return (flags & AUTOPRESET_RANDOM) ? SetAutoPresetOff() : SetRandomMode(0);
    case kPrefBySongMode:
        return (flags & AUTOPRESET_BYSONG) ? SetAutoPresetOff() : SetBySongMode(0);
    case kPrefTransitionUp:
    case kPrefTransitionDown:
        // StepUp and StepDown move the slider and return its new value, so slider, preset and
        // settings agree.
        SetTransition(command == kPrefTransitionUp ? TransitionSlider.StepUp() : TransitionSlider.StepDown());
        return 1;
    case kPrefByTimeUp:
    case kPrefByTimeDown:
        if (!IsEnabled(ByTimeSlider)) {
            return 0;
        }
        if (command == kPrefByTimeUp) {
            ByTimeSlider.StepUp();
        } else {
            ByTimeSlider.StepDown();
        }
        // The new seconds are published before the timer restarts, in the same order as in
        // EventProc.
        PublishByTime();
        RestartPresetTimer();
        services_.ShowOsd(kOsdByTimeInterval);
        return 1;
    case kPrefByVolumeUp:
    case kPrefByVolumeDown: {
        if (!IsEnabled(ByMuteSlider)) {
            return 0;
        }
        const float v = command == kPrefByVolumeUp ? ByMuteSlider.StepUp() : ByMuteSlider.StepDown();
        // The slider has stepped by now in either case; the threshold and its message wait for
        // by-volume mode.
        if (AutoPresetFlags & AUTOPRESET_BYVOLUME) {
            VolumeJumpThreshold.store(v, std::memory_order_relaxed);
            services_.ShowOsd(kOsdByVolumeThreshold);
        }
        return 1;
    }
    case kPrefNextMode:
        // Walks the cycle sequence, random, by song, off, and then sequence again. If several of
        // these bits are set, the first test that matches decides.
        if (flags & AUTOPRESET_SEQUENCE) {
            return SetRandomMode(0);
        }
        if (flags & AUTOPRESET_RANDOM) {
            return SetBySongMode(0);
        }
        if (flags & AUTOPRESET_BYSONG) {
            return SetAutoPresetOff();
        }
        return SetSequenceMode(0);
    default:
        return 1;
    }
}
