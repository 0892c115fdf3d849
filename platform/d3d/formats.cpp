/*
 * Classifies pixel formats and converts single pixels between their stored form and a 32-bit word
 * with alpha in the top byte. ReadPixel widens each channel to 8 bits and WritePixel cuts it back.
 * Both handle exactly the formats that IsColourFormat accepts. No state is kept, so the functions
 * can be called from any thread.
 */
#include "platform/d3d/formats.h"

#include <cstring>

// Bytes for one pixel or one index. An unlisted format gives 0, so a caller must rule that out
// before it divides by the size or allocates from it.
UINT D3dFormatBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_INDEX32:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_INDEX16:
        return 2;
    case D3DFMT_P8:
        return 1;
    default:
        return 0;
    }
}

namespace plat::d3d {

bool IsTextureFormat(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return true;
    default:
        return false;
    }
}

// Adds R8G8B8, which can be converted here although textures cannot hold it.
bool IsColourFormat(D3DFORMAT format) {
    return IsTextureFormat(format) || format == D3DFMT_R8G8B8;
}

bool IsDepthFormat(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32:
        return true;
    default:
        return false;
    }
}

// Narrower than IsDepthFormat: D16_LOCKABLE, D15S1 and D24X4S4 are recognised as depth formats but
// not supported.
bool IsSupportedDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D32;
}

namespace {

// Scales a channel of the given width to 0..255, and adding half of max rounds to nearest. For 5
// bits, 16 gives (4080 + 15) / 31 = 132 and 31 gives 255. The value must already be masked to its
// width, or the result spills into the next channel.
std::uint32_t Expand(std::uint32_t v, int bits) {
    std::uint32_t max = (1u << bits) - 1;
    return (v * 255 + max / 2) / max;
}

// Copied bytewise because a pixel's address need not be aligned for a 16-bit read.
std::uint16_t Load16(const std::uint8_t* at) {
    std::uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

void Store16(std::uint8_t* at, std::uint32_t v) {
    std::uint16_t w = static_cast<std::uint16_t>(v);
    std::memcpy(at, &w, 2);
}

} // namespace

std::uint32_t ReadPixel(D3DFORMAT format, const std::uint8_t* at) {
    switch (format) {
    case D3DFMT_A8R8G8B8: {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    case D3DFMT_X8R8G8B8: {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        // The unused byte can hold anything, so it is overwritten to make the pixel read as
        // opaque.
        return v | 0xFF000000u;
    }
    case D3DFMT_R8G8B8:
        return 0xFF000000u | (std::uint32_t(at[2]) << 16) | (std::uint32_t(at[1]) << 8) | at[0];
    case D3DFMT_R5G6B5: {
        std::uint32_t v = Load16(at);
        return 0xFF000000u | (Expand(v >> 11, 5) << 16) | (Expand((v >> 5) & 63, 6) << 8) | Expand(v & 31, 5);
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        std::uint32_t v = Load16(at);
        std::uint32_t a = (format == D3DFMT_X1R5G5B5 || (v & 0x8000)) ? 0xFF : 0;
        return (a << 24) | (Expand((v >> 10) & 31, 5) << 16) | (Expand((v >> 5) & 31, 5) << 8) |
               Expand(v & 31, 5);
    }
    case D3DFMT_A4R4G4B4: {
        std::uint32_t v = Load16(at);
        // Multiplying by 17 repeats the four bits and is exact: 15 becomes 255 and 8 becomes 136.
        return (((v >> 12) & 15) * 17u << 24) | (((v >> 8) & 15) * 17u << 16) | (((v >> 4) & 15) * 17u << 8) |
               ((v & 15) * 17u);
    }
    default:
        return 0;
    }
}

void WritePixel(D3DFORMAT format, std::uint32_t argb, std::uint8_t* at) {
    std::uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        std::memcpy(at, &argb, 4);
        break;
    case D3DFMT_R8G8B8:
        at[0] = static_cast<std::uint8_t>(b);
        at[1] = static_cast<std::uint8_t>(g);
        at[2] = static_cast<std::uint8_t>(r);
        break;
    case D3DFMT_R5G6B5:
        // Low bits are dropped, not rounded, which still undoes Expand: 16 was read as 132, and
        // 132 >> 3 is 16 again.
        Store16(at, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // One bit of alpha is left, split at the middle: 127 is stored as 0 and 128 as 1. For
        // X1R5G5B5 the bit is written too, but ReadPixel ignores it.
        Store16(at, ((a >= 128 ? 1u : 0u) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        break;
    case D3DFMT_A4R4G4B4:
        Store16(at, ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        break;
    default:
        break;
    }
}

} // namespace plat::d3d
