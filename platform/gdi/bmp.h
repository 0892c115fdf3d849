// The layout of a BMP file held in memory, checked against its size: what the image decoder and
// the off-screen images need to take its rows without reading outside the bytes.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/image_decode.h"

#include <cstddef>

namespace plat {

struct BmpLayout {
    BITMAPINFOHEADER header; // biSize as in the file, height as stored (negative: top-down)
    int width = 0;
    int height = 0; // positive
    bool topDown = false;
    std::size_t tableOffset = 0;  // colour table (RGBQUAD entries)
    std::size_t tableEntries = 0; // entries present in the file
    std::size_t rowsOffset = 0;
    std::size_t stride = 0; // bytes per stored row
};

enum class BmpRows {
    FromOffsetField, // where the file header's offset field says (what other readers do)
    BehindTable,     // directly behind the header and the colour table (what the skins rely on)
};

// Uncompressed 1, 4, 8, 16 (5-5-5), 24 and 32-bit files with a header of 40 bytes or more.
// 8-bit files take as many colours as the colours-used field says (256 when it is 0), as do 1 and
// 4-bit files. False when anything lies outside `size` or passes the limits.
bool ParseBmp(const void* data, std::size_t size, BmpLayout* out, BmpRows rows = BmpRows::FromOffsetField,
              const DecodeLimits& limits = {});

} // namespace plat
