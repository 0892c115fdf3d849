// The display control panel: sliders and buttons for the live preset's sizes, count, contrast,
// width and height, position, fades, zoom and flow, animated shapes and colour modes, and the switch
// to full screen. The panel has no size on screen; its controls hold the live values, follow every
// applied preset and are driven by the keyboard's numbered commands.
#pragma once

#include <array>

#include "panels/visual/visual_services.h"
#include "widgets/button_wnd.h"
#include "widgets/pic_wnd.h"
#include "widgets/region_wnd.h"
#include "widgets/slider_wnd.h"

struct ControlEnableRecord;
struct PresetData;

class UIAddonFrame;

class UIControlFrame : public YUIWnd {
public:
    // The slider groups; FITime shares ZoomFlowSpeed's place and FadeSize AniShapeSpeed's.
    enum Slider {
        kShapeSize,
        kShapeNumber,
        kWidth,
        kHMove,
        kFOStartRate,
        kFITime,
        kFadeSize,
        kAniShapeSpeed,
        kAniResponseSens,
        kSizeContrast,
        kHeight,
        kVMove,
        kFOTime,
        kZoomFlowSpeed,
        kSliderCount
    };
    enum Button {
        kMixColor,
        kInvertColor,
        kOpacColor,
        kRotateScreen,
        kFullScreen,
        kZoomIn,
        kZoomOut,
        kFlowLeftBtn,
        kFlowRightBtn,
        kFlowTopBtn,
        kFlowBottomBtn,
        kButtonCount
    };

    struct SliderGroup {
        YUIRegionWnd region;
        YUISliderWnd slider;
        YUIPicWnd caption;
    };
    struct ButtonGroup {
        YUIRegionWnd region;
        YUIPicWnd caption;
    };

    explicit UIControlFrame(CVisualServices& services) : services_(services) {}

    bool Create(HWND parent);
    bool CreateChildren();
    void SetAddonFrame(UIAddonFrame* addon) { addon_ = addon; }

    int UpdateFromPreset(const ControlEnableRecord* record, PresetData* preset);
    int DoKeyCommand(int command);

    int OnMixColor();
    int OnInvertColor();
    int OnOpacColor();
    int OnRotateScreen();
    int OnFullScreen();
    int OnZoomIn();
    int OnZoomOut();
    int OnFlowLeft();
    int OnFlowRight();
    int OnFlowTop();
    int OnFlowBottom();
    void ResetZoomFlowButtons();
    int ShowFITime();
    int ShowZoomFlowSpeed();
    int ShowAniShapeSpeed();
    int ShowFadeSize();
    void SelectSizeContrastCurve();
    int SlidePanel();
    bool SlideStep(int step, int closedX, int y);

    // A slider group with its caption and slider, enabled or disabled as one.
    void EnableGroup(Slider which, bool on) { Sliders[which].region.EnableWnd(on ? TRUE : FALSE); }
    // Stores a slider's value into its live field and shows its text.
    void StoreSliderValue(Slider which, float value, float snapData);
    // The event callback of every control of the panel.
    static int EventProc(YUIEventRecord* record, YUIEventTag tag);

    YUIBtnWnd ScrollButton;
    std::array<SliderGroup, kSliderCount> Sliders;
    ButtonGroup Color, Screen, ZoomORFlow;
    std::array<YUIBtnWnd, kButtonCount> Buttons;
    int SlideDirection = -1;
    int SlideOffset = 0;

    // One step of the response-range frequency on its logarithmic axis (40 Hz .. 22050 Hz).
    static float FrequencyStep(float hertz, int direction);

protected:
    int OnCreate(CREATESTRUCT* create) override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    bool BuildSliderGroup(Slider which);
    bool BuildButtonGroup(ButtonGroup& group, const char* name, int firstButton, int lastButton);
    int ToggleColour(Button which, int& field, int code);
    int ZoomAction(Button which, int mode, int code);
    int FlowAction(Button which, int direction, int code);
    void ZoomFlowEnding();
    void StepSlider(Slider which, bool up);

    CVisualServices& services_;
    UIAddonFrame* addon_ = nullptr;
};
