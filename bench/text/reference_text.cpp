// The reference peer: faces that render every glyph they measure, and the drawing calls that used
// them. Kept as they were, apart from the names.
#include "bench/text/reference_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/gdi/internal/objects.h"
#include "platform/gdi/internal/pixels.h"
#include "platform/gdi/text_chars.h"

namespace reference_text {

namespace {

// A null name becomes an empty string. The cast to unsigned char matters because tolower is
// undefined for negative values other than EOF, which bytes above 0x7F would be where char is
// signed.
std::string Lower(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// One font within a file, since a collection holds several at different indexes. The weight is
// left out of the ordering: it describes the file that was found and does not tell two files
// apart.
struct FaceFile {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    bool operator<(const FaceFile& o) const { return std::tie(path, index) < std::tie(o.path, o.index); }
};

// The library is started on first use and kept. If that start fails, the null is kept too, and
// Open then yields no face at all.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
        return lib;
    }();
    return library;
}

// Asks fontconfig for the closest font to the families, in order of preference. A nonzero `needed`
// also requires that the font has that character. `out` is written on success, and its path is
// copied because the string belongs to the match, which is destroyed here.
bool MatchFile(const std::vector<std::string>& families, int weight, bool italic, char32_t needed,
               FaceFile* out) {
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Logical fonts count weight from 1 to 1000 and fontconfig has its own scale, so 400 becomes
    // 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcCharSet* charset = nullptr;
    if (needed) {
        charset = FcCharSetCreate();
        FcCharSetAddChar(charset, static_cast<FcChar32>(needed));
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    }
    // Fontconfig expects both substitutions before a match: first the user's configured rules,
    // then defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool ok = false;
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* covered = nullptr;
        // FcFontMatch returns its nearest font even when that font lacks the requested character,
        // so coverage has to be checked on the result.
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
    // The pattern holds its own reference to the set, so this releases just the one made here.
    if (charset)
        FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    return ok;
}

// One logical font at one pixel size: a primary font file, fallback files opened as characters
// need them, and the glyphs rendered so far. It has no lock of its own. Even a measurement can
// open files and change the glyph maps, so callers hold gdi::FontLock() around its use.
class Face final : public gdi::FontFace {
public:
    Face(const LOGFONT& log, std::vector<std::string> families) : families_(std::move(families)) {
        weight_ = log.lfWeight <= 0 ? FW_NORMAL : log.lfWeight;
        italic_ = log.lfItalic != 0;
        antialias_ = log.lfQuality != NONANTIALIASED_QUALITY;
        FaceFile file;
        if (MatchFile(families_, weight_, italic_, 0, &file))
            primary_ = Open(file);
        // Must follow the opening of the primary face, whose tables turn a cell height into an em
        // size. Fallback faces are opened later and take the pixel size settled here.
        SetSizes(log.lfHeight);
    }
    // `faces_` owns each FreeType face once, while `primary_` and `fallback_` merely point into
    // it. Files that failed to open are kept as null and skipped.
    ~Face() override {
        for (auto& [file, face] : faces_)
            if (face)
                FT_Done_Face(face);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    int Ascent() const override { return ascent_; }
    int Descent() const override { return descent_; }
    // Takes the advance of "x", or half the line height when that glyph could not be rendered.
    int AverageWidth() override {
        const int x = Get(U'x').advance;
        return x > 0 ? x : (ascent_ + descent_) / 2;
    }
    gdi::GlyphMetrics Metrics(char32_t c) override {
        const Kept& g = Get(c);
        gdi::GlyphMetrics m;
        m.advance = g.advance;
        // FreeType measures `top` upwards from the baseline, while the ink rectangle runs
        // downwards, hence the sign change: top 8 and height 10 give -8 to 2.
        if (g.bitmap)
            m.ink = RECT{g.bitmap->left, -g.bitmap->top, g.bitmap->left + g.bitmap->width,
                         -g.bitmap->top + g.bitmap->height};
        return m;
    }
    // The drawing code asks for the metrics and then the bitmap of the same glyph, where this
    // algorithm looked the glyph up once: the last glyph is at hand without a second look-up.
    std::shared_ptr<const gdi::Glyph> Render(char32_t c) override { return Get(c).bitmap; }
    // Returns a copy of the whole glyph whatever part is asked for, because the glyph is already
    // rendered in full.
    gdi::Glyph RenderPart(char32_t c, const RECT&) override {
        const auto& whole = Get(c).bitmap;
        return whole ? *whole : gdi::Glyph{};
    }

    struct Kept {
        int advance = 0;
        std::shared_ptr<const gdi::Glyph> bitmap; // null when the glyph has no pixels
    };

    // Renders a character on first request and afterwards answers from the map. Failed glyphs are
    // kept as well, with advance 0, so they are not tried again. The returned reference stays
    // valid while others are added, because unordered_map does not move its elements when it grows
    // and nothing here erases them; `last_` relies on the same rule.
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

private:
    // Opens a file once for this Face and remembers the outcome, including a failure as null.
    FT_Face Open(const FaceFile& file) {
        auto it = faces_.find(file);
        if (it != faces_.end())
            return it->second;
        FT_Face face = nullptr;
        if (!Library() || FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0)
            face = nullptr;
        if (face) {
            // Bold is synthesised when semibold or heavier is wanted but the file found is
            // lighter. A request for 700 answered by a regular file is thickened; one answered by
            // a bold file is left alone.
            emboldened_[face] = weight_ >= FW_SEMIBOLD && file.weight < FC_WEIGHT_DEMIBOLD;
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize_));
        }
        faces_[file] = face;
        return face;
    }

    // Settles the em size in pixels, then the ascent and descent. A negative height is the em size
    // itself, zero means 12, and a positive height is that of the whole cell, which the font's own
    // proportions convert to an em size.
    void SetSizes(LONG height) {
        int em = height < 0 ? -height : height == 0 ? 12 : height;
        if (height > 0 && primary_) {
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary_, FT_SFNT_OS2));
            const long cell = os2 ? static_cast<long>(os2->usWinAscent) + os2->usWinDescent
                                  : static_cast<long>(primary_->ascender) - primary_->descender;
            // With 1000 units per em and a cell of 880 + 220 units, a height of 11 gives 11 * 1000
            // / 1100 = 10 pixels per em.
            if (cell > 0)
                em = static_cast<int>(
                    std::lround(static_cast<double>(height) * primary_->units_per_EM / cell));
        }
        pixelSize_ = std::clamp(em, 1, 2048);
        // An estimate for when no font was found: an em of 12 gives 9 above the baseline and 3
        // below.
        ascent_ = pixelSize_ * 4 / 5;
        descent_ = pixelSize_ - ascent_;
        if (!primary_)
            return;
        // Open sized this face before the em was known, with the initial value of `pixelSize_`, so
        // it has to be set again.
        FT_Set_Pixel_Sizes(primary_, 0, static_cast<FT_UInt>(pixelSize_));
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary_, FT_SFNT_OS2));
        const double scale = static_cast<double>(pixelSize_) / primary_->units_per_EM;
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            // Each part is rounded up separately, so the line can be taller than the height asked
            // for: 8.8 and 2.2 become 9 and 3, a line of 12 for a request of 11.
            ascent_ = static_cast<int>(std::ceil(os2->usWinAscent * scale));
            descent_ = static_cast<int>(std::ceil(os2->usWinDescent * scale));
        } else {
            ascent_ = static_cast<int>(std::ceil(primary_->ascender * scale));
            descent_ = static_cast<int>(std::ceil(-primary_->descender * scale));
        }
    }

    // Picks the face for a character: the primary if it has the glyph, else a fallback found
    // through fontconfig. The choice is kept per character, because a font match is costly.
    FT_Face FaceFor(char32_t c) {
        if (primary_ && FT_Get_Char_Index(primary_, c) != 0)
            return primary_;
        auto it = fallback_.find(c);
        if (it != fallback_.end())
            return it->second;
        FT_Face face = nullptr;
        FaceFile file;
        // Spaces and control characters are not worth a font search and fall through to the
        // primary.
        if (c > 0x20 && MatchFile(families_, weight_, italic_, c, &file))
            face = Open(file);
        if (face && FT_Get_Char_Index(face, c) == 0)
            face = nullptr;
        // When no fallback has the character, the primary is used and draws its missing-glyph
        // shape. The result is null if there is no primary either.
        return fallback_[c] = face ? face : primary_;
    }

    // Loads, thickens if needed, and rasterises one glyph, then copies it out, because the face's
    // glyph slot is overwritten by the next load. A failure at any step returns advance 0 and no
    // bitmap.
    Kept Rendered(char32_t c) {
        Kept kept;
        FT_Face face = FaceFor(c);
        if (!face)
            return kept;
        const FT_Int32 load = FT_LOAD_DEFAULT | (antialias_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
        if (FT_Load_Char(face, c, load) != 0)
            return kept;
        FT_GlyphSlot slot = face->glyph;
        // Must come before the rendering, as it thickens the outline, and before the advance is
        // read, as it widens that too.
        if (emboldened_[face])
            FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, antialias_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
            return kept;
        const FT_Bitmap& bm = slot->bitmap;
        // Advances are in 1/64 pixel and are rounded to the nearest whole one: 419 is about 6.5
        // pixels, and (419 + 32) >> 6 = 7.
        kept.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        auto g = std::make_shared<gdi::Glyph>();
        g->left = slot->bitmap_left;
        g->top = slot->bitmap_top;
        g->width = static_cast<int>(bm.width);
        g->height = static_cast<int>(bm.rows);
        g->coverage.resize(static_cast<std::size_t>(g->width) * g->height);
        for (int y = 0; y < g->height; ++y) {
            // Source rows are `pitch` bytes apart, which may include padding; the copy is packed
            // at exactly `width` bytes a row.
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g->width; ++x) {
                // Monochrome rows hold eight pixels a byte, leftmost in the highest bit: pixel 10
                // is bit 5 of byte 1. Both formats end up as coverage from 0 to 255, so drawing
                // needs one path.
                const BYTE v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                   ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)
                                   : row[x];
                g->coverage[static_cast<std::size_t>(y) * g->width + x] = v;
            }
        }
        // A space has an advance but no pixels, so its bitmap stays null.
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

} // namespace

// Faces kept for the life of the program, one per face name, size, weight and style.
std::shared_ptr<gdi::FontFace> Resolve(const LOGFONT& log) {
    using Key = std::tuple<std::string, LONG, LONG, BYTE, bool>;
    // Allocated and not deleted, so the faces are not destroyed while the program's other statics
    // are being torn down. The map has no lock; the drawing calls below reach it with
    // gdi::FontLock() held.
    static auto* cache = new std::map<Key, std::shared_ptr<gdi::FontFace>>;
    // The extra zero byte ends the name even when it fills the whole field.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, log.lfFaceName, LF_FACESIZE);
    // The name is lowered so that "Gulim" and "gulim" share a face. The weight is compared as
    // given, so 0 and 400 get separate faces although both draw as normal.
    const Key key{Lower(name), log.lfHeight, log.lfWeight, log.lfItalic,
                  log.lfQuality == NONANTIALIASED_QUALITY};
    if (auto it = cache->find(key); it != cache->end())
        return it->second;
    FcInit();
    auto face = std::make_shared<Face>(log, gdi::SubstituteFamilies(name));
    (*cache)[key] = face;
    return face;
}

namespace {

// A negative length means the text ends at its zero byte; null gives an empty view.
std::string_view Bytes(const char* text, int length) {
    if (!text)
        return {};
    return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
}

// Resolves the font's face on first use and stores it in the font. The cast is unchecked and
// depends on any face already there having come from Resolve.
Face& FaceOf(gdi::Dc& dc) {
    gdi::Font& font = *dc.state.font;
    if (!font.face)
        font.face = Resolve(font.log);
    return static_cast<Face&>(*font.face);
}

// Adds up whole-pixel advances without kerning, just as DrawLine moves its pen, so measured and
// drawn widths agree.
int Width(Face& face, std::u32string_view text) {
    int width = 0;
    for (char32_t c : text)
        width += face.Get(c).advance;
    return width;
}

// Mixes each of the three colour channels by coverage `a` out of 255, leaving the top byte 0. For
// 0 towards 255 at 128: (255 * 128 + 127) / 255 = 128.
std::uint32_t Blend(std::uint32_t dest, std::uint32_t colour, unsigned a) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((dest >> shift) & 0xFF),
                  c = static_cast<int>((colour >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(d + ((c - d) * static_cast<int>(a) + 127) / 255) << shift;
    }
    return out;
}

// Draws one line with its top left corner at (x, y) in the context's coordinates. `limit` is
// already in the bitmap's coordinates; null leaves just the context's clipping.
void DrawLine(gdi::Dc& dc, Face& face, std::u32string_view text, int x, int y, const RECT* limit) {
    gdi::Bitmap& b = *dc.state.bitmap;
    const int ox = x + dc.Dx(), oy = y + dc.Dy();
    auto clipped = [&](RECT r, auto&& f) {
        if (limit && !IntersectRect(&r, &r, limit))
            return;
        dc.ForEachClip(r, f);
    };
    // The background is filled for the whole line before any glyph, since filling cell by cell
    // would erase ink that reaches into a neighbouring cell.
    if (dc.state.bkMode == OPAQUE) {
        const RECT cell{ox, oy, ox + Width(face, text), oy + face.Ascent() + face.Descent()};
        clipped(cell, [&](const RECT& piece) {
            gdi::FillPixels(b, piece, gdi::ColourToPixel(dc.state.bkColour), R2_COPYPEN);
        });
    }
    const std::uint32_t colour = gdi::ColourToPixel(dc.state.textColour);
    const int baseline = oy + face.Ascent();
    int pen = ox;
    static const gdi::Glyph kEmpty;
    for (char32_t c : text) {
        const Face::Kept& kept = face.Get(c);
        const gdi::Glyph& g = kept.bitmap ? *kept.bitmap : kEmpty;
        // `left` can be negative, which puts ink before the pen. The coverage is indexed relative
        // to this corner, so a clipped piece still reads the right part of the glyph.
        const int gx = pen + g.left, gy = baseline - g.top;
        clipped(RECT{gx, gy, gx + g.width, gy + g.height}, [&](const RECT& piece) {
            for (int py = piece.top; py < piece.bottom; ++py) {
                BYTE* row = b.Row(py);
                const BYTE* cov = g.coverage.data() + static_cast<std::size_t>(py - gy) * g.width;
                for (int px = piece.left; px < piece.right; ++px) {
                    const unsigned a = cov[px - gx];
                    if (a == 0)
                        continue;
                    // Full coverage writes the colour directly, which spares reading the pixel
                    // underneath.
                    const std::uint32_t d = a == 255 ? colour : Blend(gdi::ReadPixel(b, row, px), colour, a);
                    gdi::WritePixel(b, row, px, d);
                }
            }
        });
        pen += kept.advance;
    }
}

std::u32string SingleLine(const std::u32string& text) {
    std::u32string line;
    for (char32_t c : text)
        if (c != U'\r' && c != U'\n')
            line.push_back(c);
    return line;
}

} // namespace

// Null text is accepted with length 0 and measures 0 wide; the height is the full line height even
// then.
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size) {
    auto dc = gdi::LookupAs<gdi::Dc>(hdc);
    if (!dc || !size || (!text && length != 0))
        return FALSE;
    // Held until the return, because measuring may resolve a face, render glyphs and change the
    // caches.
    std::lock_guard guard(gdi::FontLock());
    Face& face = FaceOf(*dc);
    size->cx = Width(face, plat::DecodeText(Bytes(text, length)));
    size->cy = face.Ascent() + face.Descent();
    return TRUE;
}

// Draws the text as one line, dropping line breaks, and returns the line height. It returns 0
// without drawing when DT_SINGLELINE is not set.
int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format) {
    auto dc = gdi::LookupAs<gdi::Dc>(hdc);
    if (!dc || !rect || (!text && length != 0) || !(format & DT_SINGLELINE))
        return 0;
    std::lock_guard guard(gdi::FontLock());
    Face& face = FaceOf(*dc);
    const int lineHeight = face.Ascent() + face.Descent();
    const std::vector<std::u32string> lines{SingleLine(plat::DecodeText(Bytes(text, length)))};
    const int total = lineHeight * static_cast<int>(lines.size());
    int y = rect->top;
    // Centring wins if DT_BOTTOM is set too. A rectangle 16 high with a line of 12 starts the text
    // 2 pixels down.
    if (format & DT_VCENTER)
        y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
        y = rect->bottom - lineHeight;
    // DrawLine adds the context's offset to the position but not to the limit, so the limit is
    // shifted here.
    RECT limit = *rect;
    OffsetRect(&limit, dc->Dx(), dc->Dy());
    for (const std::u32string& line : lines) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - Width(face, line)) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - Width(face, line);
        DrawLine(*dc, face, line, x, y, format & DT_NOCLIP ? nullptr : &limit);
        y += lineHeight;
    }
    return total;
}

} // namespace reference_text
