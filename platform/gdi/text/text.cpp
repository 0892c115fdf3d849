// Fonts and text: CreateFont, TextOut, extents and DrawText.
#include "platform/gdi/gdi.h"
#include "platform/gdi/internal/font_face.h"
#include "platform/gdi/internal/objects.h"
#include "platform/gdi/internal/pixels.h"
#include "platform/gdi/text_chars.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

using namespace gdi;

namespace {

// Views the caller's bytes without copying them, so the result lasts only as long as `text` does.
// A negative length means the text ends at its first zero byte. Null gives an empty view because a
// string_view must not be built from a null pointer; the callers let null through only with length
// 0.
std::string_view Bytes(const char* text, int length) {
    if (!text)
        return {};
    return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
}

// Resolves the font's face on first use and keeps it in the Font, so later calls with the same
// font skip the lookup. Callers hold FontLock, since this may write to a font that other device
// contexts share.
FontFace& FaceOf(Dc& dc) {
    Font& font = *dc.state.font;
    if (!font.face)
        font.face = ResolveFont(font.log);
    return *font.face;
}

// Pen positions stay far inside int: a long text at a large size cannot wrap them around.
constexpr long long kFarthestPen = std::numeric_limits<int>::max() / 4;

// The sum of the advances, in 64 bits and capped after each character at kFarthestPen (536870911),
// so the cast back to int cannot overflow however long the text is.
int Width(FontFace& face, std::u32string_view text) {
    long long width = 0;
    for (char32_t c : text)
        width = std::min(width + face.Metrics(c).advance, kFarthestPen);
    return static_cast<int>(width);
}

// The overlap of two rectangles, when they overlap; drawing asks this of every glyph it meets.
bool Overlap(const RECT& a, const RECT& b, RECT& out) {
    // The rectangle is built in full before it is assigned, so `out` may be the same object as `a`
    // or `b`, as it is in DrawLine's clipping.
    out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

// Glyphs with more pixels than this are drawn by rendering only their part inside the surface.
constexpr long long kWholeGlyphPixels = 512 * 512;

// Mixes the three low bytes separately, moving each from dest towards colour by a/255; the top
// byte of the result is 0. With dest 100, colour 200 and a 128 the step is (12800 + 127) / 255 =
// 50, giving 150. The cast of `a` to int matters: c - d can be negative and would wrap in unsigned
// arithmetic.
std::uint32_t Blend(std::uint32_t dest, std::uint32_t colour, unsigned a) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((dest >> shift) & 0xFF),
                  c = static_cast<int>((colour >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(d + ((c - d) * static_cast<int>(a) + 127) / 255) << shift;
    }
    return out;
}

// Lays the glyph, its first column and row at (gx, gy), over the pixels of `piece` in `colour`.
void Cover(Bitmap& b, const Glyph& g, int gx, int gy, const RECT& piece, std::uint32_t colour) {
    for (int py = piece.top; py < piece.bottom; ++py) {
        BYTE* row = b.Row(py);
        // Coverage holds one byte per pixel in rows of g.width. `piece` must lie inside the
        // glyph's rectangle, because py - gy and px - gx index it unchecked.
        const BYTE* cov = g.coverage.data() + static_cast<std::size_t>(py - gy) * g.width;
        if (b.bitCount == 32) {
            // The surfaces text is drawn on: whole pixel words, no format to ask for each pixel.
            for (int px = piece.left; px < piece.right; ++px) {
                const unsigned a = cov[px - gx];
                if (a == 0)
                    continue;
                BYTE* p = row + 4 * static_cast<std::size_t>(px);
                Store32(p, a == 255 ? colour : Blend(Load32(p) & 0xFFFFFF, colour, a));
            }
            continue;
        }
        // Other depths take the same shortcuts for 0 and 255, but go through the bitmap's own
        // pixel format.
        for (int px = piece.left; px < piece.right; ++px) {
            const unsigned a = cov[px - gx];
            if (a == 0)
                continue;
            WritePixel(b, row, px, a == 255 ? colour : Blend(ReadPixel(b, row, px), colour, a));
        }
    }
}

// Draws one line with its cell's top-left at logical (x, y), inside `limit` (bitmap coordinates)
// when given. An opaque background fills the cell first.
void DrawLine(Dc& dc, FontFace& face, std::u32string_view text, int x, int y, const RECT* limit) {
    Bitmap& b = *dc.state.bitmap;
    // From here on coordinates are the bitmap's: the device context's offset is added once, and
    // `limit` must already include it.
    const int ox = x + dc.Dx(), oy = y + dc.Dy();
    auto clipped = [&](RECT r, auto&& f) {
        if (limit && !Overlap(r, *limit, r))
            return;
        dc.ForEachClip(r, f);
    };
    // The whole cell is filled before any glyph is drawn, so a glyph reaching into its neighbour's
    // space is not painted over.
    if (dc.state.bkMode == OPAQUE) {
        const RECT cell{ox, oy, ox + Width(face, text), oy + face.Ascent() + face.Descent()};
        clipped(cell, [&](const RECT& piece) {
            FillPixels(b, piece, ColourToPixel(dc.state.bkColour), R2_COPYPEN);
        });
    }
    const std::uint32_t colour = ColourToPixel(dc.state.textColour);
    const int baseline = oy + face.Ascent();
    long long pen = ox;
    // Only glyphs whose ink reaches the surface are rendered.
    RECT area{0, 0, b.width, b.height};
    // Returning here still leaves the background filled above. The clip region is not part of
    // `area`; it is applied later, piece by piece.
    if (limit && !IntersectRect(&area, &area, limit))
        return;
    for (char32_t c : text) {
        // Past this point the pen would no longer be sure to fit the int casts below.
        if (pen > kFarthestPen)
            break;
        const GlyphMetrics m = face.Metrics(c);
        // The ink box is relative to the pen and the baseline with y growing downwards, so adding
        // both places it on the bitmap.
        const RECT ink{m.ink.left + static_cast<int>(pen), m.ink.top + baseline,
                       m.ink.right + static_cast<int>(pen), m.ink.bottom + baseline};
        RECT shown;
        if (Overlap(ink, area, shown)) {
            std::shared_ptr<const Glyph> whole;
            Glyph part;
            // Widened before multiplying, as the area of a huge glyph can exceed an int. An ink
            // box of 600 by 500 is 300000 pixels, over the limit of 262144, and is rendered in
            // part.
            const long long pixels = static_cast<long long>(ink.right - ink.left) * (ink.bottom - ink.top);
            if (pixels <= kWholeGlyphPixels) {
                whole = face.Render(c);
            } else {
                // Moves the visible part back to the frame of the glyph's own ink box, relative to
                // pen and baseline, which is how it is handed to RenderPart.
                OffsetRect(&shown, static_cast<int>(-pen), -baseline);
                part = face.RenderPart(c, shown);
            }
            const Glyph& g = whole ? *whole : part;
            // A glyph's `top` counts upwards from the baseline, unlike the ink box, hence the
            // subtraction.
            const int gx = static_cast<int>(pen) + g.left, gy = baseline - g.top;
            clipped(RECT{gx, gy, gx + g.width, gy + g.height},
                    [&](const RECT& piece) { Cover(b, g, gx, gy, piece, colour); });
        }
        // The pen moves on for glyphs that were not drawn too, so text starting left of the
        // surface still lines up.
        pen += m.advance;
    }
}

// Splits a text into the lines DrawText shows.
std::vector<std::u32string> BreakLines(FontFace& face, const std::u32string& text, UINT format, int width) {
    // There is at least one line, even for empty text, so DrawText then still reports one line's
    // height. DT_SINGLELINE takes precedence over DT_WORDBREAK.
    std::vector<std::u32string> lines;
    if (format & DT_SINGLELINE) {
        std::u32string line;
        // Line ends are dropped, not turned into blanks: "a\r\nb" becomes "ab".
        for (char32_t c : text)
            if (c != U'\r' && c != U'\n')
                line.push_back(c);
        lines.push_back(std::move(line));
        return lines;
    }
    std::vector<std::u32string> paragraphs(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR, LF and the pair CR LF each end one paragraph, so "a\r\n\nb" gives "a", an empty
        // paragraph and "b".
        if (text[i] == U'\r' || text[i] == U'\n') {
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back().push_back(text[i]);
        }
    }
    for (std::u32string& p : paragraphs) {
        if (!(format & DT_WORDBREAK)) {
            lines.push_back(std::move(p));
            continue;
        }
        // Greedy word wrap: a break goes after the last blank that keeps the line inside the
        // width; a word wider than the width stays whole on its own line.
        std::size_t start = 0;
        // With every advance 10 and a width of 45, "ab cd ef" stops at 'd', since 40 + 10 > 45,
        // goes back to the blank at 2 and yields "ab"; then "cd" and "ef" follow. An empty
        // paragraph passes once and yields an empty line.
        while (true) {
            while (start < p.size() && p[start] == U' ' && start > 0)
                ++start;
            std::size_t end = start, lastBreak = std::u32string::npos;
            int w = 0;
            while (end < p.size()) {
                const int advance = face.Metrics(p[end]).advance;
                // The first character is taken even when it alone is wider than the width.
                if (w + advance > width && end > start)
                    break;
                w += advance;
                if (p[end] == U' ')
                    lastBreak = end;
                ++end;
            }
            if (end < p.size() && p[end] != U' ') {
                // A blank at `start` itself does not count as a break: cutting there would produce
                // an empty line ahead of the long word.
                if (lastBreak != std::u32string::npos && lastBreak > start) {
                    end = lastBreak;
                } else {
                    while (end < p.size() && p[end] != U' ')
                        ++end; // the long word overflows
                }
            }
            std::u32string line = p.substr(start, end - start);
            // Blanks at the end are removed so that they do not shift centred or right-aligned
            // lines.
            while (!line.empty() && line.back() == U' ')
                line.pop_back();
            lines.push_back(std::move(line));
            start = end;
            while (start < p.size() && p[start] == U' ')
                ++start;
            if (start >= p.size())
                break;
        }
    }
    return lines;
}

} // namespace

HFONT CreateFontIndirect(const LOGFONT* log) {
    if (!log)
        return nullptr;
    auto font = std::make_shared<Font>();
    font->type = OBJ_FONT;
    font->log = *log;
    // A caller's name may fill the whole array; this guarantees it ends. Only the description is
    // stored here, and the face is resolved when the font is first used.
    font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(Register(font));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* faceName) {
    LOGFONT log;
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    // Compared with 0 before narrowing: a flag of 256 would otherwise become 0 in a BYTE.
    log.lfItalic = static_cast<BYTE>(italic != 0);
    log.lfUnderline = static_cast<BYTE>(underline != 0);
    log.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    log.lfCharSet = static_cast<BYTE>(charSet);
    log.lfOutPrecision = static_cast<BYTE>(outPrecision);
    log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    log.lfQuality = static_cast<BYTE>(quality);
    log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // Copies at most LF_FACESIZE - 1 characters; CreateFontIndirect writes the final zero after a
    // longer name.
    if (faceName)
        std::strncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&log);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* faceName) {
    return CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                      outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc || !size || (!text && length != 0))
        return FALSE;
    std::lock_guard guard(FontLock());
    FontFace& face = FaceOf(*dc);
    // The text is measured as a single line; nothing here breaks it at line ends.
    size->cx = Width(face, plat::DecodeText(Bytes(text, length)));
    size->cy = face.Ascent() + face.Descent();
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc || !metrics)
        return FALSE;
    std::lock_guard guard(FontLock());
    FontFace& face = FaceOf(*dc);
    *metrics = TEXTMETRIC{};
    metrics->tmAscent = face.Ascent();
    metrics->tmDescent = face.Descent();
    metrics->tmHeight = face.Ascent() + face.Descent();
    metrics->tmAveCharWidth = face.AverageWidth();
    metrics->tmMaxCharWidth = face.Metrics(U'W').advance;
    metrics->tmWeight = dc->state.font->log.lfWeight;
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int length) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc || (!text && length != 0))
        return FALSE;
    std::lock_guard guard(FontLock());
    FontFace& face = FaceOf(*dc);
    const std::u32string chars = plat::DecodeText(Bytes(text, length));
    const UINT align = dc->state.textAlign;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the wider values
    // are compared whole and tested first. DrawLine wants the cell's top-left, so x and y are
    // moved there from the reference point.
    if ((align & TA_CENTER) == TA_CENTER)
        x -= Width(face, chars) / 2;
    else if (align & TA_RIGHT)
        x -= Width(face, chars);
    if ((align & TA_BASELINE) == TA_BASELINE)
        y -= face.Ascent();
    else if (align & TA_BOTTOM)
        y -= face.Ascent() + face.Descent();
    DrawLine(*dc, face, chars, x, y, nullptr);
    return TRUE;
}

int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc || !rect || (!text && length != 0))
        return 0;
    std::lock_guard guard(FontLock());
    FontFace& face = FaceOf(*dc);
    const int lineHeight = face.Ascent() + face.Descent();
    const std::vector<std::u32string> lines =
        BreakLines(face, plat::DecodeText(Bytes(text, length)), format, rect->right - rect->left);
    const int total = lineHeight * static_cast<int>(lines.size());
    // Only measures: left and top stay, right and bottom are moved to fit the lines, and nothing
    // is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const std::u32string& line : lines)
            widest = std::max(widest, Width(face, line));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    // Vertical placement applies to single lines only. With top 10, bottom 50 and a line height of
    // 20, DT_VCENTER starts at 10 + (40 - 20) / 2 = 20.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    RECT limit = *rect;
    // DrawLine takes its limit in bitmap coordinates but x and y in logical ones, so only the
    // limit is shifted here.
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
