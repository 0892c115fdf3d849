// What the window layer needs beyond the Windows calls to make window contexts over its surfaces:
// a context whose origin sits inside a larger bitmap (a child window inside its top-level
// window's surface) and whose drawing is clipped to the visible part of the window.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <cstddef>
#include <memory>
#include <mutex>

namespace plat {

// Offset of the context's device origin inside the selected bitmap. Device coordinates (clip
// regions, viewport origin) are relative to it.
bool SetDCOrigin(HDC hdc, int x, int y);
bool GetDCOrigin(HDC hdc, POINT* origin);
// Clip in bitmap coordinates that the application's own clip region can't widen (a window's
// visible area); null removes it. The context keeps a copy.
bool SetDCVisibleRegion(HDC hdc, HRGN region);

// Direct view of a bitmap's pixel memory. `row0` is the top row, `stride` the byte step to the row
// below (negative for bottom-up bitmaps).
struct BitmapPixels {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::ptrdiff_t stride = 0;
    unsigned char* row0 = nullptr;
};
bool GetBitmapPixels(HBITMAP bitmap, BitmapPixels* out);
// For a bitmap whose pixels another thread writes directly (through GetBitmapPixels, holding `lock`):
// every drawing call through a context that reads or writes the bitmap then holds `lock` too, one call
// at a time, never across calls. Null takes the lock away.
bool SetBitmapPixelLock(HBITMAP bitmap, std::shared_ptr<std::mutex> lock);
// The bitmap selected into a context (the stock 1 x 1 bitmap of a fresh memory context).
HBITMAP GetDCBitmap(HDC hdc);

// Live objects of the layer (contexts, bitmaps, brushes, pens, fonts, regions), stock objects
// excluded; tests use it to find leaks.
std::size_t LiveObjectCount();

} // namespace plat
