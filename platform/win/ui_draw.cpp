/*
 * Paints solid rectangles, frames, discs and text labels into a device context, using brushes that
 * live for one call and one font shared by the whole program. Drawing and measuring a label select
 * that same font, so a measured size fits the drawn text when both use the same wrapping. The
 * context's previous font is put back after each use.
 */
#include "platform/win/internal/ui_draw.h"

#include <cmath>

namespace win {

// Created on the first call and then kept, so callers must not delete it.
HFONT UiFont() {
    static HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    return font;
}

void FillSolid(HDC dc, RECT rc, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &rc, b);
    DeleteObject(b);
}

void FrameSolid(HDC dc, RECT rc, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FrameRect(dc, &rc, b);
    DeleteObject(b);
}

// Fills one-pixel-high spans, each as wide as the circle at the middle of its row. The radius
// comes from the width alone, so `rc` should be square. For 0..10 both ways, r is 5; row 0 has dy
// -4.5 and half 2.18, which fills x from 3 up to 7.
void FillDisc(HDC dc, RECT rc, COLORREF colour) {
    const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
    const double r = (rc.right - rc.left) / 2.0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        const double dy = y + 0.5 - cy;
        if (std::abs(dy) > r)
            continue;
        const double half = std::sqrt(r * r - dy * dy);
        FillSolid(dc,
                  RECT{static_cast<LONG>(std::lround(cx - half)), y,
                       static_cast<LONG>(std::lround(cx + half)), y + 1},
                  colour);
    }
}

// `text` may hold `&` characters, as DT_NOPREFIX draws them as they are. The transparent mode and
// the text colour stay set in `dc` afterwards.
void DrawLabel(HDC dc, const std::string& text, RECT rc, COLORREF colour, UINT format) {
    HGDIOBJ old = SelectObject(dc, UiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rc, format | DT_NOPREFIX);
    SelectObject(dc, old);
}

// Works on a memory context, so no window is needed. A positive `maxWidth` wraps at words;
// otherwise the text is measured as one line.
SIZE MeasureLabel(const std::string& text, int maxWidth) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, UiFont());
    RECT rc{0, 0, maxWidth > 0 ? maxWidth : 10000, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rc,
             DT_CALCRECT | DT_NOPREFIX | (maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

} // namespace win
