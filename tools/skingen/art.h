// The drawings of the skin: every recipe that a line of the skin table names. A piece is drawn into a
// transparent surface of its own size; the caller places it on its sheet.
#pragma once

#include "tools/skingen/glyphs.h"
#include "tools/skingen/skin_table.h"

#include <cairo.h>

#include <string>

namespace skin {

struct HelpPages; // help_pages.h

struct Art {
    const GlyphBook& glyphs;
    const HelpPages& help;
    // Where rendered preset frames are found ("PresetN.png" for the store's preset N); empty when the
    // build has none, and the thumbnails are then drawn as stand-ins.
    std::string framesFolder;
};

// Draws one piece of a sheet; false with `why` for an unknown recipe or a bad parameter.
bool DrawPiece(cairo_t* cr, const PieceDecl& piece, const Art& art, std::string& why);

// Draws one bitmap of its own (panel backgrounds, volume bars, help pages).
bool DrawImage(cairo_t* cr, const ImageDecl& image, const Art& art, std::string& why);

// Whether a recipe's transparent pixels become the colour key (shaped pieces) or the recipe paints
// every pixel itself.
bool IsShaped(const std::string& recipe);

// --- shared helpers of the drawing files ---

// A rounded rectangle path.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Text in the skin's face; `align` -1 left, 0 centre, 1 right of the box, vertically centred on cy.
void DrawText(cairo_t* cr, const std::string& text, double x, double cy, double w, double size, bool bold,
              int align);
double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold);

// The player bar model and the pieces cut from it (frame.cpp).
bool DrawStrip(cairo_t* cr, const PieceDecl& piece, std::string& why);
bool DrawDisplay(cairo_t* cr, const PieceDecl& piece, const Art& art, std::string& why);

// Panel backgrounds, volume bars (panels.cpp); help pages (help_pages.cpp).
bool DrawPanel(cairo_t* cr, const ImageDecl& image, std::string& why);
void DrawVolume(cairo_t* cr, int width, int height);
bool DrawHelpPage(cairo_t* cr, const ImageDecl& image, const Art& art, std::string& why);

} // namespace skin
