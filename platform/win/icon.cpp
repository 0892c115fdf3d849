// Drawing program icons: their pixels blended one by one over the context's, so the context's clip
// and origin apply as to any other drawing.
#include "platform/win/icon.h"

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/win/resource.h"

namespace {

BYTE Blend(unsigned over, unsigned under, unsigned alpha) {
    return static_cast<BYTE>((over * alpha + under * (255 - alpha) + 127) / 255);
}

} // namespace

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    if (!dc || !GetIconPixels(icon, &pixels, &width, &height))
        return FALSE;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const std::uint32_t p = pixels[row * width + col];
            const unsigned alpha = p >> 24;
            if (alpha == 0)
                continue;
            const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            COLORREF colour = RGB(r, g, b);
            if (alpha < 255) {
                const COLORREF under = GetPixel(dc, x + col, y + row);
                if (under == CLR_INVALID)
                    continue; // clipped away
                colour = RGB(Blend(r, GetRValue(under), alpha), Blend(g, GetGValue(under), alpha),
                             Blend(b, GetBValue(under), alpha));
            }
            SetPixel(dc, x + col, y + row, colour);
        }
    }
    return TRUE;
}
