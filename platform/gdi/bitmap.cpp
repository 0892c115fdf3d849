// DIB sections and their rows in other formats.
#include "platform/gdi/gdi.h"
#include "platform/gdi/internal/objects.h"
#include "platform/gdi/internal/pixels.h"

#include <algorithm>
#include <cstring>

using namespace gdi;

namespace {

// The result is positive for either row order, since a negative biHeight only marks rows stored
// from the top down. The most negative LONG has no positive counterpart, which is why
// SupportedFormat refuses it.
int AbsHeight(const BITMAPINFOHEADER& h) {
    return h.biHeight < 0 ? -h.biHeight : h.biHeight;
}

// Accepts uncompressed formats with a full header, a positive width and a height of either sign
// except zero. A biSize above sizeof(BITMAPINFOHEADER) passes too, because TableOf steps over the
// header by its stated size.
bool SupportedFormat(const BITMAPINFOHEADER& h) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == static_cast<LONG>(0x80000000u) || h.biCompression != BI_RGB)
        return false;
    return SupportedBitCount(h.biBitCount);
}

// Bytes per row, with the bits rounded up to whole 32-bit units. Three pixels of 24 bits are 72
// bits: (72 + 31) / 32 gives 3 units, so 12 bytes, of which 9 hold pixels and 3 are padding.
std::size_t Stride(int width, int bitCount) {
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
}

// Colour-table entries that follow a header of this format.
std::size_t TableEntries(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8)
        return 0;
    const std::size_t full = std::size_t{1} << h.biBitCount;
    // A count of 0 means the full table, 16 entries at 4 bits. A larger count than the format can
    // index is capped, so 300 at 8 bits becomes 256 and the copies from the table stay within that
    // bound.
    return h.biClrUsed == 0 ? full : std::min<std::size_t>(h.biClrUsed, full);
}

const RGBQUAD* TableOf(const BITMAPINFO* info) {
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize);
}

// A description of rows in some format, readable with ReadPixel.
Bitmap Describe(const BITMAPINFO* info) {
    Bitmap view;
    view.bitCount = info->bmiHeader.biBitCount;
    view.width = info->bmiHeader.biWidth;
    view.height = AbsHeight(info->bmiHeader);
    const RGBQUAD* table = TableOf(info);
    view.colours.assign(table, table + TableEntries(info->bmiHeader));
    return view;
}

} // namespace

BITMAPINFO TopDownBitmapInfo(int width, int height, WORD bitCount) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // Negative height marks the first row in memory as the top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Builds the bitmap with NewBitmap, copies the caller's colours into it and registers it to obtain
// the handle.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared before any check, so that each failing return leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || !SupportedFormat(info->bmiHeader))
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    auto b = NewBitmap(h.biWidth, AbsHeight(h), h.biBitCount, h.biHeight < 0);
    if (!b)
        return nullptr;
    const std::size_t entries = TableEntries(h);
    // When biClrUsed gives fewer colours than the full table, only that many leading entries are
    // replaced.
    std::copy_n(TableOf(info), entries, b->colours.begin());
    // The caller gets the bitmap's own storage, not a copy: writes through the pointer change the
    // bitmap directly, and the pointer must not be used once the bitmap is gone.
    if (bits)
        *bits = b->bits.data();
    return static_cast<HBITMAP>(Register(b));
}

// The context is ignored: the result has 32 bits per pixel whatever the context holds.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    auto b = NewBitmap(width, height, 32, true);
    return b ? static_cast<HBITMAP>(Register(b)) : nullptr;
}

// Works in three ways: a zero biBitCount asks for a description of the bitmap, null bits ask for
// the size and colour table only, and otherwise rows are copied, converted if the depths differ.
// The result is the bitmap's height for the first two and the number of rows copied for the last.
int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    auto b = LookupAs<Bitmap>(bitmap);
    if (!b || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount == 0) {
        // Query: describe the bitmap itself.
        h.biWidth = b->width;
        // Reported as positive, so a caller that reuses this header to fetch the rows gets them
        // from the bottom up.
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bitCount);
        h.biCompression = BI_RGB;
        h.biSizeImage =
            static_cast<DWORD>(Stride(b->width, b->bitCount) * static_cast<std::size_t>(b->height));
        h.biClrUsed = 0;
        return b->height;
    }
    if (h.biWidth != b->width || AbsHeight(h) != b->height || !SupportedFormat(h))
        return 0;
    // Rows of 8 bits or less are passed as indices into the bitmap's own table.
    if (h.biBitCount <= 8 && h.biBitCount != b->bitCount)
        return 0;
    const std::size_t stride = Stride(b->width, h.biBitCount);
    // This is the size of the whole image, even if fewer lines are requested.
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<std::size_t>(b->height));
    if (h.biBitCount <= 8) {
        h.biClrUsed = 0;
        // The bitmap's whole table is written behind the header, so the caller's structure needs
        // room for all of its entries.
        std::copy(b->colours.begin(), b->colours.end(),
                  reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + h.biSize));
    }
    if (!bits)
        return b->height;
    if (start >= static_cast<UINT>(b->height))
        return 0;
    // The check on start above keeps the subtraction from wrapping. With 10 rows, start 8 and 5
    // lines, 2 rows are copied.
    const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(b->height) - start));
    // Holds only the target format for WritePixel; the pixels go to the caller's buffer.
    Bitmap out;
    out.bitCount = h.biBitCount;
    out.colours = b->colours;
    for (int i = 0; i < count; ++i) {
        const int line = static_cast<int>(start) + i;               // in the caller's row order
        const int y = h.biHeight < 0 ? line : b->height - 1 - line; // from the top
        // Counted from i rather than line, so the first requested row lands at the start of the
        // buffer whatever start is.
        BYTE* dest = static_cast<BYTE*>(bits) + static_cast<std::size_t>(i) * stride;
        const BYTE* src = b->Row(y);
        if (h.biBitCount == b->bitCount) {
            std::memcpy(dest, src, static_cast<std::size_t>(b->stride));
            continue;
        }
        // Bytes that WritePixel does not touch, such as row padding, come out as zero instead of
        // keeping the buffer's old content.
        std::memset(dest, 0, stride);
        for (int x = 0; x < b->width; ++x)
            WritePixel(out, dest, x, ReadPixel(*b, src, x));
    }
    return count;
}

// The counterpart of GetDIBits, with the same row order and clamping, but it also converts between
// depths of 8 bits or less, since the caller's table gives each index a colour.
int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    auto b = LookupAs<Bitmap>(bitmap);
    if (!b || !bits || !info || usage != DIB_RGB_COLORS || !SupportedFormat(info->bmiHeader))
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biWidth != b->width || AbsHeight(h) != b->height || start >= static_cast<UINT>(b->height))
        return 0;
    const Bitmap source = Describe(info);
    // The size test comes first because std::equal reads as many entries from the bitmap's table
    // as the source has.
    const bool sameTable =
        source.colours.size() <= b->colours.size() &&
        std::equal(source.colours.begin(), source.colours.end(), b->colours.begin(),
                   [](const RGBQUAD& x, const RGBQUAD& y) { return std::memcmp(&x, &y, sizeof x) == 0; });
    // Indices can be copied unchanged only if they mean the same colours in both tables; above 8
    // bits there is no table and equal depth is enough.
    const bool raw = h.biBitCount == b->bitCount && (h.biBitCount > 8 || sameTable);
    const std::size_t stride = Stride(b->width, h.biBitCount);
    const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(b->height) - start));
    for (int i = 0; i < count; ++i) {
        const int line = static_cast<int>(start) + i;
        const int y = h.biHeight < 0 ? line : b->height - 1 - line;
        const BYTE* src = static_cast<const BYTE*>(bits) + static_cast<std::size_t>(i) * stride;
        BYTE* dest = b->Row(y);
        if (raw) {
            std::memcpy(dest, src, static_cast<std::size_t>(b->stride));
            continue;
        }
        for (int x = 0; x < b->width; ++x)
            WritePixel(*b, dest, x, ReadPixel(source, src, x));
    }
    return count;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc)
        return CLR_INVALID;
    // Stays CLR_INVALID if the clip leaves nothing of the one-pixel rectangle, as the callback
    // then does not run.
    COLORREF result = CLR_INVALID;
    const int px = x + dc->Dx(), py = y + dc->Dy();
    dc->ForEachClip(RECT{px, py, px + 1, py + 1}, [&](const RECT&) {
        result = PixelToColour(ReadPixel(*dc->state.bitmap, dc->state.bitmap->Row(py), px));
    });
    return result;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF result = CLR_INVALID;
    const int px = x + dc->Dx(), py = y + dc->Dy();
    dc->ForEachClip(RECT{px, py, px + 1, py + 1}, [&](const RECT&) {
        Bitmap& b = *dc->state.bitmap;
        WritePixel(b, b.Row(py), px, ColourToPixel(colour));
        // Read back after writing, so the result is the colour the bitmap actually holds, which
        // can differ from the requested one at lower depths.
        result = PixelToColour(ReadPixel(b, b.Row(py), px));
    });
    return result;
}
