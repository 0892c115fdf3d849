// Faces through fontconfig and FreeType.
#include "platform/gdi/internal/font_face.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace gdi {

namespace {

std::string Lower(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A file and face index as fontconfig names them.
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

// Asks fontconfig for the best file of the families; `needed` (when not 0) must be covered.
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

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(const LOGFONT& log, std::vector<std::string> families) : families_(std::move(families)) {
        weight_ = log.lfWeight <= 0 ? FW_NORMAL : log.lfWeight;
        italic_ = log.lfItalic != 0;
        antialias_ = log.lfQuality != NONANTIALIASED_QUALITY;
        FaceFile file;
        if (MatchFile(families_, weight_, italic_, 0, &file))
            primary_ = Open(file);
        SetSizes(log.lfHeight);
    }

    ~FreeTypeFace() override {
        for (auto& [file, face] : faces_)
            if (face)
                FT_Done_Face(face);
    }

    int Ascent() const override { return ascent_; }
    int Descent() const override { return descent_; }

    int AverageWidth() override {
        const Glyph& x = GetGlyph(U'x');
        return x.advance > 0 ? x.advance : (ascent_ + descent_) / 2;
    }

    const Glyph& GetGlyph(char32_t c) override {
        auto it = glyphs_.find(c);
        if (it != glyphs_.end())
            return it->second;
        return glyphs_[c] = Render(c);
    }

private:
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

    // Negative heights ask for the character (em) height, positive ones for the cell height.
    void SetSizes(LONG height) {
        int em = height < 0 ? -height : height == 0 ? 12 : height;
        if (height > 0 && primary_) {
            const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary_, FT_SFNT_OS2));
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
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary_, FT_SFNT_OS2));
        const double scale = static_cast<double>(pixelSize_) / primary_->units_per_EM;
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent_ = static_cast<int>(std::ceil(os2->usWinAscent * scale));
            descent_ = static_cast<int>(std::ceil(os2->usWinDescent * scale));
        } else {
            ascent_ = static_cast<int>(std::ceil(primary_->ascender * scale));
            descent_ = static_cast<int>(std::ceil(-primary_->descender * scale));
        }
    }

    // The face that draws a character: the matched one, else one that fontconfig finds for it.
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

    Glyph Render(char32_t c) {
        Glyph g;
        FT_Face face = FaceFor(c);
        if (!face)
            return g;
        // The face's own hints, not the light auto-hinter: the auto-hinter snaps each glyph to its
        // own nearest row, so a period drawn lower than the letters' foot (as the Korean faces the
        // dialogs use draw it) lands a whole row under the baseline the letters sit on and reads as
        // a comma. The faces' hints keep punctuation on the letters' baseline; advances are the same.
        const FT_Int32 load = FT_LOAD_DEFAULT | (antialias_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
        if (FT_Load_Char(face, c, load) != 0)
            return g;
        FT_GlyphSlot slot = face->glyph;
        if (emboldened_[face])
            FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, antialias_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
            return g;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x) {
                const BYTE v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                   ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)
                                   : row[x];
                g.coverage[static_cast<std::size_t>(y) * g.width + x] = v;
            }
        }
        return g;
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
    std::unordered_map<char32_t, Glyph> glyphs_;
};

} // namespace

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
    if (key.empty())
        return {"NanumGothic", "DejaVu Sans", "sans-serif"};
    auto it = table.find(key);
    if (it != table.end())
        return it->second;
    return {faceName, "NanumGothic", "sans-serif"};
}

std::shared_ptr<FontFace> ResolveFont(const LOGFONT& log) {
    // Faces are shared by every font that asks for the same face, size, weight and style, and are
    // kept for the life of the program (a handful of sizes), so FreeType objects are only ever
    // released at exit.
    using Key = std::tuple<std::string, LONG, LONG, BYTE, bool>;
    static auto* cache = new std::map<Key, std::shared_ptr<FontFace>>;
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, log.lfFaceName, LF_FACESIZE);
    const Key key{Lower(name), log.lfHeight, log.lfWeight, log.lfItalic,
                  log.lfQuality == NONANTIALIASED_QUALITY};
    if (auto it = cache->find(key); it != cache->end())
        return it->second;
    static const bool ready = [] {
        const bool ok = FcInit() == FcTrue;
        std::atexit(FcFini); // faces hold no fontconfig objects, so the library may go at exit
        return ok;
    }();
    (void)ready;
    auto face = std::make_shared<FreeTypeFace>(log, SubstituteFamilies(name));
    (*cache)[key] = face;
    return face;
}

} // namespace gdi
