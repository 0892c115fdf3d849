// The value slider: a skinned track with a nine-piece thumb showing the value, a label or minutes and
// seconds. Values are floats in a range rounded to a number of decimals; the thumb is dragged, the
// wheel steps with acceleration, and every change asked for with notification can be vetoed by the
// owner. A slider can snap to a list of labelled points instead.
#pragma once

#include "widgets/yui_wnd.h"

#include <memory>
#include <string>
#include <vector>

struct YUISnapPoint {
    float value = 0.0f;
    float data = 0.0f;
    std::string label;
};

// The four tags one kind of slider raises.
struct YUISliderTags {
    YUIEventTag changing;
    YUIEventTag drag;
    YUIEventTag release;
    YUIEventTag wheel;
};

// The value printed with a number of decimals, as the slider shows and rounds it.
std::string FormatDecimals(float value, int decimals);

class YUISliderWnd : public YUIWnd {
public:
    static constexpr int kImageCount = 29;
    // Image slots: the track, then the thumb's nine pieces per look.
    static constexpr int kTrackLeft = 0, kTrackMiddle = 1, kTrackRight = 2;
    static constexpr int kDisabledThumb = 3, kNormalThumb = 12, kHighlightThumb = 21;
    // More wheel steps than this per notch are never taken, however fast the wheel turns.
    static constexpr float kMaxWheelMultiplier = 16.0f;

    YUISliderWnd();

    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    void SetRange(float newMinimum, float newMaximum);
    void SetValue(float v, int notify, int force);
    float StepUp();
    float StepDown();
    int SetImage(int index, YImage* image);
    void SetThumbSize(int width, int height);
    void SetTrackLength(int length) { trackLength = length; }
    void SetHorizontal(int on);
    void SetDecimals(int count);
    void SetFontName(const std::string& face) { fontName = face; }
    void SetSnapMode(int on) { snapMode = on; }
    void AddSnapPoint(float pointValue, float data, const std::string& label);
    float NextSnapPoint();
    float PrevSnapPoint();
    virtual void UpdateThumbPos();
    void RoundToDecimals(float* v) const;

    int Render(YImage* target, int left, int top, int right, int bottom) override;
    void EnableWnd(BOOL enable) override;
    void SetHighlight(BOOL on) override;
    void CancelHover() override;

    YImage* images[kImageCount] = {};
    std::unique_ptr<YImage> extraImage; // highlighted thumb's ninth piece; the fill tile
    int thumbWidth = 0;
    int thumbHeight = 0;
    int trackLength = 0;
    int trackX = 0;
    int trackY = 0;
    int horizontal = 1;
    int textMode = 0; // 0 the value or the snap label, 1 minutes and seconds, other: no text
    int decimals = 0;
    int snapMode = 0;
    float snapData = 0.0f;
    std::string snapLabel;
    int fillMode = 0;
    COLORREF backgroundColour = 0x00827D79;
    COLORREF textColours[3] = {0x00010101, 0x00010101, 0x00010101}; // normal, highlighted, disabled
    std::string fontName;
    float value = 0.0f;
    int thumbPos = 0;
    int dragging = 0;
    int hoverAllowed = 0;
    int hoverAllowedWhenEnabled = 0;
    int wheelEnabled = 1;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    int look = 0; // 0 normal, 1 highlighted
    int wheelDirection = 0;
    std::vector<YUISnapPoint> snapPoints;
    float wheelMultiplier = 1.0f;
    double lastWheelTime = 0.0; // milliseconds on the application clock, which runs for days

protected:
    explicit YUISliderWnd(const YUISliderTags& tags);

    // Value and pixels; the position and volume bars map them their own way.
    virtual int ThumbFromValue(float v) const;
    virtual float ValueFromThumb(int position) const;
    virtual int ClampThumb(int x) const;

    // Thumb geometry: the outer width of the normal thumb and its half.
    int ThumbOuterWidth() const;
    int ThumbHalf() const { return ThumbOuterWidth() / 2; }
    // The nine pieces of the look shown (null entries when the look draws none).
    void ChoosePieces(YImage* pieces[9]) const;
    // Raises the track length to the thumb pieces' width when it is shorter.
    void FitTrackToPieces(YImage* const pieces[9]);
    // What every drawing starts with: the area in the background colour, the pieces of the look
    // shown and the track raised to their width. The number of middle pieces the track tiles.
    int BeginRender(YImage* target, const RECT& area, YImage* pieces[9]);

    void SnapByData();
    void SnapByValue();
    // Thumb and value from a pointer x (drag and release).
    void TrackPointer(int x);
    void Raise(YUIEventTag tag);

    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnMouseLeave() override;

    YUISliderTags tags_;

private:
    void RenderThumbText(YImage* target, int thumbX, int thumbY, YImage* const pieces[9]);
    const YUISnapPoint* Nearest(float target, bool byData) const;
};
