/*
 * Turns the glyph text into layers and paints them through cairo. ParseGlyphs splits each line
 * into a name, a mode and a path, and runs the path once through AppendSvgPath, so a book it
 * returns holds only paths the interpreter accepts. The path stays text in the layer and is read
 * again at every draw. DrawGlyph relies on that earlier check and does not look at the result of
 * the second reading.
 */
#include "tools/skingen/glyphs.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace skin {

namespace {

// A forward-only cursor over path data. It holds a reference, so the string must outlive the
// reader.
struct PathReader {
    const std::string& s;
    std::size_t pos = 0;

    void SkipSeparators() {
        while (pos < s.size() && (std::isspace(static_cast<unsigned char>(s[pos])) || s[pos] == ',')) {
            ++pos;
        }
    }
    // Moves past separators even when the answer is false.
    bool AtNumber() {
        SkipSeparators();
        return pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '-' ||
                                  s[pos] == '+' || s[pos] == '.');
    }
    bool Number(double& out) {
        if (!AtNumber()) {
            return false;
        }
        const char* start = s.c_str() + pos;
        char* end = nullptr;
        // strtod stops where the number ends, so "10-5" reads as 10 and then -5 without a
        // separator. A lone sign passes AtNumber but converts nothing, which the next test
        // catches.
        out = std::strtod(start, &end);
        if (end == start) {
            return false;
        }
        pos += static_cast<std::size_t>(end - start);
        return true;
    }
};

} // namespace

// Walks the data one segment at a time, tracking the current point itself so that relative
// commands can be made absolute. Empty data succeeds and adds nothing. On false, the segments read
// before the bad spot are already in the cairo path.
bool AppendSvgPath(cairo_t* cr, const std::string& data) {
    PathReader in{data};
    char command = 0;
    double cx = 0, cy = 0; // current point
    double sx = 0, sy = 0; // start of the subpath
    for (;;) {
        in.SkipSeparators();
        if (in.pos >= data.size()) {
            return true;
        }
        // Without a new letter the last command runs again, so "L 1 2 3 4" draws two lines.
        if (std::isalpha(static_cast<unsigned char>(data[in.pos]))) {
            command = data[in.pos++];
        } else if (command == 0) {
            return false;
        }
        const bool rel = std::islower(static_cast<unsigned char>(command)) != 0;
        // The offset is fixed before any number is read, so all three pairs of a relative curve
        // count from the segment's start.
        const double ox = rel ? cx : 0;
        const double oy = rel ? cy : 0;
        double v[6];
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M':
            if (!in.Number(v[0]) || !in.Number(v[1])) {
                return false;
            }
            cx = ox + v[0];
            cy = oy + v[1];
            sx = cx;
            sy = cy;
            cairo_move_to(cr, cx, cy);
            command = rel ? 'l' : 'L'; // further pairs are lines
            break;
        case 'L':
            if (!in.Number(v[0]) || !in.Number(v[1])) {
                return false;
            }
            cx = ox + v[0];
            cy = oy + v[1];
            cairo_line_to(cr, cx, cy);
            break;
        case 'H':
            if (!in.Number(v[0])) {
                return false;
            }
            cx = ox + v[0];
            cairo_line_to(cr, cx, cy);
            break;
        case 'V':
            if (!in.Number(v[0])) {
                return false;
            }
            cy = oy + v[0];
            cairo_line_to(cr, cx, cy);
            break;
        case 'C':
            for (double& d : v) {
                if (!in.Number(d)) {
                    return false;
                }
            }
            cairo_curve_to(cr, ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
            cx = ox + v[4];
            cy = oy + v[5];
            break;
        case 'Q': {
            for (int i = 0; i < 4; ++i) {
                if (!in.Number(v[i])) {
                    return false;
                }
            }
            const double qx = ox + v[0], qy = oy + v[1], ex = ox + v[2], ey = oy + v[3];
            // Cairo has only cubic curves, so each control point goes two thirds of the way from
            // an end to the quadratic one. From (0,0) by (3,3) to (6,0) they are (2,2) and (4,2).
            cairo_curve_to(cr, cx + 2.0 / 3.0 * (qx - cx), cy + 2.0 / 3.0 * (qy - cy),
                           ex + 2.0 / 3.0 * (qx - ex), ey + 2.0 / 3.0 * (qy - ey), ex, ey);
            cx = ex;
            cy = ey;
            break;
        }
        case 'Z':
            cairo_close_path(cr);
            // A relative command after the close starts from the subpath's first point.
            cx = sx;
            cy = sy;
            // Z reads no numbers, so repeating it would never advance. With the command cleared, a
            // number that follows is refused at the top of the loop.
            command = 0;
            break;
        default:
            return false;
        }
    }
}

// The first bad line ends the parse and no partial book is returned. Blank and comment lines are
// counted too, so the number in the error matches the text.
std::optional<GlyphBook> ParseGlyphs(const std::string& text, std::string& error) {
    GlyphBook book;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        const std::size_t hash = raw.find('#');
        if (hash != std::string::npos) {
            raw.erase(hash);
        }
        std::istringstream words(raw);
        std::string name;
        std::string mode;
        if (!(words >> name)) {
            continue;
        }
        if (!(words >> mode)) {
            error = "line " + std::to_string(line) + ": a glyph line needs a mode and a path";
            return std::nullopt;
        }
        GlyphLayer layer;
        if (mode == "fill") {
            layer.mode = GlyphLayer::Mode::Fill;
        } else if (mode == "evenodd") {
            layer.mode = GlyphLayer::Mode::EvenOdd;
        } else if (mode.rfind("stroke=", 0) == 0) {
            layer.mode = GlyphLayer::Mode::Stroke;
            // The 7 skips "stroke=", so "stroke=1.5" gives 1.5.
            layer.strokeWidth = std::atof(mode.c_str() + 7);
        } else {
            error = "line " + std::to_string(line) + ": unknown mode '" + mode + "'";
            return std::nullopt;
        }
        std::getline(words, layer.path);
        // Check the path once here, so a typo shows as a line number rather than a missing symbol.
        cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        // One pixel is enough because the path is only built here, not painted.
        cairo_t* cr = cairo_create(probe);
        const bool ok = AppendSvgPath(cr, layer.path);
        cairo_destroy(cr);
        cairo_surface_destroy(probe);
        if (!ok) {
            error = "line " + std::to_string(line) + ": path data not understood";
            return std::nullopt;
        }
        // Lines with the same name add layers in text order, and later ones are painted over
        // earlier ones.
        book[name].push_back(layer);
    }
    return book;
}

bool DrawGlyph(cairo_t* cr, const GlyphBook& book, const std::string& name, double cx, double cy, double size,
               int quarterTurns) {
    const auto it = book.find(name);
    if (it == book.end()) {
        return false;
    }
    cairo_save(cr);
    // Cairo applies these to the points last to first: centre the box on the origin, scale, turn,
    // then move. At size 11 the scale is 0.6875, so (16, 8) lands 5.5 right of cx, or 5.5 below cy
    // after one quarter turn.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, quarterTurns * M_PI / 2.0);
    const double scale = size / 16.0;
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -8.0, -8.0);
    for (const GlyphLayer& layer : it->second) {
        // cairo_save does not cover the path, so one left by the caller would otherwise be painted
        // with the layer.
        cairo_new_path(cr);
        AppendSvgPath(cr, layer.path);
        switch (layer.mode) {
        case GlyphLayer::Mode::Fill:
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
            break;
        case GlyphLayer::Mode::EvenOdd:
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
            break;
        case GlyphLayer::Mode::Stroke:
            // The width is in units of the 16-unit box and grows with the glyph: 1.5 at size 32
            // strokes 3 wide.
            cairo_set_line_width(cr, layer.strokeWidth);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
            break;
        }
    }
    cairo_restore(cr);
    return true;
}

} // namespace skin
