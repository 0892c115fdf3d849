// Copies between contexts: BitBlt, StretchBlt, AlphaBlend and the pattern operations of PatBlt.
#include "platform/gdi/gdi.h"
#include "platform/gdi/internal/objects.h"
#include "platform/gdi/internal/pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace gdi;

namespace {

// These are the operations ApplyRop3 handles. BitBlt and StretchBlt hand other codes to PatBlt,
// which fails for those it does not know.
bool NeedsSource(DWORD rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY;
}

std::uint32_t ApplyRop3(DWORD rop, std::uint32_t dest, std::uint32_t src) {
    switch (rop) {
    case SRCPAINT:
        return dest | src;
    case SRCAND:
        return dest & src;
    case SRCINVERT:
        return dest ^ src;
    case NOTSRCCOPY:
        // The mask keeps the complement within the 24 colour bits: 0x00FF00 becomes 0xFF00FF,
        // without set bits above it.
        return ~src & 0xFFFFFF;
    // Reached by SRCCOPY, the remaining code that NeedsSource lets through.
    default:
        return src;
    }
}

// A private copy of the source rows when source and destination share pixel memory, so that
// overlapping copies read the pixels as they were before the call.
struct SourceRows {
    std::shared_ptr<Bitmap> bitmap;
    // Null until Get first finds that source and destination are the same bitmap.
    std::shared_ptr<Bitmap> copy;

    const Bitmap& Get(const std::shared_ptr<Bitmap>& dest) {
        if (bitmap != dest)
            return *bitmap;
        // Made once, before the first piece is written, and shared by the later pieces. A new copy
        // per piece would pick up pixels that earlier pieces had already changed.
        if (!copy)
            copy = std::make_shared<Bitmap>(*bitmap);
        return *copy;
    }
};

// Rows that can be copied byte for byte: same bits per pixel (whole bytes) and the same colours.
bool SameFormat(const Bitmap& a, const Bitmap& b) {
    // Below 8 bits several pixels share a byte, so a copy could not start at an arbitrary column.
    if (a.bitCount != b.bitCount || a.bitCount < 8)
        return false;
    return a.bitCount > 8 ||
           (a.colours.size() == b.colours.size() &&
            std::memcmp(a.colours.data(), b.colours.data(), a.colours.size() * sizeof(RGBQUAD)) == 0);
}

// The piece is in destination coordinates, and adding the offsets gives the source position. The
// caller must have clipped the piece so that both positions lie inside their bitmaps, as nothing
// is checked here.
void CopyPiece(Bitmap& dest, const Bitmap& src, const RECT& piece, int offsetX, int offsetY, DWORD rop) {
    const int width = piece.right - piece.left;
    const bool byteCopy = rop == SRCCOPY && SameFormat(dest, src);
    for (int y = piece.top; y < piece.bottom; ++y) {
        BYTE* d = dest.Row(y);
        const BYTE* s = src.Row(y + offsetY);
        if (byteCopy) {
            const int bytes = dest.bitCount / 8;
            std::memmove(d + piece.left * bytes, s + (piece.left + offsetX) * bytes,
                         static_cast<std::size_t>(width) * bytes);
            continue;
        }
        for (int x = piece.left; x < piece.right; ++x) {
            const std::uint32_t sp = ReadPixel(src, s, x + offsetX);
            // The two plain copies ignore the destination, so its pixel is not read for them.
            const std::uint32_t dp = rop == SRCCOPY || rop == NOTSRCCOPY ? 0 : ReadPixel(dest, d, x);
            WritePixel(dest, d, x, ApplyRop3(rop, dp, sp));
        }
    }
}

// Clips a copy of `width` x `height` from `sl`, `st` of a source `sourceWidth` x `sourceHeight` to
// `dl`, `dt`: the parts outside the source are left alone in the destination. False when nothing is left.
// The source pixel a stretch samples for destination pixel `p` of `size` from `origin`: the nearest
// of the `sourceSize` from `sourceOrigin`, counted from the far end when mirrored.
int StretchedSource(int p, int origin, int size, int sourceOrigin, int sourceSize, bool mirror) {
    // Samples at the centre of the destination pixel, hence the doubled position plus one.
    // Shrinking 4 pixels to 2 gives 1 * 4 / 4 = 1 and 3 * 4 / 4 = 3; mirrored, these become 2 and
    // 0. The product is formed in 64 bits because position times size can exceed an int. The size
    // must not be zero.
    const long long j = (2LL * (p - origin) + 1) * sourceSize / (2LL * size);
    return sourceOrigin + static_cast<int>(mirror ? sourceSize - 1 - j : j);
}

// v / 255 rounded, for v up to 255 x 255.
unsigned DivideBy255(unsigned v) {
    // Avoids a division by adding a correction of one 256th. For 12700, which is 49.8 times 255,
    // the sum 12828 gives 50 in the inner shift, and 12878 >> 8 is 50.
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

// Trims a copy to the source and moves the destination corner by the same amount, so the remaining
// pixels keep their places. With sl -3, dl 10 and width 20, the copy starts at source column 0 and
// destination column 13 with width 17; a source 12 wide then cuts it to 12.
bool ClipToSource(int& dl, int& dt, int& width, int& height, int& sl, int& st, int sourceWidth,
                  int sourceHeight) {
    if (sl < 0) {
        dl -= sl;
        width += sl;
        sl = 0;
    }
    if (st < 0) {
        dt -= st;
        height += st;
        st = 0;
    }
    width = std::min(width, sourceWidth - sl);
    height = std::min(height, sourceHeight - st);
    // The sizes can be negative here when the rectangle lies wholly outside the source, so callers
    // must not use them after a false result.
    return width > 0 && height > 0;
}

} // namespace

// Turns each operation into a pixel value and a binary raster operation, then lets FillPixels
// apply them to each clipped piece.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc)
        return FALSE;
    // A negative size extends to the left or upwards: x 10 with width -4 covers columns 6 to 9.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    const int left = x + dc->Dx(), top = y + dc->Dy();
    Bitmap& b = *dc->state.bitmap;
    const Brush& brush = *dc->state.brush;
    std::uint32_t pixel = 0;
    // BLACKNESS and WHITENESS keep this default and differ only in the pixel they write.
    int rop2 = R2_COPYPEN;
    switch (rop) {
    case PATCOPY:
    case PATINVERT:
        // A hollow brush paints nothing, which counts as success.
        if (brush.hollow)
            return TRUE;
        pixel = ColourToPixel(brush.colour);
        rop2 = rop == PATCOPY ? R2_COPYPEN : R2_XORPEN;
        break;
    case DSTINVERT:
        // The pixel value stays 0, as inverting depends on the destination alone.
        rop2 = R2_NOT;
        break;
    case BLACKNESS:
        pixel = 0;
        break;
    case WHITENESS:
        pixel = 0xFFFFFF;
        break;
    default:
        return FALSE;
    }
    dc->ForEachClip(RECT{left, top, left + width, top + height},
                    [&](const RECT& piece) { FillPixels(b, piece, pixel, rop2); });
    return TRUE;
}

// Clips to the source first and to the destination's clip region second, then copies piece by
// piece at one fixed offset.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    // Tested before the source is looked up, so operations without a source also work with a null
    // source context.
    if (!NeedsSource(rop))
        return PatBlt(dest, x, y, width, height, rop);
    auto dc = LookupAs<Dc>(dest);
    auto sdc = LookupAs<Dc>(source);
    if (!dc || !sdc)
        return FALSE;
    // Unlike PatBlt, a negative size is not turned round here; it draws nothing and succeeds.
    if (width <= 0 || height <= 0)
        return TRUE;
    SourceRows rows{sdc->state.bitmap, nullptr};
    const Bitmap& sb = *rows.bitmap;
    // Both corners are moved into bitmap coordinates before clipping, because ClipToSource
    // compares them with the size of the source bitmap.
    int dl = x + dc->Dx(), dt = y + dc->Dy();
    int sl = sx + sdc->Dx(), st = sy + sdc->Dy();
    if (!ClipToSource(dl, dt, width, height, sl, st, sb.width, sb.height))
        return TRUE;
    Bitmap& db = *dc->state.bitmap;
    // Source position minus destination position, taken after clipping. With sl 5 and dl 20 the
    // offset is -15, so destination column 22 reads source column 7.
    const int offsetX = sl - dl, offsetY = st - dt;
    dc->ForEachClip(
        RECT{dl, dt, dl + width, dt + height},
        [&](const RECT& piece) { CopyPiece(db, rows.Get(dc->state.bitmap), piece, offsetX, offsetY, rop); },
        &sb);
    return TRUE;
}

// Draws rows straight from the caller's memory. It takes only complete top-down images of 32 bits,
// and returns the line count on success, even when clipping leaves nothing to draw.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT start,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    auto dc = LookupAs<Dc>(hdc);
    if (!dc || !bits || !info || usage != DIB_RGB_COLORS) {
        return 0;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biHeight >= 0 || h.biWidth <= 0 || start != 0 ||
        lines != static_cast<UINT>(-h.biHeight)) {
        return 0;
    }
    const int rowsWide = h.biWidth, rowsHigh = -h.biHeight;
    // No rounding is needed, since 32-bit pixels always fill whole 4-byte units.
    const std::size_t stride = static_cast<std::size_t>(rowsWide) * 4;
    // Sizes above the int range are capped first, as the conversion would otherwise turn them
    // negative. ClipToSource then reduces them to the image.
    int w = static_cast<int>(std::min<DWORD>(width, 0x7FFFFFFF));
    int hh = static_cast<int>(std::min<DWORD>(height, 0x7FFFFFFF));
    int dl = x + dc->Dx(), dt = y + dc->Dy();
    if (!ClipToSource(dl, dt, w, hh, sx, sy, rowsWide, rowsHigh)) {
        return static_cast<int>(lines);
    }
    Bitmap& db = *dc->state.bitmap;
    const int offsetX = sx - dl, offsetY = sy - dt;
    const auto* source = static_cast<const BYTE*>(bits);
    dc->ForEachClip(RECT{dl, dt, dl + w, dt + hh}, [&](const RECT& piece) {
        for (int row = piece.top; row < piece.bottom; ++row) {
            BYTE* d = db.Row(row);
            const BYTE* s = source + static_cast<std::size_t>(row + offsetY) * stride;
            // The fourth byte of each pixel is copied along here, while the slower path below
            // masks it off.
            if (db.bitCount == 32) {
                std::memcpy(d + piece.left * 4, s + (piece.left + offsetX) * 4,
                            static_cast<std::size_t>(piece.right - piece.left) * 4);
                continue;
            }
            for (int col = piece.left; col < piece.right; ++col) {
                WritePixel(db, d, col, Load32(s + (col + offsetX) * 4) & 0xFFFFFF);
            }
        }
    });
    return static_cast<int>(lines);
}

// Scales by picking one source pixel for each destination pixel, without averaging. Negative sizes
// on either side mirror the picture.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop) {
    // Equal positive sizes need no scaling, so BitBlt takes over and can copy whole rows.
    if (width == sw && height == sh && width > 0 && height > 0)
        return BitBlt(dest, x, y, width, height, source, sx, sy, rop);
    if (!NeedsSource(rop))
        return PatBlt(dest, x, y, width, height, rop);
    auto dc = LookupAs<Dc>(dest);
    auto sdc = LookupAs<Dc>(source);
    if (!dc || !sdc)
        return FALSE;
    if (width == 0 || height == 0 || sw == 0 || sh == 0)
        return TRUE;
    // Mirrored only if exactly one of the two sizes is negative, as two reversals cancel out. This
    // has to be worked out before normalise removes the signs.
    const bool mirrorX = (width < 0) != (sw < 0);
    const bool mirrorY = (height < 0) != (sh < 0);
    // Keeps the same pixels covered while making the size positive: origin 30 with size -10
    // becomes origin 20 with size 10.
    auto normalise = [](int& origin, int& size) {
        if (size < 0) {
            origin += size;
            size = -size;
        }
    };
    normalise(x, width);
    normalise(y, height);
    normalise(sx, sw);
    normalise(sy, sh);
    SourceRows rows{sdc->state.bitmap, nullptr};
    Bitmap& db = *dc->state.bitmap;
    const int dl = x + dc->Dx(), dt = y + dc->Dy();
    const int sl = sx + sdc->Dx(), st = sy + sdc->Dy();
    dc->ForEachClip(
        RECT{dl, dt, dl + width, dt + height},
        [&](const RECT& piece) {
            const Bitmap& sb = rows.Get(dc->state.bitmap);
            // The source column of each destination column is the same on every row.
            std::vector<int> srcColumns(static_cast<std::size_t>(piece.right - piece.left));
            for (int px = piece.left; px < piece.right; ++px) {
                srcColumns[static_cast<std::size_t>(px - piece.left)] =
                    StretchedSource(px, dl, width, sl, sw, mirrorX);
            }
            for (int py = piece.top; py < piece.bottom; ++py) {
                const int srcY = StretchedSource(py, dt, height, st, sh, mirrorY);
                // The source rectangle is not clipped beforehand, as that would change the scale.
                // Samples outside the source are skipped instead and leave the destination pixel
                // as it was.
                if (srcY < 0 || srcY >= sb.height)
                    continue;
                BYTE* d = db.Row(py);
                const BYTE* s = sb.Row(srcY);
                for (int px = piece.left; px < piece.right; ++px) {
                    const int srcX = srcColumns[static_cast<std::size_t>(px - piece.left)];
                    if (srcX < 0 || srcX >= sb.width)
                        continue;
                    const std::uint32_t sp = ReadPixel(sb, s, srcX);
                    const std::uint32_t dp = rop == SRCCOPY || rop == NOTSRCCOPY ? 0 : ReadPixel(db, d, px);
                    WritePixel(db, d, px, ApplyRop3(rop, dp, sp));
                }
            }
        },
        rows.bitmap.get());
    return TRUE;
}

// Scales like StretchBlt but without mirroring, and lays the source over the destination using the
// alpha of each source pixel.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
    // Only blending by per-pixel alpha is supported, with the constant alpha at 255 so that it has
    // no effect.
    if (blend.BlendOp != AC_SRC_OVER || blend.AlphaFormat != AC_SRC_ALPHA || blend.SourceConstantAlpha != 255)
        return FALSE;
    auto dc = LookupAs<Dc>(dest);
    auto sdc = LookupAs<Dc>(source);
    // The source needs 32 bits because its alpha is read from the fourth byte of each pixel.
    if (!dc || !sdc || width < 0 || height < 0 || sw < 0 || sh < 0 || sdc->state.bitmap->bitCount != 32)
        return FALSE;
    if (width == 0 || height == 0 || sw == 0 || sh == 0)
        return TRUE;
    SourceRows rows{sdc->state.bitmap, nullptr};
    Bitmap& db = *dc->state.bitmap;
    const int dl = x + dc->Dx(), dt = y + dc->Dy();
    const int sl = sx + sdc->Dx(), st = sy + sdc->Dy();
    dc->ForEachClip(
        RECT{dl, dt, dl + width, dt + height},
        [&](const RECT& piece) {
            const Bitmap& sb = rows.Get(dc->state.bitmap);
            std::vector<int> srcColumns(static_cast<std::size_t>(piece.right - piece.left));
            for (int px = piece.left; px < piece.right; ++px) {
                srcColumns[static_cast<std::size_t>(px - piece.left)] =
                    StretchedSource(px, dl, width, sl, sw, false);
            }
            for (int py = piece.top; py < piece.bottom; ++py) {
                const int srcY = StretchedSource(py, dt, height, st, sh, false);
                if (srcY < 0 || srcY >= sb.height)
                    continue;
                BYTE* d = db.Row(py);
                const BYTE* s = sb.Row(srcY);
                for (int px = piece.left; px < piece.right; ++px) {
                    const int srcX = srcColumns[static_cast<std::size_t>(px - piece.left)];
                    if (srcX < 0 || srcX >= sb.width)
                        continue;
                    const BYTE* p = s + 4 * srcX;
                    const unsigned alpha = p[3];
                    if (alpha == 0)
                        continue;
                    std::uint32_t over = Load32(p) & 0xFFFFFF;
                    // A fully opaque pixel replaces the destination, so the destination is read
                    // only for partial alpha.
                    if (alpha != 255) {
                        const std::uint32_t under = ReadPixel(db, d, px);
                        over = 0;
                        for (int shift = 0; shift < 24; shift += 8) {
                            // Source colours are taken as already multiplied by alpha, so only the
                            // destination is scaled. With alpha 128, source 100 and destination
                            // 200, the sum is 100 + 200 * 127 / 255, about 200.
                            const unsigned c =
                                p[shift / 8] + DivideBy255(((under >> shift) & 0xFF) * (255 - alpha));
                            // A source colour larger than its alpha can push the sum above 255;
                            // without the cap it would spill into the next channel.
                            over |= std::min(c, 255u) << shift;
                        }
                    }
                    WritePixel(db, d, px, over);
                }
            }
        },
        rows.bitmap.get());
    return TRUE;
}
