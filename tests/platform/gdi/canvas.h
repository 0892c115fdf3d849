// A memory context over a 32-bit top-down DIB section, for the drawing tests.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

#include <cstdint>
#include <cstring>

// Lets a test draw through `dc` and check the result through `pixels`, which is the bitmap's own
// memory, stored row by row from the top. The constructor selects the bitmap and fills it; the
// destructor releases both handles, so `pixels` is valid no longer than the object.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    Canvas(int w, int h, COLORREF fill = 0) : width(w), height(h) {
        const BITMAPINFO info = TopDownBitmapInfo(w, h);
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<std::uint32_t*>(bits);
        old = SelectObject(dc, bitmap);
        Fill(fill);
    }
    ~Canvas() {
        // The old object goes back first, since a bitmap still selected cannot be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Fill(COLORREF c) {
        for (int i = 0; i < width * height; ++i)
            pixels[i] = Pixel(c);
    }
    // The pixel word as stored: 0x00RRGGBB.
    static std::uint32_t Pixel(COLORREF c) {
        // COLORREF holds red in its low byte, so RGB(255, 0, 0), 0x0000FF, becomes 0xFF0000.
        return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
    std::uint32_t At(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }
    COLORREF ColourAt(int x, int y) const {
        const std::uint32_t p = At(x, y);
        return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
    }
    int Count(std::uint32_t pixel) const {
        int n = 0;
        for (int i = 0; i < width * height; ++i)
            n += (pixels[i] & 0xFFFFFF) == pixel ? 1 : 0;
        return n;
    }
    bool SameAs(const std::uint32_t* other) const {
        // Unlike At and Count, this compares the top byte too.
        return std::memcmp(pixels, other, static_cast<std::size_t>(width) * height * 4) == 0;
    }
};
