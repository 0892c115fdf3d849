/*
 * Checks the headers of an uncompressed BMP held in memory and works out where its colour table
 * and rows lie, without reading a pixel. Sizes are tested against the limits and the byte count
 * before offsets are handed on. The layout is built in a local and copied to the caller only on
 * success, so a refused file leaves `*out` untouched.
 */
#include "platform/gdi/bmp.h"

#include <cstring>

namespace plat {

namespace {

std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

bool ParseBmp(const void* data, std::size_t size, BmpLayout* out, BmpRows rows, const DecodeLimits& limits) {
    constexpr std::size_t kFileHeader = sizeof(BITMAPFILEHEADER);
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || !out || size < kFileHeader + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    BmpLayout layout;
    std::memcpy(&layout.header, bytes + kFileHeader, sizeof(BITMAPINFOHEADER));
    const BITMAPINFOHEADER& h = layout.header;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size - kFileHeader)
        return false;
    // The lowest 32-bit height is refused because negating it below would overflow.
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == static_cast<LONG>(0x80000000u))
        return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    layout.width = h.biWidth;
    layout.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    layout.topDown = h.biHeight < 0;
    if (layout.width > limits.maxDimension || layout.height > limits.maxDimension ||
        static_cast<std::int64_t>(layout.width) * layout.height > limits.maxPixels)
        return false;

    const std::uint64_t tableOffset = kFileHeader + h.biSize;
    std::uint64_t entries = 0;
    if (bits <= 8) {
        const std::uint64_t full = std::uint64_t{1} << bits;
        // A count of 0 means a full table, so 4 bits a pixel give 16 entries.
        entries = h.biClrUsed == 0 ? full : h.biClrUsed;
        if (entries > full)
            return false;
    }
    if (tableOffset + 4 * entries > size)
        return false;
    layout.tableOffset = static_cast<std::size_t>(tableOffset);
    layout.tableEntries = static_cast<std::size_t>(entries);

    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12
    // bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(layout.width) * bits + 31) / 32 * 4;
    const std::uint64_t rowsOffset =
        rows == BmpRows::BehindTable ? tableOffset + 4 * entries : Le32(bytes + 10);
    // The offset is checked against `size` first, so that the subtraction cannot wrap.
    if (rowsOffset < kFileHeader + sizeof(BITMAPINFOHEADER) || rowsOffset > size ||
        stride * static_cast<std::uint64_t>(layout.height) > size - rowsOffset)
        return false;
    layout.rowsOffset = static_cast<std::size_t>(rowsOffset);
    layout.stride = static_cast<std::size_t>(stride);
    *out = layout;
    return true;
}

} // namespace plat
