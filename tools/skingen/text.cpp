// Text and shapes shared by the drawings. Labels are hinted to whole pixels so that small captions
// stay sharp on the player's 1:1 bitmaps.
#include "tools/skingen/art.h"

#include <cmath>

namespace skin {

namespace {

void SelectFace(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

} // namespace

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
    SelectFace(cr, size, bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    return ext.x_advance;
}

void DrawText(cairo_t* cr, const std::string& text, double x, double cy, double w, double size, bool bold,
              int align) {
    SelectFace(cr, size, bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double left = x;
    if (align == 0) {
        left = x + (w - ext.x_advance) / 2.0;
    } else if (align > 0) {
        left = x + w - ext.x_advance;
    }
    // Capital letters centred on cy: the baseline sits half a cap height below it.
    const double cap = font.ascent * 0.73;
    const double baseline = std::round(cy + cap / 2.0);
    cairo_move_to(cr, std::round(left), baseline);
    cairo_show_text(cr, text.c_str());
    cairo_new_path(cr);
}

} // namespace skin
