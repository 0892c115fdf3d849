// The pieces cut from the skin sheets: buttons in all their looks, captions, the nine-piece slider
// thumb and choose-box face, slider tracks, the play list's frame pieces, the thumbnail cell frame,
// the bar toggle faces and the stand-in preset thumbnails.
#include "tools/skingen/art.h"
#include "tools/skingen/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>

namespace skin {

namespace {

enum class Look { Normal, Hover, On, OnHover, Disabled };

bool LookFromWord(const std::string& word, Look& out) {
    static const std::pair<const char*, Look> kWords[] = {{"n", Look::Normal},
                                                          {"h", Look::Hover},
                                                          {"on", Look::On},
                                                          {"onh", Look::OnHover},
                                                          {"d", Look::Disabled}};
    for (const auto& [name, look] : kWords) {
        if (word == name) {
            out = look;
            return true;
        }
    }
    return false;
}

// The look of a piece: look=WORD, or looks=STATE:WORD,... for the piece's state, else the house
// naming of the state frames (Inact, Act, Inact2 = on, Act2 = on and hovered, Dis).
Look LookOf(const PieceDecl& p) {
    Look look = Look::Normal;
    if (LookFromWord(Param(p.params, "look"), look)) {
        return look;
    }
    std::istringstream pairs(Param(p.params, "looks"));
    std::string pair;
    while (std::getline(pairs, pair, ',')) {
        const std::size_t colon = pair.find(':');
        if (colon != std::string::npos && pair.substr(0, colon) == p.state &&
            LookFromWord(pair.substr(colon + 1), look)) {
            return look;
        }
    }
    const std::string& s = p.state;
    if (s.find("Dis") != std::string::npos) {
        return Look::Disabled;
    }
    const bool on = !s.empty() && s.back() == '2';
    const bool hover = s.rfind("Act", 0) == 0;
    if (on) {
        return hover ? Look::OnHover : Look::On;
    }
    return hover ? Look::Hover : Look::Normal;
}

// Paints what lies behind a piece: the body, the title band (its rows from y=ROW on), the panels'
// grey or the display glass.
void FillBackdrop(cairo_t* cr, const PieceDecl& p) {
    const std::string bd = Param(p.params, "bd", "body");
    if (bd == "title") {
        const int y0 = IntParam(p.params, "y", 0);
        for (int row = 0; row < p.height; ++row) {
            SetColour(cr, TitleRow(y0 + row));
            cairo_rectangle(cr, 0, row, p.width, 1);
            cairo_fill(cr);
        }
        if (y0 <= kTitleHighlightRow && kTitleHighlightRow < y0 + p.height) {
            cairo_set_source_rgba(cr, 1, 1, 1, kTitleHighlight);
            cairo_rectangle(cr, 0, kTitleHighlightRow - y0, p.width, 1);
            cairo_fill(cr);
        }
        return;
    }
    SetColour(cr, bd == "panel" ? kPanel : bd == "glass" ? kGlass : kBody);
    cairo_paint(cr);
}

bool OnPanel(const PieceDecl& p) {
    return Param(p.params, "bd") == "panel";
}

Colour InkFor(Look look, bool panel) {
    switch (look) {
    case Look::Normal:
        return panel ? Rgb8(30, 32, 36) : kInk;
    case Look::Hover:
        return panel ? Rgb8(0, 0, 0) : kInkHover;
    case Look::On:
        return kAccent; // on the sunk dark face, on a panel too
    case Look::OnHover:
        return Rgb8(140, 246, 232);
    case Look::Disabled:
        return panel ? Rgb8(158, 162, 167) : kInkDisabled;
    }
    return kInk;
}

void DrawFace(cairo_t* cr, const PieceDecl& p, Look look) {
    const std::string face = Param(p.params, "face", "round");
    const double w = p.width;
    const double h = p.height;
    if (face == "none") {
        return;
    }
    if (face == "flat") {
        // Glyph-only buttons (the title band): a soft plate shows under the pointer.
        if (look == Look::Hover || look == Look::OnHover) {
            RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.13);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        return;
    }
    const double r = face == "pill" ? (h - 1) / 2.0 : std::min(4.0, (h - 1) / 2.0);
    Colour top = Rgb8(80, 85, 93);
    Colour bottom = Rgb8(55, 59, 65);
    Colour border = Rgb8(17, 18, 21);
    switch (look) {
    case Look::Normal:
        break;
    case Look::Hover:
        top = Rgb8(102, 108, 117);
        bottom = Rgb8(70, 75, 82);
        break;
    case Look::On:
        top = Rgb8(30, 34, 38);
        bottom = Rgb8(44, 48, 54);
        border = Rgb8(12, 70, 65);
        break;
    case Look::OnHover:
        top = Rgb8(38, 43, 48);
        bottom = Rgb8(56, 61, 68);
        border = Rgb8(20, 110, 101);
        break;
    case Look::Disabled:
        top = Rgb8(56, 59, 64);
        bottom = Rgb8(50, 53, 58);
        border = Rgb8(34, 36, 40);
        break;
    }
    if (OnPanel(p) && look != Look::On && look != Look::OnHover) {
        top = Lerp(top, kPanelHi, 0.55);
        bottom = Lerp(bottom, kPanel, 0.55);
        border = Lerp(border, kPanelLo, 0.3);
    }
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(grad, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(grad, 1, bottom.r, bottom.g, bottom.b);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    cairo_set_source(cr, grad);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(grad);
    SetColour(cr, border);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A crisp one-pixel highlight along the top inside edge; pressed looks get a shadow instead.
    const bool sunk = look == Look::On || look == Look::OnHover;
    cairo_set_source_rgba(cr, 1, 1, 1, sunk ? 0.0 : look == Look::Disabled ? 0.05 : 0.16);
    cairo_rectangle(cr, r, 1, w - 2 * r, 1);
    cairo_fill(cr);
    if (sunk) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_rectangle(cr, r, 1, w - 2 * r, 1);
        cairo_fill(cr);
        // The accent underline of a switched-on control.
        SetColour(cr, look == Look::OnHover ? Rgb8(140, 246, 232) : kAccent, 0.9);
        cairo_rectangle(cr, std::max(r, 3.0), h - 3, w - 2 * std::max(r, 3.0), 1);
        cairo_fill(cr);
    }
}

bool DrawButton(cairo_t* cr, const PieceDecl& p, const Art& art, std::string& why) {
    const Look look = LookOf(p);
    FillBackdrop(cr, p);
    DrawFace(cr, p, look);
    const Colour ink = InkFor(look, OnPanel(p));
    const std::string glyph = Param(p.params, "glyph");
    const std::string label = Param(p.params, "label");
    const double fs = IntParam(p.params, "fs", 8);
    const double gs = IntParam(p.params, "gs", std::min(p.width, p.height) - 4);
    const int turns = IntParam(p.params, "rot", 0);
    double cx = p.width / 2.0;
    const double cy = p.height / 2.0 + IntParam(p.params, "dy", 0);
    if (!glyph.empty() && !label.empty()) {
        const double tw = TextWidth(cr, label, fs, true);
        const double total = gs + 3 + tw;
        const double left = std::round((p.width - total) / 2.0);
        // A mark in the accent (the title's note) stays in the accent in every look but disabled.
        SetColour(cr, p.params.count("accentglyph") != 0 && look != Look::Disabled ? kAccent : ink);
        if (!DrawGlyph(cr, art.glyphs, glyph, left + gs / 2.0, cy, gs, turns)) {
            why = "unknown glyph '" + glyph + "'";
            return false;
        }
        SetColour(cr, ink);
        DrawText(cr, label, left + gs + 3, cy, tw, fs, true, -1);
        return true;
    }
    if (!glyph.empty()) {
        SetColour(cr, ink);
        if (!DrawGlyph(cr, art.glyphs, glyph, cx, cy, gs, turns)) {
            why = "unknown glyph '" + glyph + "'";
            return false;
        }
    }
    if (!label.empty()) {
        if (p.params.count("led") != 0) {
            // A small lamp left of the word: lit in the accent while the switch is on.
            const bool lit = look == Look::On || look == Look::OnHover;
            cairo_arc(cr, 5.5, cy, 2.0, 0, 2 * M_PI);
            SetColour(cr, lit ? kAccent : Rgb8(24, 26, 29));
            cairo_fill_preserve(cr);
            SetColour(cr, lit ? Rgb8(20, 120, 110) : Rgb8(90, 95, 102));
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            cx += 4;
        }
        SetColour(cr, ink);
        const double tw = TextWidth(cr, label, fs, true);
        DrawText(cr, label, cx - tw / 2.0, cy, tw, fs, true, -1);
    }
    return true;
}

bool DrawCaption(cairo_t* cr, const PieceDecl& p) {
    const Look look = LookOf(p);
    FillBackdrop(cr, p);
    const bool panel = OnPanel(p);
    Colour ink = panel ? Rgb8(36, 39, 43) : kInkMuted;
    if (look == Look::Hover || look == Look::On) {
        ink = panel ? Rgb8(6, 104, 95) : kAccent;
    }
    SetColour(cr, ink);
    const std::string align = Param(p.params, "align", "left");
    DrawText(cr, Param(p.params, "label"), align == "left" ? 1 : 0, p.height / 2.0, p.width - 1,
             IntParam(p.params, "fs", 8), true,
             align == "left"    ? -1
             : align == "right" ? 1
                                : 0);
    return true;
}

// Where a nine-piece part (11 top-left ... 33 bottom-right) lies in a model with 3-pixel borders and a
// 3 x 3 inside: the corners are 3 x 3, the edges 1 wide (top, bottom) or 1 high (left, right).
bool NinePartOrigin(int part, int& x, int& y) {
    const int row = part / 10;
    const int col = part % 10;
    if (row < 1 || row > 3 || col < 1 || col > 3) {
        return false;
    }
    static const int kOffsets[] = {0, 3, 6};
    x = kOffsets[col - 1];
    y = kOffsets[row - 1];
    return true;
}

// The slider thumb (and the choose-box face, which shares its pieces): a light rounded plate, so the
// value text that the slider draws in black inside it stays legible.
void DrawThumbModel(cairo_t* cr, bool disabled) {
    SetColour(cr, kPanel);
    cairo_rectangle(cr, 0, 0, 9, 9);
    cairo_fill(cr);
    RoundedRect(cr, 0.5, 0.5, 8, 8, 2.5);
    SetColour(cr, disabled ? Rgb8(168, 172, 176) : Rgb8(218, 240, 236));
    cairo_fill_preserve(cr);
    SetColour(cr, disabled ? Rgb8(100, 104, 109) : kAccentDeep);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, disabled ? 0.2 : 0.6);
    cairo_rectangle(cr, 2.5, 1, 4, 1);
    cairo_fill(cr);
}

bool DrawNine(cairo_t* cr, const PieceDecl& p, std::string& why) {
    int x = 0;
    int y = 0;
    if (!NinePartOrigin(IntParam(p.params, "part", 0), x, y)) {
        why = "part= must be 11..33";
        return false;
    }
    cairo_translate(cr, -x, -y);
    DrawThumbModel(cr, Param(p.params, "look") == "dis");
    return true;
}

// The choose box's drop button at the right end of its face.
void DrawComboButton(cairo_t* cr, const PieceDecl& p) {
    const bool disabled = Param(p.params, "look") == "dis";
    SetColour(cr, kPanel);
    cairo_paint(cr);
    const double w = p.width;
    const double h = p.height;
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 2.5);
    SetColour(cr, disabled ? Rgb8(120, 124, 129) : Rgb8(52, 56, 62));
    cairo_fill_preserve(cr);
    SetColour(cr, disabled ? Rgb8(100, 104, 109) : kAccentDeep);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const double cx = w / 2.0;
    const double cy = h / 2.0 + 1;
    cairo_move_to(cr, cx - 3, cy - 2);
    cairo_line_to(cr, cx + 3, cy - 2);
    cairo_line_to(cr, cx, cy + 1.5);
    cairo_close_path(cr);
    SetColour(cr, disabled ? Rgb8(160, 164, 168) : kAccent);
    cairo_fill(cr);
}

// A panel slider's channel: a dark groove with a light lower lip, 3-pixel rounded ends.
void DrawTrack(cairo_t* cr, const PieceDecl& p) {
    const int part = IntParam(p.params, "part", 12);
    const double offset = part == 11 ? 0 : part == 12 ? -3 : -4;
    cairo_translate(cr, offset, 0);
    SetColour(cr, kPanel);
    cairo_rectangle(cr, 0, 0, 7, p.height);
    cairo_fill(cr);
    RoundedRect(cr, 0, 0, 7, p.height, 1.5);
    SetColour(cr, Rgb8(54, 57, 62));
    cairo_fill(cr);
    SetColour(cr, kPanelHi);
    cairo_rectangle(cr, 1, p.height - 1, 5, 1);
    cairo_fill(cr);
}

void FillAll(cairo_t* cr, Colour c) {
    SetColour(cr, c);
    cairo_paint(cr);
}

// The empty thumbnail cell: a dark slot, lit on its lower right edge. Its top-left 44 x 33 part stands
// for an empty cell in the mini scale, so the slot's look does not depend on the far edges.
void DrawCellFrame(cairo_t* cr, const PieceDecl& p) {
    const double w = p.width;
    const double h = p.height;
    cairo_pattern_t* grad = cairo_pattern_create_radial(w * 0.35, h * 0.3, 2, w * 0.35, h * 0.3, w);
    cairo_pattern_add_color_stop_rgb(grad, 0, 56 / 255.0, 61 / 255.0, 67 / 255.0);
    cairo_pattern_add_color_stop_rgb(grad, 1, 34 / 255.0, 37 / 255.0, 42 / 255.0);
    cairo_set_source(cr, grad);
    cairo_paint(cr);
    cairo_pattern_destroy(grad);
    SetColour(cr, Rgb8(22, 24, 27));
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_rectangle(cr, 0, 0, 1, h);
    cairo_fill(cr);
    SetColour(cr, Rgb8(96, 111, 109));
    cairo_rectangle(cr, 0, h - 1, w, 1);
    cairo_rectangle(cr, w - 1, 0, 1, h);
    cairo_fill(cr);
    // A faint note mark in the middle of the slot, small enough to sit inside the mini corner too.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_arc(cr, 20, 18, 3.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, 22.2, 8, 1.4, 10);
    cairo_fill(cr);
}

// The 9 x 5 toggle in the mini scale's title band: a chevron down offers the simple scale, up leads
// back to the mini scale.
void DrawBarFace(cairo_t* cr, const PieceDecl& p) {
    FillBackdrop(cr, p);
    const bool up = Param(p.params, "dir") == "up";
    const double top = up ? 3.5 : 1.0;
    const double tip = up ? 1.0 : 3.5;
    cairo_move_to(cr, 1, top);
    cairo_line_to(cr, 4.5, tip);
    cairo_line_to(cr, 8, top);
    SetColour(cr, kAccent);
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Mean brightness of a picture, 0 to 765.
double Brightness(cairo_surface_t* picture) {
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            sum += ((row[x] >> 16) & 0xFF) + ((row[x] >> 8) & 0xFF) + (row[x] & 0xFF);
        }
    }
    return w > 0 && h > 0 ? sum / (static_cast<double>(w) * h) : 0.0;
}

// The liveliest of the frames rendered for a preset ("<prefix>NNNN.png"): the brightest, so the
// thumbnail shows the preset in full swing rather than while its first shapes appear. Null when there
// is none; the caller destroys the surface.
cairo_surface_t* LiveliestFrame(const std::string& folder, const std::string& prefix) {
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return nullptr;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 4 &&
            name.compare(name.size() - 4, 4, ".png") == 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    cairo_surface_t* best = nullptr;
    double bestBrightness = -1;
    for (const std::string& name : names) {
        cairo_surface_t* frame = cairo_image_surface_create_from_png((folder + "/" + name).c_str());
        if (cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(frame);
            continue;
        }
        const double b = Brightness(frame);
        if (b > bestBrightness) {
            if (best != nullptr) {
                cairo_surface_destroy(best);
            }
            best = frame;
            bestBrightness = b;
        } else {
            cairo_surface_destroy(frame);
        }
    }
    return best;
}

// The look of a thumbnail cell: the preset's own frame when one was rendered, fitted to cover the
// cell, else a stand-in (a dark stage with glowing rings in a colour of their own per preset). The
// highlighted look is brighter and framed in the accent.
void DrawThumbnail(cairo_t* cr, const PieceDecl& p, const Art& art) {
    const int index = IntParam(p.params, "index", 0);
    const bool lit = LookOf(p) == Look::Hover;
    const double w = p.width;
    const double h = p.height;
    cairo_surface_t* frame = LiveliestFrame(art.framesFolder, "Preset" + std::to_string(index + 1) + "-");
    FillAll(cr, Rgb8(8, 9, 12));
    if (frame != nullptr) {
        const double fw = cairo_image_surface_get_width(frame);
        const double fh = cairo_image_surface_get_height(frame);
        const double scale = std::max(w / fw, h / fh);
        cairo_save(cr);
        cairo_translate(cr, (w - fw * scale) / 2.0, (h - fh * scale) / 2.0);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, frame, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(frame);
        if (!lit) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
            cairo_paint(cr);
        }
    } else {
        const double hue = std::fmod(index * 0.137 + 0.45, 1.0);
        auto hueColour = [](double hh, double v) {
            const double r = std::fabs(hh * 6 - 3) - 1;
            const double g = 2 - std::fabs(hh * 6 - 2);
            const double b = 2 - std::fabs(hh * 6 - 4);
            auto clamp = [](double c) { return c < 0 ? 0.0 : c > 1 ? 1.0 : c; };
            return Colour{clamp(r) * v, clamp(g) * v, clamp(b) * v};
        };
        for (int i = 0; i < 7; ++i) {
            const double t = (index * 7 + i * 3) % 11 / 11.0;
            const double x = w * (0.15 + 0.7 * std::fmod(t + i * 0.29, 1.0));
            const double y = h * (0.2 + 0.6 * std::fmod(t * 1.7 + i * 0.41, 1.0));
            const double r = 4 + (i * 5 + index) % 9;
            const Colour c = hueColour(std::fmod(hue + i * 0.06, 1.0), lit ? 1.0 : 0.8);
            cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, r);
            cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.95);
            cairo_pattern_add_color_stop_rgba(glow, 0.6, c.r, c.g, c.b, 0.35);
            cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, glow);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
        }
    }
    // The preset's number on a small dark tab, legible over any picture.
    const std::string number = std::to_string(index + 1);
    const double tw = TextWidth(cr, number, 8, true);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_rectangle(cr, 0, h - 12, tw + 6, 12);
    cairo_fill(cr);
    SetColour(cr, lit ? kAccent : kInk);
    DrawText(cr, number, 3, h - 6, tw, 8, true, -1);
    if (lit) {
        SetColour(cr, kAccent);
        cairo_set_line_width(cr, 2);
        cairo_rectangle(cr, 1, 1, w - 2, h - 2);
        cairo_stroke(cr);
    }
}

} // namespace

bool IsShaped(const std::string& recipe) {
    return recipe == "strip" || recipe == "panel" || recipe == "volume";
}

bool DrawPiece(cairo_t* cr, const PieceDecl& p, const Art& art, std::string& why) {
    const std::string& r = p.recipe;
    if (r == "btn") {
        return DrawButton(cr, p, art, why);
    }
    if (r == "caption") {
        return DrawCaption(cr, p);
    }
    if (r == "nine") {
        return DrawNine(cr, p, why);
    }
    if (r == "combobtn") {
        DrawComboButton(cr, p);
        return true;
    }
    if (r == "track") {
        DrawTrack(cr, p);
        return true;
    }
    if (r == "fill") {
        // Pieces whose sizes matter to a widget but which it never draws.
        const std::string c = Param(p.params, "colour", "glass");
        FillAll(cr, c == "track" ? kTrackFill : c == "ink" ? kGlassInk : c == "list" ? kListGround : kGlass);
        return true;
    }
    if (r == "cellframe") {
        DrawCellFrame(cr, p);
        return true;
    }
    if (r == "barface") {
        DrawBarFace(cr, p);
        return true;
    }
    if (r == "thumb") {
        DrawThumbnail(cr, p, art);
        return true;
    }
    if (r == "strip") {
        return DrawStrip(cr, p, why);
    }
    if (r == "display") {
        return DrawDisplay(cr, p, art, why);
    }
    why = "unknown piece recipe '" + r + "'";
    return false;
}

bool DrawImage(cairo_t* cr, const ImageDecl& image, const Art& art, std::string& why) {
    if (image.recipe == "panel") {
        return DrawPanel(cr, image, why);
    }
    if (image.recipe == "volume") {
        DrawVolume(cr, image.width, image.height);
        return true;
    }
    if (image.recipe == "help") {
        return DrawHelpPage(cr, image, art, why);
    }
    why = "unknown image recipe '" + image.recipe + "'";
    return false;
}

} // namespace skin
