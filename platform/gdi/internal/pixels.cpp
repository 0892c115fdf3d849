/*
 * Matches colours to a bitmap's palette and fills rectangles, using the inline pixel readers and
 * writers of its header.
 */
#include "platform/gdi/internal/pixels.h"

namespace gdi {

int NearestIndex(const Bitmap& b, std::uint32_t pixel) {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < b.colours.size(); ++i) {
        const std::uint32_t c = QuadToPixel(b.colours[i]);
        long d = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const long delta =
                static_cast<long>((c >> shift) & 0xFF) - static_cast<long>((pixel >> shift) & 0xFF);
            d += delta * delta;
        }
        // The strict comparison keeps the lowest index when entries tie; an empty palette leaves
        // the answer at 0.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void FillPixels(Bitmap& b, const RECT& r, std::uint32_t pixel, int rop2) {
    for (int y = r.top; y < r.bottom; ++y) {
        BYTE* row = b.Row(y);
        // A plain copy into 32-bit rows needs no read of the destination, so words are stored
        // directly.
        if (b.bitCount == 32 && rop2 == R2_COPYPEN) {
            for (int x = r.left; x < r.right; ++x)
                Store32(row + 4 * x, pixel);
            continue;
        }
        for (int x = r.left; x < r.right; ++x)
            WritePixel(b, row, x, ApplyRop2(rop2, ReadPixel(b, row, x), pixel));
    }
}

} // namespace gdi
