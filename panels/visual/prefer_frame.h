// The preference panel: FFT size, output-mode buttons, full-screen resolution and frame rate, the
// cross-fade delay, and the automatic preset change (sequence, random or by song; triggered by time,
// by a jump of the sound level or by the start of a song). It has no size on screen and is driven by
// the keyboard's numbered commands, the start options and preset lists.
#pragma once

#include "panels/visual/visual_services.h"
#include "widgets/button_wnd.h"
#include "widgets/choose_box.h"
#include "widgets/pic_wnd.h"
#include "widgets/region_wnd.h"
#include "widgets/slider_wnd.h"

class UIAddonFrame;
class UIControlFrame;

// The automatic preset change: one mode in the low bits, two trigger bits kept across modes.
enum AutoPresetFlag : int {
    AUTOPRESET_OFF = 1,
    AUTOPRESET_SEQUENCE = 2,
    AUTOPRESET_RANDOM = 4,
    AUTOPRESET_BYSONG = 8,
    AUTOPRESET_BYTIME = 0x10,
    AUTOPRESET_BYVOLUME = 0x20,
};

class UIPreferFrame : public YUIWnd {
public:
    explicit UIPreferFrame(CVisualServices& services) : services_(services) {}

    bool Create(HWND parent);
    bool CreateChildren();
    void SetPanels(UIControlFrame* control, UIAddonFrame* addon) {
        control_ = control;
        addon_ = addon;
    }

    int UpdateFromPreset();
    int DoKeyCommand(int command);
    int ClosePopups(int which);
    int ApplyResolution();
    int SetFftResolution(int position);
    int SetPreviewMode();
    int SetVideoOutMode();
    int SetBothMode();
    int SlidePanel();
    // One move of the slide; true at its end.
    bool SlideStep(int step, int baseX, int y);
    // The row the Resolution box shows, as width and height; 0 x 0 without one.
    DisplayModeRow ChosenResolution() const;

    // The automatic preset change.
    int SetSequenceMode(int force);
    int SetRandomMode(int force);
    int SetBySongMode(int force);
    int SetAutoPresetOff();
    int ToggleByTime();
    int ToggleByVolume();
    void EnableByTimeGroup(bool on);
    void EnableByMuteGroup(bool on);
    void RestartPresetTimer();
    void EnableAutoPreset(int on);
    void OnTimer(UINT_PTR id);
    void FireTimer(UINT_PTR id) { OnTimer(id); }
    void OnVolumeJump();

    static int EventProc(YUIEventRecord* record, YUIEventTag tag);

    int AutoPresetFlags = AUTOPRESET_OFF;
    int SavedAutoPresetFlags = 0;
    int SlideDirection = 0;
    int SlideOffset = 0;
    YUIBtnWnd ScrollButton;
    YUIRegionWnd FftRegion;
    YUISliderWnd FftSlider;
    YUIPicWnd FftCaption;
    YUIRegionWnd QueRegion;
    YUIPicWnd QueCaption;
    YUIBtnWnd PreviewButton, VOutButton, BothButton;
    YUIRegionWnd ScreenRegion;
    YUIComboBtnWnd ResolutionBox, FpsBox;
    YUIPicWnd ScreenCaption;
    YUIBtnWnd SequenceButton, RandomButton, BySongButton;
    YUIRegionWnd ByTimeRegion;
    YUISliderWnd ByTimeSlider;
    YUIBtnWnd ByTimeButton;
    YUIRegionWnd ByMuteRegion;
    YUISliderWnd ByMuteSlider;
    YUIBtnWnd ByMuteButton;
    YUIRegionWnd TransitionRegion;
    YUISliderWnd TransitionSlider;
    YUIPicWnd TransitionCaption;
    int OutputChoice = 0;

protected:
    int OnCreate(CREATESTRUCT* create) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    int EnterMode(int mode, int force);
    void ShowModeButtons(int mode);
    void SetTransition(float seconds);
    void PublishByTime();
    int EnterOutput(YUIBtnWnd& button, int choice);

    CVisualServices& services_;
    UIControlFrame* control_ = nullptr;
    UIAddonFrame* addon_ = nullptr;
};

// The FFT size of a slider position (0, 33, 66, 100) and back; 0 and -1 for others.
int FftSizeOfPosition(int position);
int FftPositionOfSize(int size);
