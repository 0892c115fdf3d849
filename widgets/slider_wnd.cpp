/*
 * Turns pointer, wheel and program input into a value within a range and draws it as a thumb on a
 * tiled track. SetValue, SetRange and SetImage derive thumbPos from the value through
 * UpdateThumbPos; a drag goes the other way in TrackPointer, from pointer to thumbPos to value. In
 * snap mode both routes end on the nearest snap point, whose data and label are kept beside the
 * value. The owner hears of changes through the tags given to the constructor, and can refuse a
 * value on the changing event.
 */
#include "widgets/slider_wnd.h"

#include "core/image/image_helpers.h"
#include "platform/win/windows.h"
#include "widgets/shell_seam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const YUISliderTags kSliderTags{YUIN_SLIDER_CHANGING, YUIN_SLIDER_DRAG, YUIN_SLIDER_RELEASE,
                                YUIN_SLIDER_WHEEL};

// A float to int conversion that cannot overflow.
int Truncate(double v) {
    // NaN alone differs from itself; it is caught first because clamp would pass it on to the
    // cast.
    if (!(v == v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(v, -2147483520.0, 2147483520.0));
}

} // namespace

std::string FormatDecimals(float value, int decimals) {
    const int places = std::clamp(decimals, 0, 9);
    // The first call measures and the second writes; the extra character holds the terminator and
    // is cut off again. A failed measurement gives an empty string.
    const int size = std::snprintf(nullptr, 0, "%.*f", places, static_cast<double>(value));
    std::string text(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", places, static_cast<double>(value));
    text.resize(static_cast<std::size_t>(std::max(size, 0)));
    return text;
}

YUISliderWnd::YUISliderWnd() : YUISliderWnd(kSliderTags) {}

YUISliderWnd::YUISliderWnd(const YUISliderTags& tags) : tags_(tags) {}

BOOL YUISliderWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                          HWND parent, UINT id) {
    return CreateOfClass("YUISliderWnd", windowName, style, left, top, right, bottom, parent, id);
}

void YUISliderWnd::SetRange(float newMinimum, float newMaximum) {
    const bool changed = newMinimum != minimum || newMaximum != maximum;
    minimum = newMinimum;
    maximum = newMaximum;
    UpdateThumbPos();
    if (changed) {
        Redraw();
    }
}

// With notify set, a missing handler or one that returns 0 leaves the value alone; the handler
// sees the requested value before it is clamped. With notify 0, force has to be set or nothing
// happens.
void YUISliderWnd::SetValue(float v, int notify, int force) {
    if (notify != 0) {
        if (!eventHandler) {
            return;
        }
        YUISliderEventRecord record;
        record.value = v;
        record.snapData = snapData;
        if (RaiseEvent(&record, tags_.changing) == 0) {
            return;
        }
    } else if (force == 0) {
        return;
    }
    // The inner min and max allow a range that runs from high to low.
    v = std::clamp(v, std::min(minimum, maximum), std::max(minimum, maximum));
    const bool changed = v != value;
    value = v;
    RoundToDecimals(&value);
    // In snap mode this replaces the value with that of the point whose data is nearest to it.
    UpdateThumbPos();
    if (changed) {
        Redraw();
    }
}

// Goes through the handler, so an unchanged result can mean the end of the range, a refusal or no
// handler.
float YUISliderWnd::StepUp() {
    SetValue(value + step, 1, 1);
    return value;
}

float YUISliderWnd::StepDown() {
    SetValue(value - step, 1, 1);
    return value;
}

int YUISliderWnd::SetImage(int index, YImage* image) {
    if (index < 0 || index >= kImageCount) {
        return 0;
    }
    images[index] = image;
    UpdateThumbPos();
    return 1;
}

// Neither moves nor repaints the thumb; its position is worked out again by the next SetRange,
// SetImage or accepted SetValue.
void YUISliderWnd::SetThumbSize(int width, int height) {
    thumbWidth = width;
    thumbHeight = height;
}

void YUISliderWnd::SetHorizontal(int on) {
    const bool changed = on != horizontal;
    horizontal = on;
    if (changed) {
        Redraw();
    }
}

void YUISliderWnd::SetDecimals(int count) {
    const bool changed = count != decimals;
    decimals = count;
    if (changed) {
        Redraw();
    }
}

void YUISliderWnd::AddSnapPoint(float pointValue, float data, const std::string& label) {
    snapPoints.push_back(YUISnapPoint{pointValue, data, label});
}

// Steps follow the order in which the points were added, and the last point has no next. The match
// on data is exact while the snap functions round snapData, so a point's data must not have more
// places than decimals.
float YUISliderWnd::NextSnapPoint() {
    for (std::size_t i = 0; i + 1 < snapPoints.size(); ++i) {
        if (snapPoints[i].data == snapData) {
            const YUISnapPoint& next = snapPoints[i + 1];
            snapLabel = next.label;
            snapData = next.data;
            value = next.value;
            thumbPos = ThumbFromValue(value);
            break;
        }
    }
    Redraw();
    return snapData;
}

float YUISliderWnd::PrevSnapPoint() {
    for (std::size_t i = 1; i < snapPoints.size(); ++i) {
        if (snapPoints[i].data == snapData) {
            const YUISnapPoint& previous = snapPoints[i - 1];
            snapLabel = previous.label;
            snapData = previous.data;
            value = previous.value;
            thumbPos = ThumbFromValue(value);
            break;
        }
    }
    Redraw();
    return snapData;
}

void YUISliderWnd::RoundToDecimals(float* v) const {
    *v = static_cast<float>(std::atof(FormatDecimals(*v, decimals).c_str()));
}

// Measures the normal pieces whatever the look, so lighting the thumb doesn't change the result.
// With edges of 5, a centre piece 8 wide and thumbWidth 50, six whole columns fit: 5 + 5 + 48 =
// 58.
int YUISliderWnd::ThumbOuterWidth() const {
    const int centre = GetImageWidth(images[kNormalThumb + 4]);
    const int columns = centre == 0 ? 0 : thumbWidth / centre;
    return GetImageWidth(images[kNormalThumb + 3]) + GetImageWidth(images[kNormalThumb + 5]) +
           columns * centre;
}

// Gives the centre of the thumb, half a thumb in from the track's start at the minimum. For a
// range of 0 to 100, trackLength 220 and half 10, travel is 200 and value 25 lands at 50 + 10 =
// 60; ValueFromThumb turns 60 back into 25.
int YUISliderWnd::ThumbFromValue(float v) const {
    const int half = ThumbHalf();
    const double span = static_cast<double>(maximum) - minimum;
    const int travel = trackLength - 2 * half;
    // An empty range or track leaves the thumb at the start.
    if (span == 0.0 || travel <= 0) {
        return half;
    }
    return Truncate((v - minimum) / span * travel) + half;
}

int YUISliderWnd::ClampThumb(int x) const {
    const int half = ThumbHalf();
    // max is applied last, so a track shorter than the thumb gives half, as ThumbFromValue does.
    return std::max(half, std::min(x, trackLength - half));
}

float YUISliderWnd::ValueFromThumb(int position) const {
    const int half = ThumbHalf();
    const int travel = trackLength - 2 * half;
    if (travel <= 0) {
        return minimum;
    }
    return static_cast<float>(static_cast<double>(position - half) / travel * (maximum - minimum) + minimum);
}

void YUISliderWnd::UpdateThumbPos() {
    thumbPos = ThumbFromValue(value);
    if (snapMode) {
        SnapByData();
    }
}

const YUISnapPoint* YUISliderWnd::Nearest(float target, bool byData) const {
    const YUISnapPoint* best = nullptr;
    double bestDistance = 0.0;
    for (const YUISnapPoint& point : snapPoints) {
        const double from = byData ? point.data : point.value;
        // By data the distance counts in whole units; by value it is exact.
        double distance = std::fabs(from - target);
        // Whole units make close points tie, and a tie goes to the point added first: for target
        // 5, data 4.2 and 5.6 both count as 0 away.
        if (byData) {
            distance = std::trunc(distance);
        }
        if (!best || distance < bestDistance) {
            best = &point;
            bestDistance = distance;
        }
    }
    return best;
}

void YUISliderWnd::SnapByData() {
    if (const YUISnapPoint* point = Nearest(value, true)) {
        snapLabel = point->label;
        snapData = point->data;
        value = point->value;
        thumbPos = ThumbFromValue(value);
        RoundToDecimals(&snapData);
    }
}

void YUISliderWnd::SnapByValue() {
    if (const YUISnapPoint* point = Nearest(value, false)) {
        snapLabel = point->label;
        snapData = point->data;
        value = point->value;
        thumbPos = ThumbFromValue(value);
        RoundToDecimals(&snapData);
    }
}

// Outside snap mode thumbPos keeps the pointer's pixel while the value is rounded, so the thumb
// glides instead of jumping from one rounded value to the next.
void YUISliderWnd::TrackPointer(int x) {
    thumbPos = ClampThumb(x);
    value = ValueFromThumb(thumbPos);
    if (snapMode) {
        SnapByValue();
    }
    RoundToDecimals(&value);
}

void YUISliderWnd::Raise(YUIEventTag tag) {
    YUISliderEventRecord record;
    record.value = value;
    record.snapData = snapData;
    RaiseEvent(&record, tag);
}

// The press itself leaves the value alone; the next move or the release sets it.
void YUISliderWnd::OnLButtonDown(UINT flags, POINT point) {
    dragging = 1;
    TakeCapture();
    YUIWnd::OnLButtonDown(flags, point);
}

void YUISliderWnd::OnMouseMove(UINT flags, POINT point) {
    if (!IsPointUncovered(point)) {
        dragging = 0;
        return;
    }
    if (dragging) {
        TrackPointer(point.x);
        Redraw();
        Raise(tags_.drag);
    } else if (ClientHolds(point)) {
        // Hover takes the capture so that moves outside the window still arrive and the branch
        // below can end it.
        if (!HoldsCapture()) {
            SetCapture(m_hWnd);
            Redraw();
            OnHover(TRUE);
            TrackLeave();
        }
    } else if (HoldsCapture()) {
        ReleaseCapture();
        OnHover(FALSE);
    }
    YUIWnd::OnMouseMove(flags, point);
}

void YUISliderWnd::OnLButtonUp(UINT flags, POINT point) {
    dragging = 0;
    DropCapture();
    // Done without needing a move before it, so a plain click brings the thumb to the pointer.
    TrackPointer(point.x);
    Redraw();
    if (!ClientHolds(point)) {
        OnHover(FALSE);
    }
    Raise(tags_.release);
    YUIWnd::OnLButtonUp(flags, point);
}

void YUISliderWnd::OnMouseLeave() {
    // A drag with the button still held goes on (its release ends it); one whose button went up
    // elsewhere ends here instead of staying stuck.
    if (dragging && GetKeyState(VK_LBUTTON) < 0) {
        return;
    }
    OnHover(FALSE);
    DropCapture();
    dragging = 0;
    buttonDown = 0;
}

void YUISliderWnd::CancelHover() {
    if (!HoldsCapture()) {
        return;
    }
    ReleaseCapture();
    OnHover(FALSE);
    RestoreSavedCursor();
}

BOOL YUISliderWnd::OnMouseWheel(UINT flags, short delta, POINT point) {
    if (wheelEnabled != 1) {
        return YUIWnd::OnMouseWheel(flags, delta, point);
    }
    const double now = GetWidgetShell().AppClockMs();
    const double dt = now - lastWheelTime;
    // Quick notches multiply the steps. From 1, notches 50 ms apart give 1.7, 2.89 and 4.91, so 1,
    // 2 and 4 steps unless the cap is lower. Gaps of 150 to 200 ms keep the multiplier, longer
    // ones reset it.
    if (dt < 20) {
        wheelMultiplier *= 2.0f;
    } else if (dt < 70) {
        wheelMultiplier *= 1.7f;
    } else if (dt < 150) {
        wheelMultiplier *= 1.5f;
    }
    if (dt > 200) {
        wheelMultiplier = 1.0f;
    }
    wheelMultiplier = std::min(wheelMultiplier, kMaxWheelMultiplier);
    lastWheelTime = now;
    const bool down = delta < 0;
    if (down) {
        // Reversing a recorded direction resets the multiplier, so that notch makes a single step.
        if (wheelDirection == 1) {
            wheelMultiplier = 1.0f;
        }
        wheelDirection = -1;
    } else if (wheelDirection == -1) {
        wheelMultiplier = 1.0f;
        wheelDirection = 1;
    }
    const int steps = static_cast<int>(wheelMultiplier);
    for (int i = 0; i < steps; ++i) {
        const float before = snapMode ? snapData : value;
        float after;
        if (snapMode) {
            after = down ? PrevSnapPoint() : NextSnapPoint();
        } else {
            after = down ? StepDown() : StepUp();
        }
        // At an end (or vetoed) further steps would change nothing.
        if (after == before) {
            break;
        }
    }
    Raise(tags_.wheel);
    return YUIWnd::OnMouseWheel(flags, delta, point);
}

void YUISliderWnd::EnableWnd(BOOL enable) {
    // Nonzero values other than 1 disable the slider too. Hover is switched off along with the
    // window, so SetHighlight can't light a disabled slider.
    if (enable == 1) {
        hoverAllowed = hoverAllowedWhenEnabled;
        EnableWindow(m_hWnd, TRUE);
    } else {
        hoverAllowed = 0;
        EnableWindow(m_hWnd, FALSE);
    }
    Redraw();
}

void YUISliderWnd::SetHighlight(BOOL on) {
    if (!on) {
        look = 0;
    } else if (hoverAllowed == 1) {
        look = 1;
    }
    Redraw();
}

// A disabled window wins over the look, and a look other than 0 or 1 gives nine null pieces.
// Indexes past the end of images fall back to extraImage, which keeps the reads inside the array.
void YUISliderWnd::ChoosePieces(YImage* pieces[9]) const {
    int first = -1;
    if (m_hWnd && !IsWindowEnabled(m_hWnd)) {
        first = kDisabledThumb;
    } else if (look == 0) {
        first = kNormalThumb;
    } else if (look == 1) {
        first = kHighlightThumb;
    }
    for (int i = 0; i < 9; ++i) {
        pieces[i] = nullptr;
    }
    if (first < 0) {
        return;
    }
    for (int i = 0; i < 9; ++i) {
        pieces[i] = first + i < kImageCount ? images[first + i] : extraImage.get();
    }
}

void YUISliderWnd::FitTrackToPieces(YImage* const pieces[9]) {
    const int least = GetImageWidth(pieces[3]) + GetImageWidth(pieces[4]) + GetImageWidth(pieces[5]);
    // Widens the track to hold at least the middle row of the thumb's pieces; it isn't narrowed
    // again here.
    trackLength = std::max(trackLength, least);
}

int YUISliderWnd::BeginRender(YImage* target, const RECT& area, YImage* pieces[9]) {
    target->FillSolidRect(&area, backgroundColour);
    ChoosePieces(pieces);
    // Has to come before the tile count, which uses trackLength. With a track of 200, ends of 5
    // and a middle piece 4 wide, 190 / 4 gives 47 whole tiles.
    FitTrackToPieces(pieces);
    const int w0 = GetImageWidth(images[kTrackLeft]);
    const int w1 = GetImageWidth(images[kTrackMiddle]);
    const int w2 = GetImageWidth(images[kTrackRight]);
    return w1 == 0 ? 0 : std::max(0, (trackLength - w0 - w2) / w1);
}

int YUISliderWnd::Render(YImage* target, int left, int top, int right, int bottom) {
    YImage* pieces[9];
    const int n = BeginRender(target, RECT{left, top, right, bottom}, pieces);
    const int w0 = GetImageWidth(images[kTrackLeft]);
    const int w1 = GetImageWidth(images[kTrackMiddle]);

    const int outerWidth = ThumbOuterWidth();
    const int centreHeight = GetImageHeight(pieces[4]);
    const int rows = GetImageHeight(pieces[3]) == 0 ? 0 : thumbHeight / GetImageHeight(pieces[3]);
    const int outerHeight = GetImageHeight(pieces[1]) + rows * centreHeight + GetImageHeight(pieces[7]);
    int thumbX = 0;
    int thumbY = 0;
    if (horizontal) {
        thumbX = std::max(0, thumbPos - outerWidth / 2);
    } else {
        thumbY = thumbPos - outerHeight / 2;
        if (thumbY < 0) {
            thumbY = 2;
        }
    }

    DrawImage(target, images[kTrackLeft], trackX, trackY);
    const int spanStart = trackX + w0;
    if (!fillMode) {
        TileImage(target, images[kTrackMiddle], spanStart, trackY, n, 1);
    } else {
        // The middle piece covers the way up to the thumb and extraImage the rest. With spanStart
        // 5, both pieces 4 wide, n 47 and a thumb from 85 to 105, that is 80 / 4 = 20 tiles before
        // and (193 - 105) / 4 = 22 after.
        const int before = w1 == 0 ? 0 : std::clamp((thumbX - spanStart) / w1, 0, n);
        TileImage(target, images[kTrackMiddle], spanStart, trackY, before, 1);
        const int afterStart = thumbX + outerWidth;
        const int extraWidth = GetImageWidth(extraImage.get());
        const int after = extraWidth == 0 ? 0 : (spanStart + n * w1 - afterStart) / extraWidth;
        TileImage(target, extraImage.get(), afterStart, trackY, after, 1);
    }
    DrawImage(target, images[kTrackRight], spanStart + n * w1, trackY);
    // The offset of 2 is repeated in textTop of RenderThumbText; the two have to change together.
    DrawFrameImage(target, thumbX, thumbY + 2, thumbWidth, thumbHeight, pieces);
    RenderThumbText(target, thumbX, thumbY, pieces);
    return 1;
}

void YUISliderWnd::RenderThumbText(YImage* target, int thumbX, int thumbY, YImage* const pieces[9]) {
    std::string text;
    if (textMode == 0) {
        if (snapMode) {
            text = !snapLabel.empty() ? snapLabel : FormatDecimals(snapData, decimals);
        } else {
            text = FormatDecimals(value, decimals);
        }
    } else if (textMode == 1) {
        const int seconds = Truncate(value);
        char clock[32];
        // Minutes wrap at 60 and hours are not shown: 125 gives 2:05, and so does 3725.
        std::snprintf(clock, sizeof clock, "%d:%02d", (seconds / 60) % 60, seconds % 60);
        text = clock;
    }
    if (text.empty()) {
        return;
    }
    const int centreWidth = GetImageWidth(pieces[4]);
    const int centreHeight = GetImageHeight(pieces[4]);
    const int columns = GetImageWidth(pieces[1]) == 0 ? 0 : thumbWidth / GetImageWidth(pieces[1]);
    const int rows = GetImageHeight(pieces[3]) == 0 ? 0 : thumbHeight / GetImageHeight(pieces[3]);
    // The text box is the thumb's centre, inside its edge pieces; the clip set below keeps a long
    // label off the edges.
    const int textLeft = thumbX + GetImageWidth(pieces[3]);
    const int textTop = thumbY + 2 + GetImageHeight(pieces[1]);
    const int textRight = textLeft + columns * centreWidth;
    const int textBottom = textTop + rows * centreHeight;
    const bool disabled = m_hWnd && !IsWindowEnabled(m_hWnd);
    target->SetBkMode(TRANSPARENT);
    target->SetTextColor(disabled ? textColours[2] : textColours[look == 1 ? 1 : 0]);
    target->SetClipRect(textLeft, textTop, textRight, textBottom);
    DrawTextFitted(target, text, RECT{textLeft, textTop - 1, textRight, textBottom - 1},
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE, fontName, 500, textBottom - textTop);
    target->ResetClip();
}
