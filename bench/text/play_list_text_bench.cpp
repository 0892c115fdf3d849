// Measuring and drawing a play list of 5,000 rows as the list window does it: a font made for each
// row, every character measured alone to decide where an ellipsis cuts, then the row drawn. Latin,
// Hangul and mixed titles, each drawn through the faces text drawing uses now and through a
// reference peer that measures the way text was measured before glyphs were measured from their
// outlines (render each glyph, keep it in the face for the face's life). Both peers run the same
// drawing calls; only the face behind the font differs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/gdi/gdi.h"
#include "platform/gdi/internal/font_face.h"
#include "platform/gdi/internal/objects.h"
#include "platform/gdi/text_chars.h"

namespace {

// The reference peer: every glyph rendered when first measured and kept by its face.
namespace reference {

std::string Lower(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct FaceFile {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    bool operator<(const FaceFile& o) const { return std::tie(path, index) < std::tie(o.path, o.index); }
};

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
        return lib;
    }();
    return library;
}

bool MatchFile(const std::vector<std::string>& families, int weight, bool italic, char32_t needed,
               FaceFile* out) {
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcCharSet* charset = nullptr;
    if (needed) {
        charset = FcCharSetCreate();
        FcCharSetAddChar(charset, static_cast<FcChar32>(needed));
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool ok = false;
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* covered = nullptr;
        const bool covers =
            !needed || (FcPatternGetCharSet(match, FC_CHARSET, 0, &covered) == FcResultMatch &&
                        FcCharSetHasChar(covered, static_cast<FcChar32>(needed)));
        if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            out->path = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &out->index) != FcResultMatch)
                out->index = 0;
            if (FcPatternGetInteger(match, FC_WEIGHT, 0, &out->weight) != FcResultMatch)
                out->weight = FC_WEIGHT_REGULAR;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    if (charset)
        FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    return ok;
}

class Face final : public gdi::FontFace {
public:
    Face(const LOGFONT& log, std::vector<std::string> families) : families_(std::move(families)) {
        weight_ = log.lfWeight <= 0 ? FW_NORMAL : log.lfWeight;
        italic_ = log.lfItalic != 0;
        antialias_ = log.lfQuality != NONANTIALIASED_QUALITY;
        FaceFile file;
        if (MatchFile(families_, weight_, italic_, 0, &file))
            primary_ = Open(file);
        SetSizes(log.lfHeight);
    }
    ~Face() override {
        for (auto& [file, face] : faces_)
            if (face)
                FT_Done_Face(face);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    int Ascent() const override { return ascent_; }
    int Descent() const override { return descent_; }
    int AverageWidth() override {
        const int x = Get(U'x').advance;
        return x > 0 ? x : (ascent_ + descent_) / 2;
    }
    gdi::GlyphMetrics Metrics(char32_t c) override {
        const Kept& g = Get(c);
        gdi::GlyphMetrics m;
        m.advance = g.advance;
        if (g.bitmap)
            m.ink = RECT{g.bitmap->left, -g.bitmap->top, g.bitmap->left + g.bitmap->width,
                         -g.bitmap->top + g.bitmap->height};
        return m;
    }
    // The drawing code asks for the metrics and then the bitmap of the same glyph, where this
    // algorithm looked the glyph up once: the last glyph is at hand without a second look-up.
    std::shared_ptr<const gdi::Glyph> Render(char32_t c) override { return Get(c).bitmap; }
    gdi::Glyph RenderPart(char32_t c, const RECT&) override {
        const auto& whole = Get(c).bitmap;
        return whole ? *whole : gdi::Glyph{};
    }

private:
    struct Kept {
        int advance = 0;
        std::shared_ptr<const gdi::Glyph> bitmap;
    };

    const Kept& Get(char32_t c) {
        if (last_ && lastChar_ == c)
            return *last_;
        auto it = glyphs_.find(c);
        if (it == glyphs_.end())
            it = glyphs_.emplace(c, Rendered(c)).first;
        lastChar_ = c;
        last_ = &it->second;
        return *last_;
    }

    FT_Face Open(const FaceFile& file) {
        auto it = faces_.find(file);
        if (it != faces_.end())
            return it->second;
        FT_Face face = nullptr;
        if (!Library() || FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0)
            face = nullptr;
        if (face) {
            emboldened_[face] = weight_ >= FW_SEMIBOLD && file.weight < FC_WEIGHT_DEMIBOLD;
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize_));
        }
        faces_[file] = face;
        return face;
    }

    void SetSizes(LONG height) {
        int em = height < 0 ? -height : height == 0 ? 12 : height;
        if (height > 0 && primary_) {
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary_, FT_SFNT_OS2));
            const long cell = os2 ? static_cast<long>(os2->usWinAscent) + os2->usWinDescent
                                  : static_cast<long>(primary_->ascender) - primary_->descender;
            if (cell > 0)
                em = static_cast<int>(
                    std::lround(static_cast<double>(height) * primary_->units_per_EM / cell));
        }
        pixelSize_ = std::clamp(em, 1, 2048);
        ascent_ = pixelSize_ * 4 / 5;
        descent_ = pixelSize_ - ascent_;
        if (!primary_)
            return;
        FT_Set_Pixel_Sizes(primary_, 0, static_cast<FT_UInt>(pixelSize_));
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary_, FT_SFNT_OS2));
        const double scale = static_cast<double>(pixelSize_) / primary_->units_per_EM;
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent_ = static_cast<int>(std::ceil(os2->usWinAscent * scale));
            descent_ = static_cast<int>(std::ceil(os2->usWinDescent * scale));
        } else {
            ascent_ = static_cast<int>(std::ceil(primary_->ascender * scale));
            descent_ = static_cast<int>(std::ceil(-primary_->descender * scale));
        }
    }

    FT_Face FaceFor(char32_t c) {
        if (primary_ && FT_Get_Char_Index(primary_, c) != 0)
            return primary_;
        auto it = fallback_.find(c);
        if (it != fallback_.end())
            return it->second;
        FT_Face face = nullptr;
        FaceFile file;
        if (c > 0x20 && MatchFile(families_, weight_, italic_, c, &file))
            face = Open(file);
        if (face && FT_Get_Char_Index(face, c) == 0)
            face = nullptr;
        return fallback_[c] = face ? face : primary_;
    }

    Kept Rendered(char32_t c) {
        Kept kept;
        FT_Face face = FaceFor(c);
        if (!face)
            return kept;
        const FT_Int32 load = FT_LOAD_DEFAULT | (antialias_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
        if (FT_Load_Char(face, c, load) != 0)
            return kept;
        FT_GlyphSlot slot = face->glyph;
        if (emboldened_[face])
            FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, antialias_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
            return kept;
        const FT_Bitmap& bm = slot->bitmap;
        kept.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        auto g = std::make_shared<gdi::Glyph>();
        g->left = slot->bitmap_left;
        g->top = slot->bitmap_top;
        g->width = static_cast<int>(bm.width);
        g->height = static_cast<int>(bm.rows);
        g->coverage.resize(static_cast<std::size_t>(g->width) * g->height);
        for (int y = 0; y < g->height; ++y) {
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g->width; ++x) {
                const BYTE v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                   ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)
                                   : row[x];
                g->coverage[static_cast<std::size_t>(y) * g->width + x] = v;
            }
        }
        if (g->width > 0 && g->height > 0)
            kept.bitmap = std::move(g);
        return kept;
    }

    std::vector<std::string> families_;
    int weight_ = FW_NORMAL;
    bool italic_ = false;
    bool antialias_ = true;
    int pixelSize_ = 12;
    int ascent_ = 10;
    int descent_ = 2;
    FT_Face primary_ = nullptr;
    std::map<FaceFile, FT_Face> faces_;
    std::map<FT_Face, bool> emboldened_;
    std::unordered_map<char32_t, FT_Face> fallback_;
    std::unordered_map<char32_t, Kept> glyphs_;
    char32_t lastChar_ = 0;
    const Kept* last_ = nullptr;
};

// Faces kept for the life of the program, one per face name, size, weight and style.
std::shared_ptr<gdi::FontFace> Resolve(const LOGFONT& log) {
    using Key = std::tuple<std::string, LONG, LONG, BYTE, bool>;
    static auto* cache = new std::map<Key, std::shared_ptr<gdi::FontFace>>;
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, log.lfFaceName, LF_FACESIZE);
    const Key key{Lower(name), log.lfHeight, log.lfWeight, log.lfItalic,
                  log.lfQuality == NONANTIALIASED_QUALITY};
    if (auto it = cache->find(key); it != cache->end())
        return it->second;
    FcInit();
    auto face = std::make_shared<Face>(log, gdi::SubstituteFamilies(name));
    (*cache)[key] = face;
    return face;
}

} // namespace reference

constexpr int kRows = 5000;

enum class Script { kLatin, kHangul, kMixed };

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Titles and times as a play list of ordinary songs holds them, the same every run. Hangul titles
// draw on the thousand-odd syllables that make up most song titles.
std::vector<std::pair<std::string, std::string>> Rows(Script script) {
    static const char* const kWords[] = {"Love",  "Night", "Song",   "Blue",  "Dream", "Rain",  "Heart",
                                         "Light", "Road",  "Summer", "Remix", "Live",  "Again", "Tonight"};
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const auto latin = [&](std::string& out, int words) {
        for (int w = 0; w < words; ++w) {
            out += w ? " " : "";
            out += kWords[next() % std::size(kWords)];
        }
    };
    const auto hangul = [&](std::string& out, int words) {
        for (int w = 0; w < words; ++w) {
            out += w ? " " : "";
            const int syllables = 2 + static_cast<int>(next() % 3);
            for (int s = 0; s < syllables; ++s)
                AppendUtf8(out, static_cast<char32_t>(0xAC00 + (next() % 1200) * 7 % 11172));
        }
    };
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < kRows; ++i) {
        std::string title;
        switch (script) {
        case Script::kLatin:
            latin(title, 2);
            title += " - ";
            latin(title, 2 + static_cast<int>(next() % 4));
            break;
        case Script::kHangul:
            hangul(title, 1);
            title += " - ";
            hangul(title, 2 + static_cast<int>(next() % 3));
            break;
        case Script::kMixed:
            latin(title, 1 + static_cast<int>(next() % 2));
            title += " - ";
            hangul(title, 1 + static_cast<int>(next() % 2));
            title += " (";
            latin(title, 1);
            title += ")";
            break;
        }
        const int seconds = 120 + static_cast<int>(next() % 300);
        rows.emplace_back(title, std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
                                     std::to_string(seconds % 60));
    }
    return rows;
}

using Resolver = std::shared_ptr<gdi::FontFace> (*)(const LOGFONT&);

// A font as the list window makes one for each cell; the peer's face stands behind it.
HFONT CellFont(Resolver resolve) {
    HFONT font = CreateFont(11, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, "Gulim");
    if (auto object = gdi::LookupAs<gdi::Font>(font)) {
        const std::lock_guard lock(gdi::FontLock());
        object->face = resolve(object->log);
    }
    return font;
}

int Measure(HDC dc, std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// One cell: each character measured alone; a text wider than the cell is cut before an ellipsis.
void DrawCell(HDC dc, Resolver resolve, const std::string& text, RECT cell, UINT format) {
    HFONT font = CellFont(resolve);
    HGDIOBJ old = SelectObject(dc, font);
    const int room = cell.right - cell.left;
    std::vector<std::pair<std::string_view, int>> widths;
    int total = 0;
    for (std::string_view c : plat::SplitTextCharacters(text)) {
        widths.emplace_back(c, Measure(dc, c));
        total += widths.back().second;
    }
    std::string shown = text;
    if (total > room) {
        const int allowance = room - Measure(dc, "...");
        shown.clear();
        int sum = 0;
        for (const auto& [c, width] : widths) {
            sum += width;
            if (sum > allowance)
                break;
            shown.append(c);
        }
        shown += "...";
    }
    DrawText(dc, shown.data(), static_cast<int>(shown.size()), &cell, format);
    SelectObject(dc, old);
    DeleteObject(font);
}

// A list row's band: the numbered title on the left, the time on the right.
struct Band {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    static constexpr int kWidth = 360, kHeight = 14;

    Band() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 255, 0));
    }
    ~Band() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
};

void DrawList(Band& band, Resolver resolve, const std::vector<std::pair<std::string, std::string>>& rows) {
    const int split = Band::kWidth * 4 / 5;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string numbered = std::to_string(r + 1) + "." + rows[r].first;
        DrawCell(band.dc, resolve, numbered, RECT{2, 0, split, Band::kHeight - 1},
                 DT_VCENTER | DT_SINGLELINE);
        DrawCell(band.dc, resolve, rows[r].second, RECT{split + 1, 0, Band::kWidth - 3, Band::kHeight - 1},
                 DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
}

// The faces text drawing resolves now: the font keeps no face, so the drawing call resolves it.
std::shared_ptr<gdi::FontFace> Current(const LOGFONT&) {
    return nullptr;
}

void PlayList(benchmark::State& state, Script script, Resolver resolve) {
    const auto rows = Rows(script);
    Band band;
    DrawList(band, resolve, rows); // fonts found, glyphs met once: every pass after draws a known list
    for (auto _ : state) {
        DrawList(band, resolve, rows);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void Before(benchmark::State& state, Script script) {
    PlayList(state, script, &reference::Resolve);
}
void Now(benchmark::State& state, Script script) {
    PlayList(state, script, &Current);
}

} // namespace

// Each script's two peers side by side; compare the times of a pair (now / before).
BENCHMARK_CAPTURE(Before, Latin, Script::kLatin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Now, Latin, Script::kLatin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Before, Hangul, Script::kHangul)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Now, Hangul, Script::kHangul)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Before, Mixed, Script::kMixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Now, Mixed, Script::kMixed)->Unit(benchmark::kMillisecond);
