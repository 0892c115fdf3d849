// Builds the player's skin from its sources in data/skin: draws every piece the skin table names,
// packs them onto their sheets, writes the sheets, panel backgrounds, volume bars and help pages as
// 24-bit BMP files, and writes the layout texts with the window rectangles and the rectangles of every
// piece on its sheet, all from the same table.
//
// Usage: kalevo_skingen <skin.table> <glyphs.txt> <help.txt> <output folder> [<preset frames> [<sheet>]]
// With a folder of rendered preset frames the thumbnails show them; with a sheet named last, only that
// sheet is written (the thumbnail sheet is redrawn once the frames exist, from the same table, so its
// rectangles stay those of the layout texts written before).
#include "tools/skingen/art.h"
#include "tools/skingen/help_pages.h"
#include "tools/skingen/packer.h"
#include "tools/skingen/raster.h"
#include "tools/skingen/skin_table.h"

#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace skin;

// Unused sheet area: a dark neutral, so a rectangle that strays off its piece shows as a dark block
// rather than as see-through key.
constexpr Rgb kSheetFill{20, 21, 24};

bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

struct Surface {
    cairo_surface_t* surface;
    cairo_t* cr;
    Surface(int w, int h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {}
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// One layout text: sections in the order they first appear, keys in table order.
class IniText {
public:
    bool Add(const std::string& section, const std::string& key, const Box& box, std::string& why) {
        auto& keys = sections_[section];
        if (keys.empty()) {
            order_.push_back(section);
        }
        if (!seen_.insert(section + "\n" + key).second) {
            why = "key " + key + " of section " + section + " is given twice";
            return false;
        }
        keys.push_back(key + " = (" + std::to_string(box.x) + ", " + std::to_string(box.y) + ", " +
                       std::to_string(box.Right()) + ", " + std::to_string(box.Bottom()) + ")");
        return true;
    }
    std::string Text(const std::string& title) const {
        std::ostringstream out;
        out << "// " << title
            << "\n// Written by the skin tool from data/skin/skin.table: edit the table, not this text.\n";
        for (const std::string& section : order_) {
            out << "\n[" << section << "]\n";
            for (const std::string& line : sections_.at(section)) {
                out << line << "\n";
            }
        }
        return out.str();
    }

private:
    std::vector<std::string> order_;
    std::map<std::string, std::vector<std::string>> sections_;
    std::set<std::string> seen_;
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "skingen: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7) {
        return Fail("usage: kalevo_skingen <skin.table> <glyphs.txt> <help.txt> <output folder> [<frames> "
                    "[<sheet>]]");
    }
    std::string tableText, glyphText, helpText, error;
    if (!ReadText(argv[1], tableText) || !ReadText(argv[2], glyphText) || !ReadText(argv[3], helpText)) {
        return Fail("cannot read the skin sources");
    }
    const auto table = ParseTable(tableText, error);
    if (!table) {
        return Fail(std::string(argv[1]) + ": " + error);
    }
    const auto glyphs = ParseGlyphs(glyphText, error);
    if (!glyphs) {
        return Fail(std::string(argv[2]) + ": " + error);
    }
    const auto help = ParseHelp(helpText, error);
    if (!help) {
        return Fail(std::string(argv[3]) + ": " + error);
    }
    const Art art{*glyphs, *help, argc >= 6 ? argv[5] : ""};
    const std::string outDir = argv[4];
    const std::string onlySheet = argc == 7 ? argv[6] : "";

    IniText layout;
    IniText controlImages;
    IniText presetImages;
    for (const WindowDecl& w : table->windows) {
        if (!layout.Add(w.section, w.key, Box{w.left, w.top, w.right - w.left, w.bottom - w.top}, error)) {
            return Fail(error);
        }
    }

    for (const SheetDecl& sheet : table->sheets) {
        if (!onlySheet.empty() && sheet.file != onlySheet) {
            continue;
        }
        Packer packer(sheet.width);
        std::vector<std::pair<const PieceDecl*, Box>> placed;
        // Fixed places first, so the packed pieces flow around them.
        for (int pass = 0; pass < 2; ++pass) {
            for (const PieceDecl& p : table->pieces) {
                if (p.sheet != sheet.file || p.at.has_value() != (pass == 0)) {
                    continue;
                }
                Box box{0, 0, p.width, p.height};
                if (pass == 0) {
                    box.x = p.at->first;
                    box.y = p.at->second;
                    if (!packer.PlaceAt(box)) {
                        return Fail("line " + std::to_string(p.line) + ": " + p.key +
                                    " does not fit at its place");
                    }
                } else if (!packer.Place(p.width, p.height, box)) {
                    return Fail("line " + std::to_string(p.line) + ": " + p.key + " is wider than its sheet");
                }
                placed.emplace_back(&p, box);
            }
        }
        Raster raster(sheet.width, std::max(packer.Height(), sheet.minHeight), kSheetFill);
        for (const auto& [p, box] : placed) {
            Surface s(p->width, p->height);
            if (!DrawPiece(s.cr, *p, art, error)) {
                return Fail("line " + std::to_string(p->line) + ": " + error);
            }
            raster.Put(s.surface, box.x, box.y, IsShaped(p->recipe));
            // "none": a piece whose place the program knows by itself (the cell frame, the display
            // strips, the bar toggle faces) and which therefore has no key.
            if (p->text == "none") {
                continue;
            }
            IniText* text = p->text == "preset"    ? &presetImages
                            : p->text == "control" ? &controlImages
                                                   : nullptr;
            if (text == nullptr) {
                return Fail("line " + std::to_string(p->line) + ": text must be control, preset or none");
            }
            if (!text->Add(p->section, p->key, box, error)) {
                return Fail("line " + std::to_string(p->line) + ": " + error);
            }
        }
        if (!raster.SaveBmp(outDir + "/" + sheet.file)) {
            return Fail("cannot write " + sheet.file);
        }
    }

    if (!onlySheet.empty()) {
        return 0;
    }
    for (const ImageDecl& image : table->images) {
        Surface s(image.width, image.height);
        if (!DrawImage(s.cr, image, art, error)) {
            return Fail("line " + std::to_string(image.line) + ": " + error);
        }
        Raster raster(image.width, image.height, kSheetFill);
        raster.Put(s.surface, 0, 0, IsShaped(image.recipe));
        if (!raster.SaveBmp(outDir + "/" + image.file)) {
            return Fail("cannot write " + image.file);
        }
    }

    if (!WriteText(outDir + "/UILayOut-config.ini",
                   layout.Text("Window rectangles of the panels and their controls.")) ||
        !WriteText(outDir + "/UIControl-Image-config.ini",
                   controlImages.Text("Rectangles of the skin pieces on the skin sheets.")) ||
        !WriteText(
            outDir + "/uipresetimage_config.ini",
            presetImages.Text("Rectangles of the built-in presets' thumbnails on uipreset_image.bmp."))) {
        return Fail("cannot write the layout texts");
    }
    return 0;
}
