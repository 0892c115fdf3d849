/*
 * Draws and measures text on small in-memory canvases, then checks the pixels and sizes rather
 * than stored pictures. FontScope keeps a font selected for the length of a block, and Inked and
 * LowestInkRow reduce a canvas to the few numbers the tests compare. Expectations are mostly
 * bounds and relations between measurements, so they leave room for differences in glyph shapes. A
 * scope is declared after its canvas and so ends first, while the device context is still there.
 */
#include "canvas.h"

#include "platform/base/text_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Owns the font but only borrows the device context, which must outlive it.
struct FontScope {
    HDC dc;
    HFONT font;
    HGDIOBJ old;
    // Members are initialised in the order they are declared, so the font exists before it is
    // selected and the previous one is kept for the destructor.
    FontScope(HDC d, int height, const char* face, int weight = FW_NORMAL)
        : dc(d), font(CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                                 VARIABLE_PITCH, face)),
          old(SelectObject(d, font)) {}
    ~FontScope() {
        // The old font goes back first, because a font should not be deleted while a device
        // context still has it selected.
        SelectObject(dc, old);
        DeleteObject(font);
    }
};

// Columns that hold any non-background pixel.
RECT Inked(const Canvas& c, std::uint32_t background) {
    // Starts inside out, so the first inked pixel sets all four sides. A canvas without ink
    // returns it unchanged, with left beyond right.
    RECT r{c.width, c.height, 0, 0};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.At(x, y) != background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                // Right and bottom are exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}.
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

TEST(Text, ExtentsFollowHeightAndLength) {
    Canvas c(10, 10);
    SIZE small{}, large{}, longer{};
    {
        FontScope f(c.dc, -11, "MS sans serif");
        GetTextExtentPoint32(c.dc, "Kalevo", 6, &small);
        GetTextExtentPoint32(c.dc, "Kalevo player", -1, &longer);
        TEXTMETRIC tm;
        GetTextMetrics(c.dc, &tm);
        EXPECT_EQ(small.cy, tm.tmHeight);
        EXPECT_GE(tm.tmHeight, 11); // a character height of 11 inside a taller cell
    }
    {
        FontScope f(c.dc, -22, "MS sans serif");
        GetTextExtentPoint32(c.dc, "Kalevo", 6, &large);
    }
    EXPECT_GT(small.cx, 10);
    EXPECT_GT(longer.cx, small.cx);
    // Glyph widths are rounded to whole pixels, so doubling the height need not double the width
    // exactly. A small width of 30 accepts 50 to 70.
    EXPECT_NEAR(large.cx, 2 * small.cx, small.cx / 3);
}

TEST(Text, DrawTextPlacesAntialiasedTextInsideTheRectangle) {
    const struct {
        UINT format;
        bool atRight;
    } cases[] = {{DT_LEFT | DT_SINGLELINE | DT_VCENTER, false},
                 {DT_RIGHT | DT_SINGLELINE | DT_VCENTER, true}};
    for (const auto& k : cases) {
        Canvas c(120, 30, RGB(255, 255, 255));
        FontScope f(c.dc, -12, "Gulim");
        SetBkMode(c.dc, TRANSPARENT);
        SetTextColor(c.dc, RGB(0, 0, 0));
        RECT r{10, 5, 110, 25};
        DrawText(c.dc, "Play list", -1, &r, k.format);
        const RECT ink = Inked(c, 0xFFFFFF);
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.right, 110);
        EXPECT_GE(ink.top, 5);
        EXPECT_LE(ink.bottom, 25);
        // The rectangle spans 10 to 110. Right-aligned ink must end past 90 and start at 30 or
        // later, left-aligned ink the reverse, so text that filled the whole width would fail both
        // cases.
        EXPECT_EQ(ink.right > 90, k.atRight);
        EXPECT_EQ(ink.left < 30, !k.atRight);
        // Antialiasing leaves grey edge pixels, and the transparent background keeps the white.
        int grey = 0;
        for (int i = 0; i < c.width * c.height; ++i) {
            // Black on white gives equal channels, so the lowest byte is enough to find grey.
            const std::uint32_t p = c.pixels[i] & 0xFF;
            grey += p > 0 && p < 255 ? 1 : 0;
        }
        EXPECT_GT(grey, 0);
        EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);
    }
}

// The lowest row that holds ink darker than half grey, drawn black on white; -1 when none does.
int LowestInkRow(const Canvas& c) {
    // Going up from the bottom makes the first hit the answer. A value of 0x7F counts and 0x80
    // does not, so a faint antialiased fringe under the baseline is not taken for a descender.
    for (int y = c.height - 1; y >= 0; --y)
        for (int x = 0; x < c.width; ++x)
            if ((c.At(x, y) & 0xFF) < 0x80)
                return y;
    return -1;
}

// A period sits on the letters' baseline and a comma reaches below it, so "chords.wav" never reads
// "chords,wav": in the dialogs' face and the player's list face, at the sizes they use.
TEST(Text, PeriodSitsOnTheBaselineAndCommaReachesBelowIt) {
    for (const char* face : {"MS Sans Serif", "Gulim"}) {
        for (int height : {-11, -12, -13, -16}) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
            int lowest[3] = {};
            std::vector<std::uint32_t> pictures[3];
            const char* texts[] = {"x", ".", ","};
            for (int i = 0; i < 3; ++i) {
                // Each character gets a fresh canvas and the same origin, so the rows found are
                // directly comparable: index 0 is the letter, 1 the period, 2 the comma.
                Canvas c(24, 32, RGB(255, 255, 255));
                FontScope f(c.dc, height, face);
                SetBkMode(c.dc, TRANSPARENT);
                SetTextColor(c.dc, RGB(0, 0, 0));
                TextOut(c.dc, 4, 4, texts[i], 1);
                lowest[i] = LowestInkRow(c);
                // The pixels are copied because the canvas ends with this pass of the loop.
                pictures[i].assign(c.pixels, c.pixels + c.width * c.height);
            }
            // Without letter ink the row would be -1 and the comparisons below would have no
            // baseline to refer to.
            ASSERT_GT(lowest[0], 0);
            EXPECT_LE(lowest[1], lowest[0]) << "the period drops below the letters";
            EXPECT_GT(lowest[2], lowest[0]) << "the comma does not reach below the letters";
            EXPECT_NE(pictures[1], pictures[2]);
        }
    }
}

TEST(Text, WordBreakWrapsAndCalcRectMeasures) {
    Canvas c(10, 10);
    FontScope f(c.dc, -12, "MS sans serif");
    // DT_CALCRECT draws nothing and fits the rectangle to the text. A width of 1000 keeps it on
    // one line, so h1 is one line's height and one.right the full width.
    RECT one{0, 0, 1000, 0};
    const int h1 = DrawText(c.dc, "alpha beta gamma", -1, &one, DT_CALCRECT | DT_WORDBREAK);
    // Half the measured width cannot hold the line, so it must wrap: a text 90 wide gets 45 and
    // needs at least two lines.
    RECT narrow{0, 0, one.right / 2, 0};
    const int h3 = DrawText(c.dc, "alpha beta gamma", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(h3, 2 * h1);
    EXPECT_LE(narrow.right, one.right / 2);
}

TEST(Text, HangulDrawsTheSameFromUtf8AndCp949) {
    const std::string utf8 = "\xec\x9e\xac\xec\x83\x9d \xeb\xaa\xa9\xeb\xa1\x9d"; // "play list" in Korean
    const std::string cp949 = plat::Utf8ToCp949(utf8);
    // If the conversion changed nothing, the comparison below would only draw the same bytes
    // twice.
    ASSERT_NE(cp949, utf8);
    Canvas a(120, 24, RGB(255, 255, 255)), b(120, 24, RGB(255, 255, 255));
    for (Canvas* c : {&a, &b}) {
        FontScope f(c->dc, -14, "Gulim");
        SetBkMode(c->dc, TRANSPARENT);
        const std::string& text = c == &a ? utf8 : cp949;
        // The length counts bytes, not characters: four syllables and a space are 13 bytes in
        // UTF-8 and 9 in CP949.
        TextOut(c->dc, 2, 2, text.c_str(), static_cast<int>(text.size()));
    }
    EXPECT_TRUE(a.SameAs(b.pixels));
    const RECT ink = Inked(a, 0xFFFFFF);
    EXPECT_GT(ink.right - ink.left, 20); // real glyphs, not empty boxes of zero width
    EXPECT_LT(a.Count(0xFFFFFF), 120 * 24);
}

TEST(Text, OpaqueBackgroundFillsTheCell) {
    Canvas c(60, 20, RGB(255, 255, 255));
    FontScope f(c.dc, -12, "MS sans serif");
    // The background mode is left at its default, opaque. The colour is 0xFF0000 as a COLORREF but
    // reads back as 0x0000FF, since the canvas keeps blue in its lowest byte.
    SetBkColor(c.dc, RGB(0, 0, 255));
    TextOut(c.dc, 0, 0, "ab", 2);
    SIZE s{};
    GetTextExtentPoint32(c.dc, "ab", 2, &s);
    // The cell's last pixel is filled and the column at s.cx, one past it, keeps the white, so the
    // fill matches the measured extent exactly.
    EXPECT_EQ(c.At(s.cx - 1, s.cy - 1), 0x0000FFu);
    EXPECT_EQ(c.At(s.cx, 0), 0xFFFFFFu);
}

} // namespace
