// The backgrounds of the slide-out panels (their shapes are cut on the colour key around a rounded
// plate) and the volume bar's pictures, whose key-cut shape is the rising wedge of a volume control.
#include "tools/skingen/art.h"
#include "tools/skingen/palette.h"

namespace skin {

bool DrawPanel(cairo_t* cr, const ImageDecl& image, std::string& why) {
    const std::string kind = Param(image.params, "kind");
    if (kind != "light" && kind != "dark") {
        why = "panel kind= must be light or dark";
        return false;
    }
    const bool light = kind == "light";
    const double w = image.width;
    const double h = image.height;
    RoundedRect(cr, 0, 0, w, h, 6);
    SetColour(cr, kOutline);
    cairo_fill(cr);
    cairo_save(cr);
    RoundedRect(cr, 1, 1, w - 2, h - 2, 5);
    cairo_clip(cr);
    SetColour(cr, light ? kPanel : kBody);
    cairo_paint(cr);
    for (int row = 1; row <= 15; ++row) {
        SetColour(cr, TitleRow(row));
        cairo_rectangle(cr, 0, row, w, 1);
        cairo_fill(cr);
    }
    SetColour(cr, kBodyLo);
    cairo_rectangle(cr, 0, 16, w, 1);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, kTitleHighlight);
    cairo_rectangle(cr, 0, kTitleHighlightRow, w, 1);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, light ? 0.18 : 0.07);
    cairo_rectangle(cr, 1, 17, 1, h - 19);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_rectangle(cr, w - 2, 17, 1, h - 19);
    cairo_rectangle(cr, 0, h - 3, w, 1);
    cairo_fill(cr);
    cairo_restore(cr);
    SetColour(cr, kAccent);
    cairo_rectangle(cr, 8, 6, 3, 5);
    cairo_fill(cr);
    SetColour(cr, kInk);
    DrawText(cr, Param(image.params, "title"), 15, 8.5, w - 30, 8, true, -1);
    return true;
}

void DrawVolume(cairo_t* cr, int width, int height) {
    // Column x shows its lowest rows only: the bar rises from one row at the left to all rows at the
    // right, in whole-pixel steps so the key cut leaves no half-covered pixel.
    SetColour(cr, kTrackFill);
    for (int x = 0; x < width; ++x) {
        const int shown = 1 + x * height / width;
        cairo_rectangle(cr, x, height - shown, 1, shown);
    }
    cairo_fill(cr);
}

} // namespace skin
