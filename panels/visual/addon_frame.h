// The add-on options panel: the options block of the live preset (main tone, axes, shape position
// source, hue and colour percent, size freeze, wave mode, fill and outline), edited in place and
// driven by the keyboard's numbered commands; and the hue slider that shows its hue as a swatch.
#pragma once

#include <array>
#include <set>

#include "panels/visual/visual_services.h"
#include "widgets/button_wnd.h"
#include "widgets/pic_wnd.h"
#include "widgets/region_wnd.h"
#include "widgets/slider_wnd.h"

// 0x00BBGGRR of a hue (degrees), saturation and value; with scale 100 the last two are percent.
COLORREF HsvToColorRef(int hue, int saturation, int value, int scale);
// The options' colour (percent of the circle) from a hue slider value in degrees.
int HueToColour(float hue);

// A slider whose thumb carries a swatch of the hue it stands on instead of a value text.
class cColorSliderWnd : public YUISliderWnd {
public:
    int Render(YImage* target, int left, int top, int right, int bottom) override;
    COLORREF swatch = 0;
};

class UIAddonFrame : public YUIWnd {
public:
    enum Slider { kMainAxis, kTotalShape, kAxisInternal, kSliderGroupCount };
    enum Button {
        kSound,
        kRandom,
        kGrid,
        kWave17,
        kWaveXP,
        kMainTone,
        kSameFrq,
        kSizeFreeze,
        kFill,
        kSmooth,
        kButtonCount
    };
    struct SliderGroup {
        YUIRegionWnd region;
        YUISliderWnd slider;
        YUIPicWnd caption;
    };

    explicit UIAddonFrame(CVisualServices& services) : services_(services) {}

    bool Create(HWND parent);
    bool CreateChildren();
    int UpdateFromPreset();
    int DoKeyCommand(int command);
    // 1 places the panel under the preference panel and shows it; anything else hides it at the
    // main window's origin with no size.
    int ShowAddonPanel(int show);
    void SetPreferFrame(YUIWnd* prefer) { prefer_ = prefer; }
    static int EventProc(YUIEventRecord* record, YUIEventTag tag);

    std::array<SliderGroup, kSliderGroupCount> Groups;
    std::array<YUIBtnWnd, kButtonCount> Buttons;
    cColorSliderWnd HueSlider;
    YUISliderWnd ColourPercentSlider;
    // The shape list's selection while a wave mode is on.
    std::set<int> SavedShapeSelection;

protected:
    int OnCreate(CREATESTRUCT* create) override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    void ShowPosition(int mode);
    void CycleWave();
    void EnableAll(bool on);

    CVisualServices& services_;
    YUIWnd* prefer_ = nullptr;
};
