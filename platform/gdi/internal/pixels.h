// Pixel access for every bitmap format. Pixels travel as 0x00RRGGBB words (the B, G, R, X byte order
// of a 32-bit DIB read as a little-endian word).
#pragma once

#include "platform/gdi/internal/objects.h"

#include <cstdint>
#include <cstring>

namespace gdi {

inline std::uint32_t ColourToPixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

inline COLORREF PixelToColour(std::uint32_t p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

inline std::uint32_t QuadToPixel(const RGBQUAD& q) {
    return (std::uint32_t{q.rgbRed} << 16) | (std::uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

inline std::uint32_t Load32(const BYTE* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(BYTE* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Palette index of the colour nearest to `pixel`.
int NearestIndex(const Bitmap& b, std::uint32_t pixel);

inline std::uint32_t ReadPixel(const Bitmap& b, const BYTE* row, int x) {
    switch (b.bitCount) {
    case 32:
        return Load32(row + 4 * x) & 0xFFFFFF;
    case 24: {
        const BYTE* p = row + 3 * x;
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    case 16: {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, bl = v & 31;
        return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((bl << 3) | (bl >> 2));
    }
    default: {
        const int bits = b.bitCount;
        const int perByte = 8 / bits;
        const int shift = 8 - bits * (x % perByte + 1);
        const std::size_t index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
        return index < b.colours.size() ? QuadToPixel(b.colours[index]) : 0;
    }
    }
}

inline void WritePixel(Bitmap& b, BYTE* row, int x, std::uint32_t pixel) {
    switch (b.bitCount) {
    case 32:
        Store32(row + 4 * x, pixel & 0xFFFFFF);
        return;
    case 24: {
        BYTE* p = row + 3 * x;
        p[0] = static_cast<BYTE>(pixel);
        p[1] = static_cast<BYTE>(pixel >> 8);
        p[2] = static_cast<BYTE>(pixel >> 16);
        return;
    }
    case 16: {
        const unsigned v = (((pixel >> 19) & 31) << 10) | (((pixel >> 11) & 31) << 5) | ((pixel >> 3) & 31);
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        return;
    }
    default: {
        const int bits = b.bitCount;
        const int perByte = 8 / bits;
        const int shift = 8 - bits * (x % perByte + 1);
        const int mask = ((1 << bits) - 1) << shift;
        BYTE& cell = row[x / perByte];
        cell = static_cast<BYTE>((cell & ~mask) | ((NearestIndex(b, pixel) << shift) & mask));
        return;
    }
    }
}

// Applies a binary raster operation (R2_*) of a pen or brush pixel to a destination pixel.
inline std::uint32_t ApplyRop2(int rop2, std::uint32_t dest, std::uint32_t pen) {
    switch (rop2) {
    case R2_BLACK:
        return 0;
    case R2_NOT:
        return ~dest & 0xFFFFFF;
    case R2_XORPEN:
        return (dest ^ pen) & 0xFFFFFF;
    case R2_NOP:
        return dest;
    case R2_WHITE:
        return 0xFFFFFF;
    default:
        return pen;
    }
}

// Fills a rectangle (bitmap coordinates, already clipped) through a raster operation.
void FillPixels(Bitmap& b, const RECT& r, std::uint32_t pixel, int rop2);

} // namespace gdi
