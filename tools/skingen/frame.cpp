// The player bar. Its background is put together at run time from thin strips: rows drawn once, bands
// tiled downwards from one-pixel rows, middles tiled across from one-pixel columns. All the strips are
// cut from one model of the standard bar drawn here, so every scale that tiles them shows the same
// frame. The song display is a separate piece drawn over the display band.
//
// Model rows (standard scale, 414 x 381):
//   0-16 title band (bg_1) | 17 view bezel top (bg_2) | 18-317 view band (bg_3, one row tiled)
//   318-320 view bezel bottom (bg_4) | 321 band (bg_5, one row tiled) | 322 body (bg_6)
//   323-331 position bar channel (bg_7) | 332-354 display band (bg_8, one row tiled)
//   355 body (bg_9) | 356-373 button band (bg_5 tiled) | 374-380 bottom edge (bg_10)
// The last row of bg_10 is key colour: the collapsed layout's rows add up to one more than its height,
// and this way the row it loses is one that no layout shows.
#include "tools/skingen/art.h"
#include "tools/skingen/palette.h"

#include <cmath>

namespace skin {

namespace {

constexpr int kModelWidth = 414;
constexpr int kModelHeight = 380; // drawn rows; row 380 stays transparent
constexpr int kMiddleColumn = 200;

struct RowSpan {
    int top;
    int height;
};

bool RowOf(int n, RowSpan& out) {
    static const RowSpan kRows[] = {{0, 17},  {17, 1},  {18, 1},  {318, 3}, {321, 1},
                                    {322, 1}, {323, 9}, {332, 1}, {355, 1}, {374, 7}};
    if (n < 1 || n > 10) {
        return false;
    }
    out = kRows[n - 1];
    return true;
}

void DrawPlayerModel(cairo_t* cr) {
    const double w = kModelWidth;
    const double h = kModelHeight;
    RoundedRect(cr, 0, 0, w, h, 6);
    SetColour(cr, kOutline);
    cairo_fill(cr);

    cairo_save(cr);
    RoundedRect(cr, 1, 1, w - 2, h - 2, 5);
    cairo_clip(cr);
    SetColour(cr, kBody);
    cairo_paint(cr);
    for (int row = 1; row <= 15; ++row) {
        SetColour(cr, TitleRow(row));
        cairo_rectangle(cr, 0, row, w, 1);
        cairo_fill(cr);
    }
    // Soft light along the top and left, shade along the right and bottom.
    cairo_set_source_rgba(cr, 1, 1, 1, kTitleHighlight);
    cairo_rectangle(cr, 0, kTitleHighlightRow, w, 1);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_rectangle(cr, 1, 2, 1, h - 4);
    cairo_fill(cr);
    SetColour(cr, kBodyLo);
    cairo_rectangle(cr, 0, 16, w, 1);
    cairo_rectangle(cr, w - 2, 17, 1, h - 19);
    cairo_rectangle(cr, 0, h - 3, w, 1);
    cairo_fill(cr);
    cairo_restore(cr);

    // The view's recess: a one-pixel bezel around the render view at (7, 18) 400 x 300.
    SetColour(cr, kBezel);
    cairo_rectangle(cr, 6, 17, 402, 302);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_rectangle(cr, 6, 319, 402, 1);
    cairo_fill(cr);
    SetColour(cr, Rgb8(0, 0, 0));
    cairo_rectangle(cr, 7, 18, 400, 300);
    cairo_fill(cr);

    // The position bar's channel: shade above, light below, across the whole width between the edges.
    SetColour(cr, kBodyLo);
    cairo_rectangle(cr, 7, 324, 400, 1);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.09);
    cairo_rectangle(cr, 7, 330, 400, 1);
    cairo_fill(cr);
}

} // namespace

bool DrawStrip(cairo_t* cr, const PieceDecl& p, std::string& why) {
    RowSpan span{};
    if (!RowOf(IntParam(p.params, "row", 0), span)) {
        why = "strip row= must be 1..10";
        return false;
    }
    if (p.height != span.height) {
        why = "strip height must be the row's height " + std::to_string(span.height);
        return false;
    }
    const std::string part = Param(p.params, "part");
    int x = 0;
    if (part == "middle") {
        x = kMiddleColumn;
    } else if (part == "right") {
        x = kModelWidth - p.width;
    } else if (part != "left") {
        why = "strip part= must be left, middle or right";
        return false;
    }
    cairo_translate(cr, -x, -span.top);
    DrawPlayerModel(cr);
    return true;
}

// The song display: a pale glass under a dark bezel. The player fills its text boxes with the glass
// colour before writing, so the glass stays flat wherever text goes. variant=std is the 400-wide
// piece of the 414-wide bars (its top 18 rows serve the collapsed bar, so the glass ends by row 17);
// variant=mini the 226-wide one.
bool DrawDisplay(cairo_t* cr, const PieceDecl& p, const Art& art, std::string& why) {
    const std::string variant = Param(p.params, "variant");
    if (variant != "std" && variant != "mini") {
        why = "display variant= must be std or mini";
        return false;
    }
    const double w = p.width;
    SetColour(cr, kBody);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.09);
    cairo_rectangle(cr, 3, 18, w - 6, 1);
    cairo_fill(cr);
    // The glass reaches the piece's last column but one: the time box ends one pixel before the bar's
    // right edge strip.
    RoundedRect(cr, 1, 0, w - 1, 18, 3);
    SetColour(cr, kBezel);
    cairo_fill(cr);
    cairo_rectangle(cr, 2, 1, w - 3, 16);
    SetColour(cr, kGlass);
    cairo_fill(cr);
    SetColour(cr, Lerp(kGlass, kGlassInk, 0.18));
    cairo_rectangle(cr, 2, 1, w - 3, 1);
    cairo_fill(cr);
    if (variant == "std") {
        // A level mark before the preset name (its first column is also the play list's separator
        // line, cut from (4, 5)) and a note between the preset name and the song.
        SetColour(cr, kGlassInk);
        cairo_rectangle(cr, 4, 5, 2, 10);
        cairo_rectangle(cr, 7, 9, 2, 6);
        cairo_rectangle(cr, 10, 7, 2, 8);
        cairo_rectangle(cr, 13, 11, 2, 4);
        cairo_fill(cr);
        if (!DrawGlyph(cr, art.glyphs, "note", 160, 9, 11)) {
            why = "the display needs the glyph 'note'";
            return false;
        }
    }
    return true;
}

} // namespace skin
