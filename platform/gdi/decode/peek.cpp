#include "platform/gdi/image_decode.h"

#include "platform/gdi/decode/codecs.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

std::int64_t Big16(const unsigned char* p) {
    return (p[0] << 8) | p[1];
}

std::int64_t Big32(const unsigned char* p) {
    return (static_cast<std::int64_t>(Big16(p)) << 16) | Big16(p + 2);
}

std::int64_t Little16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

std::int64_t LittleSigned32(const unsigned char* p) {
    const auto value = static_cast<std::uint32_t>(Little16(p) | (Little16(p + 2) << 16));
    return static_cast<std::int32_t>(value);
}

bool Found(std::int64_t width, std::int64_t height, ImageSize* out) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    *out = ImageSize{width, height};
    return true;
}

// The logical screen, grown by the first frame's descriptor as the decoder grows it.
bool GifSize(const unsigned char* b, std::size_t size, ImageSize* out) {
    if (size < 13) {
        return false;
    }
    const std::int64_t screenWidth = Little16(b + 6), screenHeight = Little16(b + 8);
    std::size_t at = 13 + ((b[10] & 0x80) ? 3u * (2u << (b[10] & 7)) : 0u);
    while (at < size) {
        if (b[at] == 0x2C) {
            if (at + 9 > size) {
                return false;
            }
            const std::int64_t width = std::max(screenWidth, Little16(b + at + 1) + Little16(b + at + 5));
            const std::int64_t height = std::max(screenHeight, Little16(b + at + 3) + Little16(b + at + 7));
            return Found(width, height, out);
        }
        if (b[at] != 0x21 || at + 2 > size) {
            return false;
        }
        at += 2; // introducer and label, then blocks up to an empty one
        while (at < size && b[at] != 0) {
            at += 1 + b[at];
        }
        ++at;
    }
    return false;
}

} // namespace

bool PeekImageSize(const void* data, std::size_t size, ImageSize* out) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b || !out) {
        return false;
    }
    switch (DetectImageFormat(data, size)) {
    case ImageFormat::Png:
        return size >= 24 && std::memcmp(b + 12, "IHDR", 4) == 0 && Found(Big32(b + 16), Big32(b + 20), out);
    case ImageFormat::Bmp: {
        // Only the header the decoder reads: 40 bytes or more.
        if (size < 26 || Little16(b + 14) + (Little16(b + 16) << 16) < 40) {
            return false;
        }
        const std::int64_t height = LittleSigned32(b + 22);
        return Found(LittleSigned32(b + 18), height < 0 ? -height : height, out);
    }
    case ImageFormat::Jpeg: {
        int width = 0, height = 0;
        return codecs::JpegFrameSize(b, size, &width, &height) && Found(width, height, out);
    }
    case ImageFormat::Gif:
        return GifSize(b, size, out);
    case ImageFormat::Tga: {
        int width = 0, height = 0;
        return codecs::IsTga(b, size, &width, &height) && Found(width, height, out);
    }
    default:
        return false;
    }
}

} // namespace plat
