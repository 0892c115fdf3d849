// The four help pages the player shows in its view area (400 x 300): a heading, then the controls
// with their own symbols or the shortcut keys on key caps, and a footer that says how to go on.
#include "tools/skingen/help_pages.h"

#include "tools/skingen/art.h"
#include "tools/skingen/palette.h"
#include "tools/skingen/skin_table.h"

#include <cmath>
#include <sstream>

namespace skin {

// Reads line by line, with each setting or item going to the page opened last. Every failing
// branch only sets `why`, and the shared exit below adds the line number and gives up the whole
// result. Text without any page parses to an empty set, for which DrawHelpPage refuses every page
// number.
std::optional<HelpPages> ParseHelp(const std::string& text, std::string& error) {
    HelpPages help;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        const std::vector<std::string> w = SplitWords(raw);
        if (w.empty()) {
            continue;
        }
        std::string why;
        if (w[0] == "page") {
            help.pages.emplace_back();
        } else if (help.pages.empty()) {
            why = "'page' must come first";
        } else {
            HelpPage& page = help.pages.back();
            if (w[0] == "title" && w.size() == 2) {
                page.title = w[1];
            } else if (w[0] == "footer" && w.size() == 2) {
                page.footer = w[1];
            } else if (w[0] == "columns" && w.size() == 2) {
                // Anything other than 2 becomes 1, so the layout can divide by this value.
                page.columns = std::atoi(w[1].c_str()) == 2 ? 2 : 1;
            } else if (w[0] == "text" && w.size() == 2) {
                page.items.push_back({HelpItem::Kind::Text, "", "", w[1]});
            } else if (w[0] == "control" && w.size() == 4) {
                page.items.push_back({HelpItem::Kind::Control, w[1], w[2], w[3]});
            } else if (w[0] == "key" && w.size() == 3) {
                // The key names travel in the item's name field, where DrawHelpPage picks them up
                // for the cap.
                page.items.push_back({HelpItem::Kind::Key, "", w[1], w[2]});
            } else {
                // Also reached by a known word with the wrong number of arguments.
                why = "not understood";
            }
        }
        if (!why.empty()) {
            error = "line " + std::to_string(line) + ": " + why;
            return std::nullopt;
        }
    }
    return help;
}

namespace {

void DrawKeyCap(cairo_t* cr, const std::string& keys, double x, double cy, double w) {
    // The half-pixel offsets put the one-pixel outline on whole pixels when x and cy are whole
    // numbers, which is why the caller rounds cy.
    RoundedRect(cr, x + 0.5, cy - 7.5, w - 1, 15, 3);
    SetColour(cr, Rgb8(66, 71, 78));
    // Keeps the path so the outline below can stroke the same shape.
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb8(18, 19, 22));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    // The highlight is inset by 3, the corner radius, to stay clear of the rounded corners.
    cairo_rectangle(cr, x + 3, cy - 6, w - 6, 1);
    cairo_fill(cr);
    SetColour(cr, kInkHover);
    DrawText(cr, keys, x, cy, w, 8, true, 0);
}

// Draws a button face 22 wide including its outline, with the symbol centred at x + 11.
void DrawControlFace(cairo_t* cr, const Art& art, const std::string& glyph, double x, double cy) {
    RoundedRect(cr, x + 0.5, cy - 8.5, 21, 17, 4);
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, cy - 9, 0, cy + 9);
    cairo_pattern_add_color_stop_rgb(grad, 0, 80 / 255.0, 85 / 255.0, 93 / 255.0);
    cairo_pattern_add_color_stop_rgb(grad, 1, 55 / 255.0, 59 / 255.0, 65 / 255.0);
    cairo_set_source(cr, grad);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern while it is the source, so ours can be
    // dropped here.
    cairo_pattern_destroy(grad);
    SetColour(cr, Rgb8(17, 18, 21));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    SetColour(cr, kAccent);
    DrawGlyph(cr, art.glyphs, glyph, x + 11, cy, 13);
}

} // namespace

bool DrawHelpPage(cairo_t* cr, const ImageDecl& image, const Art& art, std::string& why) {
    // Pages are numbered from 1 in the table, so page=1 is index 0, and a 0 becomes -1 and is
    // refused.
    const int index = IntParam(image.params, "page", 0) - 1;
    if (index < 0 || index >= static_cast<int>(art.help.pages.size())) {
        why = "help page= is not a page of help.txt";
        return false;
    }
    const HelpPage& page = art.help.pages[static_cast<std::size_t>(index)];
    const double w = image.width;
    const double h = image.height;
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(bg, 0, 30 / 255.0, 33 / 255.0, 38 / 255.0);
    cairo_pattern_add_color_stop_rgb(bg, 1, 14 / 255.0, 15 / 255.0, 18 / 255.0);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);

    SetColour(cr, kAccent);
    cairo_rectangle(cr, 16, 16, 4, 18);
    cairo_fill(cr);
    SetColour(cr, kInkHover);
    DrawText(cr, page.title, 28, 25, w - 80, 15, true, -1);
    SetColour(cr, kInkMuted);
    const std::string counter = std::to_string(index + 1) + " / " + std::to_string(art.help.pages.size());
    // The box ends at w - 16, in line with the right end of the rule below.
    DrawText(cr, counter, w - 66, 25, 50, 9, false, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_rectangle(cr, 16, 42, w - 32, 1);
    cairo_fill(cr);

    const double top = 56;
    const double bottom = h - 34;
    const int columns = page.columns;
    // The side margins take 32 and each gap between columns 12. At width 400 that leaves 368 for
    // one column or 178 for each of two.
    const double colWidth = (w - 32 - (columns - 1) * 12) / columns;
    // Rounds up so the first column takes the odd item: 9 items in 2 columns give 5 and 4. It is 0
    // only for a page without items, and then the loop that divides by it does not run.
    int perColumn = static_cast<int>(page.items.size() + columns - 1) / columns;
    // Rows sit 22 apart until they no longer fit, then close up. At height 300 there are 210
    // pixels, so 9 rows keep 22 while 12 rows get 17.5.
    const double pitch = perColumn > 0 ? std::min(22.0, (bottom - top) / perColumn) : 22.0;
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const HelpItem& item = page.items[i];
        // Items fill downwards first: with 5 per column, item 5 starts the second column at row 0.
        const int col = static_cast<int>(i) / perColumn;
        const int row = static_cast<int>(i) % perColumn;
        const double x = 16 + col * (colWidth + 12);
        // Centres the item in its row on a whole pixel, to keep outlines sharp. With a pitch of
        // 17.5 the first centre, 64.75, becomes 65.
        const double cy = std::round(top + row * pitch + pitch / 2.0) + 0.0;
        switch (item.kind) {
        case HelpItem::Kind::Text:
            SetColour(cr, kInk);
            DrawText(cr, item.text, x, cy, colWidth, 10, false, -1);
            break;
        case HelpItem::Kind::Control:
            DrawControlFace(cr, art, item.glyph, x, cy);
            SetColour(cr, kInkHover);
            DrawText(cr, item.name, x + 28, cy, 80, 9, true, -1);
            SetColour(cr, kInk);
            DrawText(cr, item.text, x + 28 + (columns == 1 ? 96 : 0), cy + (columns == 1 ? 0 : 0),
                     colWidth - 124, 9, false, -1);
            break;
        case HelpItem::Kind::Key: {
            // A narrower cap leaves more room for words in two columns: at width 400 the text gets
            // 178 - 74 - 8 = 96, against 264 in a single column.
            const double cap = columns == 1 ? 96 : 74;
            DrawKeyCap(cr, item.name, x, cy, cap);
            SetColour(cr, kInk);
            DrawText(cr, item.text, x + cap + 8, cy, colWidth - cap - 8, 9, false, -1);
            break;
        }
        }
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    // Lies 6 pixels below the item area, which ends at h - 34, so the rows cannot reach it.
    cairo_rectangle(cr, 16, h - 28, w - 32, 1);
    cairo_fill(cr);
    SetColour(cr, kAccent);
    DrawText(cr, page.footer, 16, h - 16, w - 32, 9, true, 1);
    return true;
}

} // namespace skin
