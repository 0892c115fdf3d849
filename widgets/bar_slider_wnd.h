// The player bar's song-position bar and its volume bar: sliders that draw a progress bar instead of
// a thumb, map values to pixels linearly over the whole track, and raise their own tags. The volume
// bar takes its picture and shape from the skin package.
#pragma once

#include "widgets/slider_wnd.h"

// What the two bars share: the linear mapping and the bar drawing.
class YUIBarSliderWnd : public YUISliderWnd {
public:
    int Render(YImage* target, int left, int top, int right, int bottom) override;

protected:
    // `roundToPixel`: the position bar rounds to the nearest pixel, the volume bar truncates.
    // `extraTiles`: the fill tiles drawn past the track's end.
    YUIBarSliderWnd(const YUISliderTags& tags, bool roundToPixel, int extraTiles, bool drawMark);

    int ThumbFromValue(float v) const override;
    float ValueFromThumb(int position) const override;
    int ClampThumb(int x) const override;
    // The fill tile made on creation: 1 pixel wide, `height` high, in the default background.
    bool MakeExtraImage(int height);

private:
    bool roundToPixel_;
    int extraTiles_;
    bool drawMark_;
};

class YUIPSliderWnd : public YUIBarSliderWnd {
public:
    YUIPSliderWnd();
    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);

protected:
    int OnCreate(CREATESTRUCT* create) override;
};

class YUIVSliderWnd : public YUIBarSliderWnd {
public:
    YUIVSliderWnd();
    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    // Non-zero: the large picture "volume.bmp" (89 x 4); 0: "volumemini.bmp" (39 x 4). The window is
    // reshaped from the picture; a picture that can't be read leaves a blank one and no new shape.
    void SetMiniMode(int large);

protected:
    int OnCreate(CREATESTRUCT* create) override;

private:
    // Loads a picture of the skin package into the display buffer and shapes the window from it.
    bool LoadShape(const char* entry);
};
