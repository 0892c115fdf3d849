// Brushes, pens, rectangle fills and lines.
#include "platform/gdi/gdi.h"
#include "platform/gdi/internal/objects.h"
#include "platform/gdi/internal/pixels.h"

#include <cstdlib>

using namespace gdi;

namespace {

// Fills a logical rectangle with a colour through a raster operation, clipped.
void Fill(Dc& dc, RECT r, std::uint32_t pixel, int rop2) {
    // Callers lean on this test: FrameRect passes side strips that are empty when the frame is one
    // or two rows high.
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    // `r` is a copy, so the caller's rectangle stays in logical coordinates. The shift has to come
    // before clipping, because clip regions are kept in device coordinates.
    OffsetRect(&r, dc.Dx(), dc.Dy());
    Bitmap& b = *dc.state.bitmap;
    dc.ForEachClip(r, [&](const RECT& piece) { FillPixels(b, piece, pixel, rop2); });
}

// One pen dot (a square of the pen's width centred on the point) at logical (x, y).
void Dot(Dc& dc, int x, int y) {
    const Pen& pen = *dc.state.pen;
    const int w = pen.width < 1 ? 1 : pen.width;
    // An odd width is centred and an even one leans right and down: width 3 covers x - 1 to x + 1,
    // width 4 covers x - 1 to x + 2.
    const int half = (w - 1) / 2;
    Fill(dc, RECT{x - half, y - half, x - half + w, y - half + w}, ColourToPixel(pen.colour), dc.state.rop2);
}

// Bresenham from (x0, y0) towards (x1, y1), the end point excluded.
void Line(Dc& dc, int x0, int y0, int x1, int y1) {
    const Pen& pen = *dc.state.pen;
    if (pen.style == PS_NULL)
        return;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    // `dy` is zero or negative, so one sum tracks both axes. From (0, 0) to (3, 1), dx = 3, dy =
    // -1 and error starts at 2; the dots fall on (0, 0), (1, 0) and (2, 1).
    int error = dx + dy;
    int n = 0;
    // The test comes before the dot, which leaves out the end point and makes a line of zero
    // length draw nothing.
    while (x0 != x1 || y0 != y1) {
        // Dashes and dots of styled pens: 6 on, 2 off and 1 on, 1 off.
        const bool on = pen.style == PS_DASH ? n % 8 < 6 : pen.style == PS_DOT ? n % 2 == 0 : true;
        if (on)
            Dot(dc, x0, y0);
        // Counts the gaps too, or the pattern would stick in its first gap. It restarts with each
        // call, so every Polyline segment begins a new dash.
        ++n;
        // Taken once before either update, so both tests judge the same error and a diagonal step
        // can move x and y together.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

} // namespace

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto brush = std::make_shared<Brush>();
    brush->type = OBJ_BRUSH;
    brush->colour = colour & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(brush));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL)
        return nullptr;
    auto pen = std::make_shared<Pen>();
    pen->type = OBJ_PEN;
    pen->style = style;
    pen->width = width < 1 ? 1 : width;
    pen->colour = colour & 0xFFFFFF;
    return static_cast<HPEN>(Register(pen));
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH handle) {
    auto dc = LookupAs<Dc>(hdc);
    auto brush = LookupAs<Brush>(handle);
    if (!dc || !brush || !rect)
        return 0;
    // A hollow brush paints nothing but still counts as success.
    if (!brush->hollow)
        Fill(*dc, *rect, ColourToPixel(brush->colour), R2_COPYPEN);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH handle) {
    auto dc = LookupAs<Dc>(hdc);
    auto brush = LookupAs<Brush>(handle);
    if (!dc || !brush || !rect)
        return 0;
    const RECT& r = *rect;
    if (brush->hollow || r.left >= r.right || r.top >= r.bottom)
        return 1;
    const std::uint32_t p = ColourToPixel(brush->colour);
    Fill(*dc, RECT{r.left, r.top, r.right, r.top + 1}, p, R2_COPYPEN);
    if (r.bottom - r.top > 1)
        Fill(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, p, R2_COPYPEN);
    // The sides leave out the top and bottom rows already filled. For {0, 0, 4, 3} they cover only
    // row 1, in columns 0 and 3.
    Fill(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, p, R2_COPYPEN);
    if (r.right - r.left > 1)
        Fill(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, p, R2_COPYPEN);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc || !rect)
        return FALSE;
    // R2_NOT flips what is already there, so the pixel value passed does not matter, and a second
    // call restores the picture.
    Fill(*dc, *rect, 0, R2_NOT);
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH handle) {
    auto dc = LookupAs<Dc>(hdc);
    auto r = LookupAs<Region>(region);
    auto brush = LookupAs<Brush>(handle);
    if (!dc || !r || !brush)
        return FALSE;
    // The region is in logical coordinates: Fill shifts each of its rectangles by the context's
    // origin.
    if (!brush->hollow)
        for (const RECT& piece : r->data.Rects())
            Fill(*dc, piece, ColourToPixel(brush->colour), R2_COPYPEN);
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc)
        return FALSE;
    // Must be read before the new position overwrites it.
    if (previous)
        *previous = dc->state.current;
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc)
        return FALSE;
    Line(*dc, dc->state.current.x, dc->state.current.y, x, y);
    // The position moves even when a null pen drew nothing. The end point Line left out becomes
    // the first dot of the next LineTo.
    dc->state.current = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    for (int i = 1; i < count; ++i)
        Line(*dc, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right - left < 2 || bottom - top < 2)
        return TRUE;
    const Brush& brush = *dc->state.brush;
    const bool outline = dc->state.pen->style != PS_NULL;
    // Keeps the inside off the outline's pixels, which a ROP2 such as XOR would otherwise combine
    // twice. For (0, 0, 10, 6) the inside is {1, 1, 9, 5}, or the whole rectangle with a null pen.
    const int inset = outline ? 1 : 0;
    if (!brush.hollow)
        Fill(*dc, RECT{left + inset, top + inset, right - inset, bottom - inset}, ColourToPixel(brush.colour),
             dc->state.rop2);
    if (outline) {
        // Each side once, so an XOR outline drawn twice is gone again.
        Line(*dc, left, top, right - 1, top);
        // Each side ends on the corner where the next one starts and leaves it out. With a solid
        // pen one pixel wide, a 4 x 3 rectangle takes 3 + 2 + 3 + 2 = 10 dots, each corner once.
        Line(*dc, right - 1, top, right - 1, bottom - 1);
        Line(*dc, right - 1, bottom - 1, left, bottom - 1);
        Line(*dc, left, bottom - 1, left, top);
    }
    return TRUE;
}
