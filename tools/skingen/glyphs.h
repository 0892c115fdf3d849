// The skin's symbols (play, pause, folder, ...) as vector paths in a 16 x 16 box, kept as text in
// data/skin/glyphs.txt so they can be edited like any drawing. Each line names a glyph and gives one
// layer of it: "fill", "evenodd" (holes) or "stroke=WIDTH", then SVG path data (M L H V C Q Z, absolute
// or relative). A glyph may have several layers.
#pragma once

#include <cairo.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skin {

struct GlyphLayer {
    enum class Mode { Fill, EvenOdd, Stroke } mode = Mode::Fill;
    double strokeWidth = 1.0;
    std::string path;
};

using GlyphBook = std::map<std::string, std::vector<GlyphLayer>>;

std::optional<GlyphBook> ParseGlyphs(const std::string& text, std::string& error);

// Appends the SVG path data to the current cairo path; false on data it does not understand.
bool AppendSvgPath(cairo_t* cr, const std::string& data);

// Draws the glyph in the current source colour, its 16 x 16 box scaled to `size` and centred on
// (cx, cy), turned by `quarterTurns` x 90 degrees clockwise. False for an unknown glyph.
bool DrawGlyph(cairo_t* cr, const GlyphBook& book, const std::string& name, double cx, double cy, double size,
               int quarterTurns = 0);

} // namespace skin
