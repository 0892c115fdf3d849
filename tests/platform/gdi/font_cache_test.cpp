// What text drawing keeps stays within its bytes whatever sizes, faces and characters are asked for:
// measuring renders nothing, a glyph larger than the surface costs only its visible part, and the
// caches let go of what was used least while the fonts that still use it keep drawing the same.
#include "canvas.h"

#include "platform/gdi/font_cache.h"
#include "platform/gdi/internal/face_glyphs.h"
#include "platform/gdi/internal/font_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// `count` different Hangul syllables, from the first, in UTF-8.
std::string Syllables(int count, int first = 0) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const unsigned c = 0xAC00u + static_cast<unsigned>(first + i);
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

HFONT Font(int height, const char* face) {
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                      face);
}

void ExpectWithinBudget() {
    const gdi::FontCacheUse use = gdi::FontCacheUsage();
    EXPECT_LE(use.peakBytes, use.limit);
    EXPECT_LE(use.limit, 64u << 20);
}

TEST(FontCache, MeasuringRendersNoGlyph) {
    Canvas c(10, 10);
    HFONT font = Font(-2048, "Gulim");
    HGDIOBJ old = SelectObject(c.dc, font);
    gdi::ResetFontCachePeak();
    const std::string text = Syllables(1000);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, text.c_str(), -1, &size));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_GT(size.cx, 1000 * 1500) << "each syllable about an em wide";
    EXPECT_EQ(size.cy, tm.tmHeight);
    // Wrapping measures every glyph too.
    RECT r{0, 0, 4000, 0};
    EXPECT_GT(DrawText(c.dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK), 0);
    EXPECT_EQ(gdi::FontCacheUsage().rendered, 0u);
    ExpectWithinBudget();
    SelectObject(c.dc, old);
    DeleteObject(font);
}

// A part rendered alone has the pixels the same part has in the whole glyph.
TEST(FontCache, APartOfAGlyphMatchesTheWholeGlyph) {
    LOGFONT log;
    log.lfHeight = -600;
    log.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(log.lfFaceName, "Gulim");
    const std::lock_guard lock(gdi::FontLock());
    const std::shared_ptr<gdi::FontFace> face = gdi::ResolveFont(log);
    for (const char32_t c : {U'\uAC00', U'g', U'@'}) {
        const std::shared_ptr<const gdi::Glyph> whole = face->Render(c);
        ASSERT_TRUE(whole);
        ASSERT_GT(whole->width * whole->height, 100 * 100);
        const RECT box{whole->left, -whole->top, whole->left + whole->width, -whole->top + whole->height};
        const RECT ink = face->Metrics(c).ink;
        EXPECT_LE(ink.left, box.left);
        EXPECT_LE(ink.top, box.top);
        EXPECT_GE(ink.right, box.right);
        EXPECT_GE(ink.bottom, box.bottom);
        const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
        const RECT parts[] = {box,
                              {box.left, box.top, midX, midY},
                              {midX - 37, box.top - 20, midX + 41, box.bottom + 20},
                              {midX + 3, midY - 40, box.right + 30, midY + 90}};
        for (const RECT& part : parts) {
            const gdi::Glyph g = face->RenderPart(c, part);
            ASSERT_EQ(g.width, part.right - part.left);
            ASSERT_EQ(g.height, part.bottom - part.top);
            int differing = 0, inked = 0;
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    const int wx = part.left + x - whole->left, wy = part.top + y + whole->top;
                    const bool inside = wx >= 0 && wx < whole->width && wy >= 0 && wy < whole->height;
                    const int expected =
                        inside ? whole->coverage[static_cast<std::size_t>(wy) * whole->width + wx] : 0;
                    const int got = g.coverage[static_cast<std::size_t>(y) * g.width + x];
                    differing += got != expected ? 1 : 0;
                    inked += got != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(differing, 0) << static_cast<unsigned>(c) << " part at " << part.left << ","
                                    << part.top;
            EXPECT_GT(inked, 0) << static_cast<unsigned>(c);
        }
    }
}

TEST(FontCache, AGlyphLargerThanTheSurfaceRendersOnlyWhatShows) {
    Canvas c(200, 150, RGB(255, 255, 255));
    HFONT font = Font(-2048, "Gulim");
    HGDIOBJ old = SelectObject(c.dc, font);
    SetBkMode(c.dc, TRANSPARENT);
    gdi::ResetFontCachePeak();
    const std::string text = Syllables(1000, 100);
    // The first syllable's middle shows; the rest lie to its right.
    TextOut(c.dc, -600, -700, text.c_str(), -1);
    EXPECT_LT(c.Count(0xFFFFFF), 200 * 150) << "the syllable's middle is drawn";
    EXPECT_LE(gdi::FontCacheUsage().rendered, 2u);
    ExpectWithinBudget();
    SelectObject(c.dc, old);
    DeleteObject(font);
}

// Thousands of sizes and names pass through the caches; a font made before them draws as it did.
TEST(FontCache, ManySizesAndFacesStayWithinTheBudgetAndEarlierFontsDrawTheSame) {
    Canvas c(220, 60, RGB(255, 255, 255));
    SetBkMode(c.dc, TRANSPARENT);
    const std::string sample = "Kalevo " + Syllables(3, 500);
    HFONT kept = Font(-30, "DejaVu Sans");
    HGDIOBJ old = SelectObject(c.dc, kept);
    TextOut(c.dc, 2, 2, sample.c_str(), -1);
    const std::vector<std::uint32_t> before(c.pixels, c.pixels + c.width * c.height);
    SelectObject(c.dc, old);

    gdi::ResetFontCachePeak();
    const std::string text = "Ab" + Syllables(2, 900);
    for (int i = 0; i < 1500; ++i) {
        const std::string name = "face" + std::to_string(i % 300);
        HFONT font = Font(-(20 + i), i % 2 ? "Gulim" : name.c_str());
        SelectObject(c.dc, font);
        SIZE size{};
        GetTextExtentPoint32(c.dc, text.c_str(), -1, &size);
        if (i % 25 == 0) {
            TextOut(c.dc, 0, 0, text.c_str(), -1);
        }
        SelectObject(c.dc, old);
        DeleteObject(font);
    }
    ExpectWithinBudget();

    c.Fill(RGB(255, 255, 255));
    SelectObject(c.dc, kept);
    TextOut(c.dc, 2, 2, sample.c_str(), -1);
    EXPECT_TRUE(c.SameAs(before.data()));
    SelectObject(c.dc, old);
    DeleteObject(kept);
}

// What a font measures and draws from the glyphs kept for it is what it measures and draws from its
// files, whichever fonts of other sizes, weights, qualities and faces came between, and for fonts
// made anew after the faces before them were let go.
TEST(FontCache, KeptGlyphsMeasureAndDrawAsFreshOnes) {
    struct Case {
        const char* face;
        int height;
        int weight;
        BYTE quality;
    };
    const Case cases[] = {
        {"Gulim", 11, 500, ANTIALIASED_QUALITY},
        {"Gulim", -11, 500, ANTIALIASED_QUALITY},
        {"Gulim", 16, 500, ANTIALIASED_QUALITY},
        {"Gulim", 11, 700, ANTIALIASED_QUALITY},
        {"Gulim", 11, 500, NONANTIALIASED_QUALITY},
        {"DejaVu Sans", 11, 400, ANTIALIASED_QUALITY},       // Hangul from another file
        {"DejaVu Sans Light", 11, 700, ANTIALIASED_QUALITY}, // made bold from a light file
        {"DejaVu Sans", -40, 400, ANTIALIASED_QUALITY},
    };
    constexpr std::size_t kCases = std::size(cases);
    const std::vector<std::string> chars = {"W", "m", ".", "i", "\xea\xb0\x80", "\xed\x9e\xa3", " "};
    struct Seen {
        std::vector<int> widths;
        std::vector<std::uint32_t> pixels;
        bool operator==(const Seen&) const = default;
    };
    Canvas c(160, 60, RGB(255, 255, 255));
    SetBkMode(c.dc, TRANSPARENT);
    const auto make = [&](const Case& k) {
        return CreateFont(k.height, 0, 0, 0, k.weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, k.quality, 0, k.face);
    };
    const auto see = [&](HFONT font) {
        HGDIOBJ old = SelectObject(c.dc, font);
        Seen seen;
        std::string all;
        for (const std::string& ch : chars) {
            SIZE size{};
            GetTextExtentPoint32(c.dc, ch.c_str(), -1, &size);
            seen.widths.push_back(size.cx);
            all += ch;
        }
        c.Fill(RGB(255, 255, 255));
        TextOut(c.dc, 3, 3, all.c_str(), -1);
        seen.pixels.assign(c.pixels, c.pixels + c.width * c.height);
        SelectObject(c.dc, old);
        return seen;
    };

    std::vector<Seen> fresh;
    for (const Case& k : cases) {
        gdi::ClearFontCaches();
        HFONT font = make(k);
        fresh.push_back(see(font));
        DeleteObject(font);
    }
    for (std::size_t i = 0; i < kCases; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            ASSERT_FALSE(fresh[i] == fresh[j])
                << "cases " << j << " and " << i << " could not tell a wrong glyph";
        }
    }

    // Fonts kept across the rounds, and fonts made for each measurement.
    std::vector<HFONT> kept;
    for (const Case& k : cases) {
        kept.push_back(make(k));
    }
    const std::size_t orders[][kCases] = {
        {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, {3, 0, 5, 1, 7, 2, 6, 4}};
    for (const auto& order : orders) {
        for (const std::size_t i : order) {
            EXPECT_TRUE(see(kept[i]) == fresh[i]) << "kept font, case " << i;
            HFONT font = make(cases[i]);
            EXPECT_TRUE(see(font) == fresh[i]) << "new font, case " << i;
            DeleteObject(font);
        }
        // The faces go; new ones may be made where they lay.
        for (HFONT& font : kept) {
            DeleteObject(font);
        }
        gdi::ClearFontCaches();
        for (std::size_t i = 0; i < kCases; ++i) {
            kept[i] = make(cases[order[i]]);
        }
        std::vector<HFONT> reordered(kCases);
        for (std::size_t i = 0; i < kCases; ++i) {
            reordered[order[i]] = kept[i];
        }
        kept = reordered;
    }
    for (HFONT font : kept) {
        DeleteObject(font);
    }
}

// The faces' glyph table holds what its entries keep within its bytes, however many glyphs pass
// through it, and an entry put over another gives back what that one held: the table never fills up
// with what its faces kept long ago.
TEST(FontCache, FaceGlyphEntriesHoldWithinTheirBytes) {
    constexpr std::size_t kLimit = 10000, kEach = 100;
    auto table = std::make_unique<gdi::FaceGlyphs<int>>(kLimit);
    const std::size_t empty = table->Bytes();
    EXPECT_EQ(table->Limit(), empty + kLimit);
    int heldLate = 0;
    for (int i = 0; i < 200000; ++i) {
        auto& entry = table->Put(1 + static_cast<std::uint64_t>(i % 7), static_cast<char32_t>(i), i);
        const bool held = table->Hold(entry, kEach);
        ASSERT_LE(table->Bytes(), table->Limit());
        heldLate += held && i >= 190000 ? 1 : 0;
    }
    EXPECT_GT(heldLate, 0);
    // Only the face and character an entry was put for find it.
    table->Put(3, U'a', 42);
    ASSERT_NE(table->Find(3, U'a'), nullptr);
    EXPECT_EQ(table->Find(3, U'a')->value, 42);
    EXPECT_EQ(table->Find(4, U'a'), nullptr);
    EXPECT_EQ(table->Find(3, U'b'), nullptr);
    table->Clear();
    EXPECT_EQ(table->Bytes(), empty);
    EXPECT_EQ(table->Find(3, U'a'), nullptr);
}

} // namespace
