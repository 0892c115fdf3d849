// Logical fonts over FreeType, with their glyphs cached by bytes.
#include "platform/gdi/internal/font_face.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/gdi/font_cache.h"
#include "platform/gdi/internal/byte_lru.h"
#include "platform/gdi/internal/face_glyphs.h"
#include "platform/gdi/internal/font_files.h"
#include "platform/gdi/internal/font_match.h"
#include "platform/gdi/internal/font_memory.h"

namespace gdi {

namespace {

// Glyph advances and ink boxes: some twenty thousand glyphs.
constexpr std::size_t kMetricsBytes = 2u << 20;
// Whole glyph bitmaps: tens of thousands at the sizes dialogs use, some sixty of the largest kept whole.
constexpr std::size_t kBitmapBytes = 16u << 20;
// Resolved logical fonts, the best files of their families, and the families' orders of files.
constexpr std::size_t kFaceBytes = 256u << 10;
constexpr std::size_t kFamilyBytes = 256u << 10;
constexpr std::size_t kOrderBytes = 1u << 20;
// Bitmaps the faces' own glyph entries hold on to, and the largest one an entry holds: a glyph of the
// sizes lists and dialogs use takes a few hundred bytes.
constexpr std::size_t kFaceBitmapBytes = 2u << 20;
constexpr std::size_t kFaceBitmapMostBytes = 2u << 10;
// Ink boxes are measured on the outline; the bitmaps FreeType renders from it may reach a pixel past.
constexpr int kInkMargin = 2;

std::string Lower(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A glyph as FreeType loads it: the file, the pixel size, the synthetic bold, the hinting target, and
// the synthetic slant of an italic asked of a file that has none (as browsers draw one).
struct GlyphKey {
    FontFileId file = kNoFontFile;
    int pixelSize = 0;
    bool embolden = false;
    bool mono = false;
    char32_t c = 0;
    bool oblique = false;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        std::size_t h = std::hash<std::uint64_t>()((std::uint64_t{k.file} << 32) | k.c);
        const std::size_t rest = static_cast<std::size_t>(k.pixelSize) * 8 + (k.oblique ? 4 : 0) +
                                 (k.embolden ? 2 : 0) + (k.mono ? 1 : 0);
        return h ^ (rest + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
};

// What faces are shared by: the name (lower case), the size, weight and style, the quality.
struct FaceKey {
    std::string name;
    LONG height = 0;
    LONG weight = 0;
    bool italic = false;
    bool mono = false;
    bool operator==(const FaceKey&) const = default;
};

struct FaceKeyHash {
    std::size_t operator()(const FaceKey& k) const {
        const std::uint64_t numbers = (std::uint64_t{static_cast<std::uint32_t>(k.height)} << 32) ^
                                      static_cast<std::uint32_t>(k.weight) ^ (k.italic ? 1ull << 62 : 0) ^
                                      (k.mono ? 1ull << 63 : 0);
        return std::hash<std::string>()(k.name) ^ (numbers * 0x9e3779b97f4a7c15ull);
    }
};

// The families a logical font's name stands for, and their best file.
struct Family {
    std::string key;
    FamilyRequest request;
    MatchedFile best;

    std::size_t Bytes() const {
        std::size_t bytes = sizeof(*this) + key.capacity();
        for (const std::string& name : request.families) {
            bytes += name.capacity();
        }
        return bytes;
    }
};

// What a face's glyph entry knows: the file that draws the character, its metrics, and its bitmap
// once drawn (when small enough to be held).
struct FaceGlyph {
    GlyphMetrics metrics;
    FontFileId file = kNoFontFile;
    bool embolden = false;
    std::shared_ptr<const Glyph> bitmap;
    bool oblique = false;
};

struct Caches {
    FaceGlyphs<FaceGlyph> known{kFaceBitmapBytes};
    ByteLru<GlyphKey, GlyphMetrics, GlyphKeyHash> metrics{kMetricsBytes};
    ByteLru<GlyphKey, std::shared_ptr<const Glyph>, GlyphKeyHash> bitmaps{kBitmapBytes};
    ByteLru<FaceKey, std::shared_ptr<FontFace>, FaceKeyHash> faces{kFaceBytes};
    ByteLru<std::string, std::shared_ptr<const Family>> families{kFamilyBytes};
    ByteLru<std::string, std::shared_ptr<const FamilyOrder>> orders{kOrderBytes};

    std::size_t Bytes() const {
        return known.Bytes() + metrics.Bytes() + bitmaps.Bytes() + faces.Bytes() + families.Bytes() +
               orders.Bytes();
    }
    std::size_t Limit() const {
        return known.Limit() + metrics.Limit() + bitmaps.Limit() + faces.Limit() + families.Limit() +
               orders.Limit();
    }
    void Clear() {
        known.Clear();
        metrics.Clear();
        bitmaps.Clear();
        faces.Clear();
        families.Clear();
        orders.Clear();
        Note();
    }
    void Note() {
        FontMemory& memory = TheFontMemory();
        memory.caches = Bytes();
        memory.NotePeak();
    }
};

Caches& TheCaches() {
    static Caches* caches = new Caches; // faces may be released by static destructors after main
    return *caches;
}

struct GlyphDeleter {
    void operator()(FT_Glyph glyph) const { FT_Done_Glyph(glyph); }
};
using GlyphImage = std::unique_ptr<FT_GlyphRec_, GlyphDeleter>;

// The bitmap of a rendered glyph as 0..255 coverage.
void CopyCoverage(const FT_Bitmap& bm, Glyph& g) {
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            const BYTE v =
                bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x];
            g.coverage[static_cast<std::size_t>(y) * g.width + x] = v;
        }
    }
}

// 26.6 fixed point to whole pixels, outwards.
int Floor64(FT_Pos v) {
    return static_cast<int>(v >> 6);
}
int Ceil64(FT_Pos v) {
    return static_cast<int>((v + 63) >> 6);
}

// Renders the part of an outline glyph inside `part` (from the pen position, y growing downwards)
// into `out`, sized to the part. The outline is placed as a whole render places it, its box's
// bottom-left corner on whole pixels at the origin, and the rasterizer is clipped to the part: the
// same coordinates give the same coverage, pixel for pixel, where placing the part at the origin
// would move the outline's implied points by rounding.
void RenderClipped(FT_GlyphSlot slot, const RECT& part, Glyph& out) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const int x0 = Floor64(box.xMin), y0 = Floor64(box.yMin);
    FT_Outline_Translate(&slot->outline, -FT_Pos{x0} * 64, -FT_Pos{y0} * 64);
    struct Target {
        Glyph* glyph;
        int left;   // the part's first column, in the rasterizer's pixels
        int topRow; // the rasterizer's row of the part's first row
    } target{&out, part.left - x0, -part.top - y0 - 1};
    FT_Raster_Params params{};
    params.source = &slot->outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.clip_box = FT_BBox{part.left - x0, -part.bottom - y0, part.right - x0, -part.top - y0};
    params.user = &target;
    params.gray_spans = [](int y, int count, const FT_Span* spans, void* user) {
        const Target& t = *static_cast<const Target*>(user);
        const int row = t.topRow - y;
        if (row < 0 || row >= t.glyph->height) {
            return;
        }
        BYTE* line = t.glyph->coverage.data() + static_cast<std::size_t>(row) * t.glyph->width;
        for (int i = 0; i < count; ++i) {
            const int from = std::max(0, spans[i].x - t.left);
            const int to = std::min(t.glyph->width, spans[i].x + spans[i].len - t.left);
            for (int x = from; x < to; ++x) {
                line[x] = spans[i].coverage;
            }
        }
    };
    if (FT_Outline_Render(slot->library, &slot->outline, &params) != 0) {
        std::fill(out.coverage.begin(), out.coverage.end(), BYTE{0});
    }
}

std::shared_ptr<const Family> FamilyOf(const std::string& lowerName, const char* faceName, int weight,
                                       bool italic) {
    Caches& caches = TheCaches();
    const std::string key = lowerName + '\x1f' + std::to_string(weight) + '\x1f' + (italic ? '1' : '0');
    if (const auto* known = caches.families.Find(key)) {
        return *known;
    }
    auto family = std::make_shared<Family>();
    family->key = key;
    family->request = FamilyRequest{SubstituteFamilies(faceName), weight, italic};
    family->best = BestFile(family->request);
    caches.families.Put(key, family, family->Bytes());
    caches.Note();
    return family;
}

// Made when a character first needs it; a family whose order was let go makes it again.
std::shared_ptr<const FamilyOrder> OrderOf(const Family& family) {
    Caches& caches = TheCaches();
    if (const auto* known = caches.orders.Find(family.key)) {
        return *known;
    }
    auto order = std::make_shared<const FamilyOrder>(family.request);
    caches.orders.Put(family.key, order, order->Bytes());
    caches.Note();
    return order;
}

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(const LOGFONT& log, std::shared_ptr<const Family> family)
        : family_(std::move(family)), serial_(++lastSerial_) {
        weight_ = log.lfWeight <= 0 ? FW_NORMAL : log.lfWeight;
        italic_ = log.lfItalic != 0;
        mono_ = log.lfQuality == NONANTIALIASED_QUALITY;
        SetSizes(log.lfHeight);
    }

    int Ascent() const override { return ascent_; }
    int Descent() const override { return descent_; }

    int AverageWidth() override {
        const int x = Metrics(U'x').advance;
        return x > 0 ? x : (ascent_ + descent_) / 2;
    }

    GlyphMetrics Metrics(char32_t c) override { return Known(c).value.metrics; }

    std::shared_ptr<const Glyph> Render(char32_t c) override {
        auto& entry = Known(c);
        if (entry.value.bitmap) {
            return entry.value.bitmap;
        }
        const GlyphKey key = KeyOf(entry, c);
        std::shared_ptr<const Glyph> g = RenderWhole(key);
        Caches& caches = TheCaches();
        const std::size_t bytes = g ? sizeof(Glyph) + g->coverage.capacity() : 0;
        if (g && bytes <= kFaceBitmapMostBytes && caches.known.Hold(entry, bytes)) {
            entry.value.bitmap = g;
            // The ink is now known to the pixel: a glyph without any (a space) is not drawn at all.
            entry.value.metrics.ink = RECT{g->left, -g->top, g->left + g->width, -g->top + g->height};
            caches.Note();
        }
        return g;
    }

    Glyph RenderPart(char32_t c, const RECT& part) override {
        Glyph g;
        g.left = part.left;
        g.top = -part.top;
        const int width = part.right - part.left, height = part.bottom - part.top;
        if (width <= 0 || height <= 0) {
            return g;
        }
        FT_GlyphSlot slot = Load(KeyOf(Known(c), c));
        if (slot && slot->format == FT_GLYPH_FORMAT_OUTLINE && !mono_) {
            g.width = width;
            g.height = height;
            g.coverage.assign(static_cast<std::size_t>(width) * height, 0);
            RenderClipped(slot, part, g);
            ++TheFontMemory().rendered;
            return g;
        }
        // Monochrome fonts and bitmap strikes are only ever small: cut the part from the whole.
        const std::shared_ptr<const Glyph> whole = slot ? Render(c) : nullptr;
        if (!whole) {
            return g;
        }
        g.width = width;
        g.height = height;
        g.coverage.assign(static_cast<std::size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y) {
            const int wy = y + part.top + whole->top; // row in the whole glyph
            for (int x = 0; x < width; ++x) {
                const int wx = x + part.left - whole->left;
                if (wy >= 0 && wy < whole->height && wx >= 0 && wx < whole->width) {
                    g.coverage[static_cast<std::size_t>(y) * width + x] =
                        whole->coverage[static_cast<std::size_t>(wy) * whole->width + wx];
                }
            }
        }
        return g;
    }

private:
    using Entry = FaceGlyphs<FaceGlyph>::Entry;

    // The face's entry for a character, made when it has none.
    Entry& Known(char32_t c) {
        // Drawing asks for a glyph's metrics and then its bitmap: the entry of the last is at hand
        // while no other glyph took its place.
        if (last_ && last_->c == c && last_->face == serial_) {
            return *last_;
        }
        return Look(c);
    }

    Entry& Look(char32_t c) {
        Caches& caches = TheCaches();
        if (Entry* known = caches.known.Find(serial_, c)) {
            last_ = known;
            return *known;
        }
        const GlyphKey key = KeyFor(c);
        Entry& entry = caches.known.Put(
            serial_, c, FaceGlyph{MetricsOf(key), key.file, key.embolden, nullptr, key.oblique});
        caches.Note();
        last_ = &entry;
        return entry;
    }

    GlyphKey KeyOf(const Entry& entry, char32_t c) const {
        return GlyphKey{entry.value.file, pixelSize_, entry.value.embolden, mono_, c, entry.value.oblique};
    }

    // Measured from the outline, or known from a face that loads the same glyph.
    GlyphMetrics MetricsOf(const GlyphKey& key) const {
        Caches& caches = TheCaches();
        if (const GlyphMetrics* known = caches.metrics.Find(key)) {
            return *known;
        }
        GlyphMetrics m;
        if (FT_GlyphSlot slot = Load(key)) {
            m.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            m.ink = InkOf(slot);
        }
        caches.metrics.Put(key, m, 0);
        return m;
    }

    static std::shared_ptr<const Glyph> RenderWhole(const GlyphKey& key) {
        Caches& caches = TheCaches();
        if (const auto* known = caches.bitmaps.Find(key)) {
            return *known;
        }
        FT_GlyphSlot slot = Load(key);
        FT_Glyph raw = nullptr;
        if (!slot || FT_Get_Glyph(slot, &raw) != 0) {
            return nullptr;
        }
        // The bitmap is made apart from the slot and freed with it: a slot keeps the last bitmap
        // rendered into it for as long as its file stays open.
        const FT_Error error =
            FT_Glyph_To_Bitmap(&raw, key.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL, nullptr, 1);
        const GlyphImage image(raw);
        if (error != 0) {
            return nullptr;
        }
        const auto* bitmap = reinterpret_cast<const FT_BitmapGlyphRec*>(image.get());
        auto g = std::make_shared<Glyph>();
        g->left = bitmap->left;
        g->top = bitmap->top;
        CopyCoverage(bitmap->bitmap, *g);
        ++TheFontMemory().rendered;
        caches.bitmaps.Put(key, g, sizeof(Glyph) + g->coverage.capacity());
        caches.Note();
        return g;
    }

    // Negative heights ask for the character (em) height, positive ones for the cell height.
    void SetSizes(LONG height) {
        FT_Face primary = family_->best.file != kNoFontFile ? FontFileFace(family_->best.file) : nullptr;
        int em = height < 0 ? -height : height == 0 ? 12 : height;
        if (height > 0 && primary) {
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary, FT_SFNT_OS2));
            const long cell = os2 ? static_cast<long>(os2->usWinAscent) + os2->usWinDescent
                                  : static_cast<long>(primary->ascender) - primary->descender;
            if (cell > 0) {
                em =
                    static_cast<int>(std::lround(static_cast<double>(height) * primary->units_per_EM / cell));
            }
        }
        pixelSize_ = std::clamp(em, 1, 2048);
        ascent_ = pixelSize_ * 4 / 5;
        descent_ = pixelSize_ - ascent_;
        if (!primary) {
            return;
        }
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary, FT_SFNT_OS2));
        const double scale = static_cast<double>(pixelSize_) / primary->units_per_EM;
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent_ = static_cast<int>(std::ceil(os2->usWinAscent * scale));
            descent_ = static_cast<int>(std::ceil(os2->usWinDescent * scale));
        } else {
            ascent_ = static_cast<int>(std::ceil(primary->ascender * scale));
            descent_ = static_cast<int>(std::ceil(-primary->descender * scale));
        }
    }

    // The glyph that draws a character: the matched file's, else that of the first file of the
    // families that has it.
    GlyphKey KeyFor(char32_t c) {
        const MatchedFile& best = family_->best;
        MatchedFile pick = best;
        const auto has = [c](const MatchedFile& m) {
            FT_Face face = m.file != kNoFontFile ? FontFileFace(m.file) : nullptr;
            return face && FT_Get_Char_Index(face, c) != 0;
        };
        if (!has(best) && c > 0x20) {
            const MatchedFile other = OrderOf(*family_)->Covering(c);
            if (other.file != best.file && has(other)) {
                pick = other;
            }
        }
        return GlyphKey{pick.file, pixelSize_, weight_ >= FW_SEMIBOLD && pick.weight < FC_WEIGHT_DEMIBOLD,
                        mono_,     c,          italic_ && pick.slant == FC_SLANT_ROMAN};
    }

    // Loads the glyph (its outline, or a bitmap strike's bitmap) into its face's slot.
    static FT_GlyphSlot Load(const GlyphKey& key) {
        FT_Face face = key.file != kNoFontFile ? SizedFontFace(key.file, key.pixelSize) : nullptr;
        // The face's own hints, not the light auto-hinter: the auto-hinter snaps each glyph to its
        // own nearest row, so a period drawn lower than the letters' foot (as the Korean faces the
        // dialogs use draw it) lands a whole row under the baseline the letters sit on and reads as
        // a comma. The faces' hints keep punctuation on the letters' baseline; advances are the same.
        const FT_Int32 load = FT_LOAD_DEFAULT | (key.mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
        if (!face || FT_Load_Char(face, key.c, load) != 0) {
            return nullptr;
        }
        if (key.embolden) {
            FT_GlyphSlot_Embolden(face->glyph);
        }
        if (key.oblique) {
            FT_GlyphSlot_Oblique(face->glyph);
        }
        return face->glyph;
    }

    RECT InkOf(FT_GlyphSlot slot) const {
        RECT ink{};
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            ink = RECT{Floor64(box.xMin), -Ceil64(box.yMax), Ceil64(box.xMax), -Floor64(box.yMin)};
        } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
            ink = RECT{slot->bitmap_left, -slot->bitmap_top,
                       slot->bitmap_left + static_cast<int>(slot->bitmap.width),
                       -slot->bitmap_top + static_cast<int>(slot->bitmap.rows)};
        } else {
            // Other glyph images are not measured: take the whole cell and an em on each side.
            ink = RECT{-pixelSize_, -ascent_, 2 * pixelSize_, descent_};
        }
        return RECT{ink.left - kInkMargin, ink.top - kInkMargin, ink.right + kInkMargin,
                    ink.bottom + kInkMargin};
    }

    static inline std::uint64_t lastSerial_ = 0; // under FontLock()

    std::shared_ptr<const Family> family_;
    const std::uint64_t serial_;
    Entry* last_ = nullptr; // in the table, which never moves its entries
    int weight_ = FW_NORMAL;
    bool mono_ = false;
    bool italic_ = false;
    int pixelSize_ = 12;
    int ascent_ = 10;
    int descent_ = 2;
};

} // namespace

FontMemory& TheFontMemory() {
    static FontMemory* memory = new FontMemory; // FreeType may free memory after static destructors ran
    return *memory;
}

std::mutex& FontLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::vector<std::string> SubstituteFamilies(const char* faceName) {
    // The faces the skins and dialogs name come from another desktop; the Korean ones and the
    // bitmap sans faces map to a sans face with Hangul, then to any sans face.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"ms sans serif", {"NanumGothic", "DejaVu Sans", "sans-serif"}},
        {"ms shell dlg", {"NanumGothic", "DejaVu Sans", "sans-serif"}},
        {"ms shell dlg 2", {"NanumGothic", "DejaVu Sans", "sans-serif"}},
        {"system", {"NanumGothic", "DejaVu Sans", "sans-serif"}},
        {"tahoma", {"DejaVu Sans", "NanumGothic", "sans-serif"}},
        {"arial", {"Liberation Sans", "DejaVu Sans", "NanumGothic", "sans-serif"}},
        {"verdana", {"DejaVu Sans", "NanumGothic", "sans-serif"}},
        {"gulim", {"NanumGothic", "NanumBarunGothic", "sans-serif"}},
        {"gulimche", {"NanumGothicCoding", "NanumGothic", "monospace"}},
        {"dotum", {"NanumGothic", "NanumBarunGothic", "sans-serif"}},
        {"dotumche", {"NanumGothicCoding", "NanumGothic", "monospace"}},
        {"batang", {"NanumMyeongjo", "serif"}},
        {"\xea\xb5\xb4\xeb\xa6\xbc", {"NanumGothic", "NanumBarunGothic", "sans-serif"}}, // Gulim in Hangul
        {"\xb1\xbc\xb8\xb2", {"NanumGothic", "NanumBarunGothic", "sans-serif"}},         // the same in CP949
        {"\xeb\x8f\x8b\xec\x9b\x80", {"NanumGothic", "NanumBarunGothic", "sans-serif"}}, // Dotum in Hangul
        {"\xb5\xb8\xbf\xf2", {"NanumGothic", "NanumBarunGothic", "sans-serif"}},         // the same in CP949
    };
    const std::string key = Lower(faceName);
    if (key.empty()) {
        return {"NanumGothic", "DejaVu Sans", "sans-serif"};
    }
    auto it = table.find(key);
    if (it != table.end()) {
        return it->second;
    }
    return {faceName, "NanumGothic", "sans-serif"};
}

std::shared_ptr<FontFace> ResolveFont(const LOGFONT& log) {
    // Faces are shared by every font that asks for the same face, size, weight and style. The cache
    // lets the least recently used go; a font that resolved one keeps it.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, log.lfFaceName, LF_FACESIZE);
    const FaceKey key{Lower(name), log.lfHeight, log.lfWeight, log.lfItalic != 0,
                      log.lfQuality == NONANTIALIASED_QUALITY};
    Caches& caches = TheCaches();
    if (const auto* known = caches.faces.Find(key)) {
        return *known;
    }
    static const bool ready = [] {
        const bool ok = FcInit() == FcTrue;
        std::atexit(FcFini); // faces hold no fontconfig objects of the library's own, so it may go at exit
        return ok;
    }();
    (void)ready;
    auto face =
        std::make_shared<FreeTypeFace>(log, FamilyOf(key.name, name, log.lfWeight, log.lfItalic != 0));
    caches.faces.Put(key, face, key.name.capacity() + sizeof(FreeTypeFace));
    caches.Note();
    return face;
}

FontCacheUse FontCacheUsage() {
    std::lock_guard guard(FontLock());
    const FontMemory& memory = TheFontMemory();
    FontCacheUse use;
    use.bytes = memory.freeType.load() + memory.caches.load();
    use.peakBytes = std::max(use.bytes, memory.peak.load());
    use.limit = TheCaches().Limit() + FreeTypeBudget();
    use.rendered = memory.rendered.load();
    use.openFiles = OpenFontFiles();
    return use;
}

void ResetFontCachePeak() {
    std::lock_guard guard(FontLock());
    FontMemory& memory = TheFontMemory();
    memory.peak = memory.freeType.load() + memory.caches.load();
    memory.rendered = 0;
}

void ClearFontCaches() {
    std::lock_guard guard(FontLock());
    TheCaches().Clear();
}

} // namespace gdi
