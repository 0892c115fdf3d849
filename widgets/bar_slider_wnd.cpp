/*
 * Maps a slider value to a pixel and back in a straight line over the whole track, and draws the
 * track with a background-coloured fill to the right of the thumb. The two concrete bars differ in
 * the rounding, fill overlap, mark and tags they hand to the shared constructor. Creation makes
 * the fill tile that Render repeats; the volume bar also loads a skin picture and shapes its
 * window from it.
 */
#include "widgets/bar_slider_wnd.h"

#include "core/image/image_helpers.h"
#include "platform/win/windows.h"
#include "widgets/shell_seam.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// COLORREF holds red in its low byte: this is red 0xC0, green 0xDE, blue 0xDB.
constexpr COLORREF kBarBackground = 0x00DBDEC0;
constexpr COLORREF kPlayedColour = 0x006D6F60;
constexpr COLORREF kSkinKey = 0x00FF0000;

} // namespace

YUIBarSliderWnd::YUIBarSliderWnd(const YUISliderTags& tags, bool roundToPixel, int extraTiles, bool drawMark)
    : YUISliderWnd(tags), roundToPixel_(roundToPixel), extraTiles_(extraTiles), drawMark_(drawMark) {
    backgroundColour = kBarBackground;
}

// With a range of 0 to 200 and a 101-pixel track, 75 lies at 37.875: rounding gives 38, truncating
// 37. An empty range or track gives 0 instead of a division by zero.
int YUIBarSliderWnd::ThumbFromValue(float v) const {
    const double span = static_cast<double>(maximum) - minimum;
    if (span == 0.0 || trackLength <= 0) {
        return 0;
    }
    const double position = (v - minimum) / span * trackLength;
    const double pixel = roundToPixel_ ? std::trunc(position + 0.5) : std::trunc(position);
    // A double outside int's range has no defined conversion, so the pixel is limited before the
    // cast.
    return static_cast<int>(std::clamp(pixel, -1.0e9, 1.0e9));
}

int YUIBarSliderWnd::ClampThumb(int x) const {
    return std::max(0, std::min(x, trackLength));
}

// Undoes ThumbFromValue except for the lost fraction: pixel 38 of 101 over 0 to 200 gives about
// 75.25, not the 75 it came from.
float YUIBarSliderWnd::ValueFromThumb(int position) const {
    if (trackLength <= 0) {
        return minimum;
    }
    return static_cast<float>(static_cast<double>(position) / trackLength * (maximum - minimum) + minimum);
}

bool YUIBarSliderWnd::MakeExtraImage(int height) {
    extraImage = std::make_unique<YImage>();
    if (!extraImage->Create(1, height, 32)) {
        return false;
    }
    extraImage->Fill(kBarBackground);
    return true;
}

int YUIBarSliderWnd::Render(YImage* target, int left, int top, int right, int bottom) {
    YImage* pieces[9];
    const int n = BeginRender(target, RECT{left, top, right, bottom}, pieces);
    const int w0 = GetImageWidth(images[kTrackLeft]);
    const int w1 = GetImageWidth(images[kTrackMiddle]);
    const int thumbX = horizontal ? std::max(0, thumbPos) : 0;
    if (drawMark_) {
        const RECT mark{0, trackY, 1, trackY + 5};
        target->FillSolidRect(&mark, kPlayedColour);
    }
    const int spanStart = trackX + w0;
    if (!fillMode) {
        TileImage(target, images[kTrackMiddle], spanStart, trackY, n, 1);
    } else {
        const int extraWidth = GetImageWidth(extraImage.get());
        const int d = thumbX - spanStart;
        // The fill covers what the middle tiles have left beyond the thumb, plus the overlap: 50
        // tiles of 2 pixels with the thumb 40 past their start leave 60, and the position bar's 3
        // more make 63 one-pixel tiles.
        const int tiles = extraWidth == 0 ? 0 : (n * w1 - d) / extraWidth + extraTiles_;
        TileImage(target, extraImage.get(), thumbX + thumbWidth, trackY, tiles, 1);
    }
    return 1;
}

namespace {
const YUISliderTags kPositionTags{YUIN_PSLIDER_CHANGING, YUIN_PSLIDER_DRAG, YUIN_PSLIDER_RELEASE,
                                  YUIN_PSLIDER_WHEEL};
const YUISliderTags kVolumeTags{YUIN_VSLIDER_CHANGING, YUIN_VSLIDER_DRAG, YUIN_VSLIDER_RELEASE,
                                YUIN_VSLIDER_WHEEL};
} // namespace

YUIPSliderWnd::YUIPSliderWnd() : YUIBarSliderWnd(kPositionTags, true, 3, true) {}

BOOL YUIPSliderWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                           HWND parent, UINT id) {
    return CreateOfClass("YUIPSliderWnd", windowName, style, left, top, right, bottom, parent, id);
}

int YUIPSliderWnd::OnCreate(CREATESTRUCT* create) {
    if (YUIWnd::OnCreate(create) == -1) {
        return -1;
    }
    MakeExtraImage(5);
    return 0;
}

YUIVSliderWnd::YUIVSliderWnd() : YUIBarSliderWnd(kVolumeTags, false, 2, false) {}

BOOL YUIVSliderWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                           HWND parent, UINT id) {
    return CreateOfClass("YUIVSliderWnd", windowName, style, left, top, right, bottom, parent, id);
}

bool YUIVSliderWnd::LoadShape(const char* entry) {
    std::vector<BYTE> bytes;
    if (!GetWidgetShell().ReadSkinEntry(entry, &bytes) || !LoadSkinBitmap(bytes.data(), bytes.size())) {
        return false;
    }
    // The system owns the region once SetWindowRgn succeeds, so it must not be deleted here.
    SetWindowRgn(m_hWnd, displayBuffer.CreateRegion(kSkinKey, 0), FALSE);
    return true;
}

int YUIVSliderWnd::OnCreate(CREATESTRUCT* create) {
    if (YUIWnd::OnCreate(create) == -1) {
        return -1;
    }
    // Returning -1 here makes the window's creation fail, so this bar can't open without its large
    // picture.
    if (!LoadShape("volume.bmp")) {
        return -1;
    }
    MakeExtraImage(4);
    return 0;
}

void YUIVSliderWnd::SetMiniMode(int large) {
    displayBuffer.Release();
    // The buffer takes its new size before the load, so the size changes even when the picture
    // can't be read.
    displayBuffer.Create(large ? 89 : 39, 4, 32);
    LoadShape(large ? "volume.bmp" : "volumemini.bmp");
}
