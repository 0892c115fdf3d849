// The skin's colours. One accent (a clear teal that sits well beside the pale display glass) marks
// what is on, hovered or chosen; everything else is graphite.
#pragma once

#include <cairo.h>

#include <string>

namespace skin {

struct Colour {
    double r, g, b;
};

constexpr Colour Rgb8(int r, int g, int b) {
    return Colour{r / 255.0, g / 255.0, b / 255.0};
}

inline constexpr Colour kOutline = Rgb8(12, 13, 15);
inline constexpr Colour kBody = Rgb8(44, 47, 52);
inline constexpr Colour kBodyHi = Rgb8(72, 77, 84);
inline constexpr Colour kBodyLo = Rgb8(27, 29, 33);
inline constexpr Colour kBezel = Rgb8(10, 11, 12);
inline constexpr Colour kTitleTop = Rgb8(58, 62, 69);
inline constexpr Colour kTitleBottom = Rgb8(36, 39, 44);
// The panels' own grey: the panel sliders and thumbnail lists fill their windows with it.
inline constexpr Colour kPanel = Rgb8(121, 125, 130);
inline constexpr Colour kPanelHi = Rgb8(150, 154, 159);
inline constexpr Colour kPanelLo = Rgb8(92, 96, 101);
// The display glass: the song display fills its text with this colour.
inline constexpr Colour kGlass = Rgb8(192, 222, 219);
inline constexpr Colour kGlassInk = Rgb8(52, 82, 78);
// The play list's ground (the list takes it from its centre piece): a teal of middle lightness, on
// which both the list's black row text and its near-white current row read at 4.5:1 or better, and
// whose hue sets it apart from the grey selection.
inline constexpr Colour kListGround = Rgb8(50, 129, 124);
// The played part of the position bar and the play list's selection.
inline constexpr Colour kTrackFill = Rgb8(96, 111, 109);
inline constexpr Colour kAccent = Rgb8(58, 214, 196);
inline constexpr Colour kAccentDeep = Rgb8(28, 150, 138);
inline constexpr Colour kInk = Rgb8(212, 217, 222);
inline constexpr Colour kInkHover = Rgb8(255, 255, 255);
inline constexpr Colour kInkMuted = Rgb8(150, 156, 163);
inline constexpr Colour kInkDisabled = Rgb8(92, 97, 104);

inline void SetColour(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

inline Colour Lerp(Colour a, Colour b, double t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The light line along the top of the player bar and the panels, over the title band's first row.
inline constexpr int kTitleHighlightRow = 1;
inline constexpr double kTitleHighlight = 0.14;

// The title band's colour on row `row` of the player bar (rows 1 to 16), so that buttons drawn on
// their own pieces carry exactly the band behind them.
inline Colour TitleRow(int row) {
    const double t = row <= 1 ? 0.0 : row >= 15 ? 1.0 : (row - 1) / 14.0;
    return Lerp(kTitleTop, kTitleBottom, t);
}

} // namespace skin
