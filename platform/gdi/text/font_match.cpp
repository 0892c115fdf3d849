// Font files through fontconfig.
#include "platform/gdi/internal/font_match.h"

#include <algorithm>
#include <map>

#include "platform/gdi/gdi_types.h"

namespace gdi {

namespace {

FcPattern* Pattern(const FamilyRequest& request) {
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : request.families) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        FcWeightFromOpenType(request.weight <= 0 ? FW_NORMAL : request.weight));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

MatchedFile Describe(FcPattern* font) {
    MatchedFile out;
    FcChar8* path = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) {
        return out;
    }
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) {
        index = 0;
    }
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &out.weight) != FcResultMatch) {
        out.weight = FC_WEIGHT_REGULAR;
    }
    if (FcPatternGetInteger(font, FC_SLANT, 0, &out.slant) != FcResultMatch) {
        out.slant = FC_SLANT_ROMAN;
    }
    // The system's rules may answer an italic asked of an upright file with the italic slant and a
    // shear to draw it by: the file itself is upright.
    FcMatrix* shear = nullptr;
    if (FcPatternGetMatrix(font, FC_MATRIX, 0, &shear) == FcResultMatch && shear && shear->xy != 0) {
        out.slant = FC_SLANT_ROMAN;
    }
    out.file = FontFileOf(reinterpret_cast<const char*>(path), index);
    return out;
}

} // namespace

MatchedFile BestFile(const FamilyRequest& request) {
    MatchedFile best;
    FcPattern* pattern = Pattern(request);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        best = Describe(match);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return best;
}

// The files in the order a match ranks them, each with the characters the ones before it lack: the
// first file of the order that has a character is the one that adds it, and the file a match asking
// for that character gives. Files that add nothing are left out.
FamilyOrder::FamilyOrder(const FamilyRequest& request) {
    FcPattern* pattern = Pattern(request);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    std::map<std::uint32_t, std::array<std::uint32_t, 8>> seen; // every character of the files before
    for (int i = 0; set && i < set->nfont; ++i) {
        FcCharSet* chars = nullptr;
        const MatchedFile file = Describe(set->fonts[i]);
        if (file.file == kNoFontFile ||
            FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch) {
            continue;
        }
        Added added{file, {}};
        FcChar32 map[FC_CHARSET_MAP_SIZE];
        FcChar32 next = 0;
        for (FcChar32 base = FcCharSetFirstPage(chars, map, &next); base != FC_CHARSET_DONE;
             base = FcCharSetNextPage(chars, map, &next)) {
            std::array<std::uint32_t, 8>& before = seen[base];
            Page page{base, {}};
            bool any = false;
            for (std::size_t w = 0; w < page.bits.size(); ++w) {
                page.bits[w] = map[w] & ~before[w];
                before[w] |= map[w];
                any = any || page.bits[w] != 0;
            }
            if (any) {
                added.pages.push_back(page);
            }
        }
        if (!added.pages.empty()) {
            order_.push_back(std::move(added));
        }
    }
    if (set) {
        FcFontSetDestroy(set);
    }
}

MatchedFile FamilyOrder::Covering(char32_t c) const {
    const auto base = static_cast<std::uint32_t>(c) & ~0xFFu;
    const unsigned bit = static_cast<unsigned>(c) & 0xFFu;
    for (const Added& file : order_) {
        const auto it = std::lower_bound(file.pages.begin(), file.pages.end(), base,
                                         [](const Page& page, std::uint32_t b) { return page.base < b; });
        if (it != file.pages.end() && it->base == base && ((it->bits[bit / 32] >> (bit % 32)) & 1u) != 0) {
            return file.file;
        }
    }
    return {};
}

std::size_t FamilyOrder::Bytes() const {
    std::size_t bytes = sizeof(*this);
    for (const Added& file : order_) {
        bytes += sizeof(Added) + file.pages.capacity() * sizeof(Page);
    }
    return bytes;
}

} // namespace gdi
