#include "platform/gdi/image_decode.h"

#include "platform/gdi/bmp.h"
#include "platform/gdi/decode/codecs.h"

#include <cstring>

namespace plat {

namespace {

bool WithinLimits(int width, int height, const DecodeLimits& limits) {
    return width > 0 && height > 0 && width <= limits.maxDimension && height <= limits.maxDimension &&
           static_cast<std::int64_t>(width) * height <= limits.maxPixels;
}

std::uint8_t Expand5(unsigned v) {
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

bool DecodeBmp(const unsigned char* bytes, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits) {
    BmpLayout layout;
    if (!ParseBmp(bytes, size, &layout, BmpRows::FromOffsetField, limits))
        return false;
    const int bits = layout.header.biBitCount;
    if (info)
        *info = ImageInfo{layout.width, layout.height, bits, false, ImageFormat::Bmp, 1};
    if (!out)
        return true;
    out->width = layout.width;
    out->height = layout.height;
    out->pixels.assign(static_cast<std::size_t>(layout.width) * layout.height * 4, 255);
    const unsigned char* table = bytes + layout.tableOffset;
    for (int y = 0; y < layout.height; ++y) {
        const int stored = layout.topDown ? y : layout.height - 1 - y;
        const unsigned char* row =
            bytes + layout.rowsOffset + static_cast<std::size_t>(stored) * layout.stride;
        std::uint8_t* d = out->pixels.data() + static_cast<std::size_t>(y) * layout.width * 4;
        for (int x = 0; x < layout.width; ++x, d += 4) {
            switch (bits) {
            case 32:
            case 24: {
                const unsigned char* p = row + static_cast<std::size_t>(x) * (bits / 8);
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
                break;
            }
            case 16: {
                const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
                d[0] = Expand5(v & 31);
                d[1] = Expand5((v >> 5) & 31);
                d[2] = Expand5((v >> 10) & 31);
                break;
            }
            default: {
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                const std::size_t index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
                if (index < layout.tableEntries) {
                    d[0] = table[4 * index];
                    d[1] = table[4 * index + 1];
                    d[2] = table[4 * index + 2];
                } else {
                    d[0] = d[1] = d[2] = 0;
                }
            }
            }
        }
    }
    return true;
}

bool Decode(const void* data, std::size_t size, DecodedImage* out, ImageInfo* info,
            const DecodeLimits& limits) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    switch (DetectImageFormat(data, size)) {
    case ImageFormat::Bmp:
        return DecodeBmp(bytes, size, out, info, limits);
    case ImageFormat::Png:
        return codecs::DecodePng(bytes, size, out, info, limits);
    case ImageFormat::Jpeg:
        return codecs::DecodeJpeg(bytes, size, out, info, limits);
    default:
        return false;
    }
}

} // namespace

bool codecs::Allowed(int width, int height, const DecodeLimits& limits) {
    return WithinLimits(width, height, limits);
}

ImageFormat DetectImageFormat(const void* data, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b)
        return ImageFormat::Unknown;
    if (size >= 2 && b[0] == 'B' && b[1] == 'M')
        return ImageFormat::Bmp;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(b, png, 8) == 0)
        return ImageFormat::Png;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool ReadImageInfo(const void* data, std::size_t size, ImageInfo* info, const DecodeLimits& limits) {
    ImageInfo local;
    const bool ok = Decode(data, size, nullptr, &local, limits);
    if (info)
        *info = ok ? local : ImageInfo{};
    return ok;
}

bool DecodeImage(const void* data, std::size_t size, DecodedImage* out, ImageInfo* info,
                 const DecodeLimits& limits) {
    if (!out)
        return false;
    *out = DecodedImage{};
    ImageInfo local;
    const bool ok = Decode(data, size, out, &local, limits);
    if (!ok)
        *out = DecodedImage{};
    if (info)
        *info = ok ? local : ImageInfo{};
    return ok;
}

bool ResizeImage(const DecodedImage& source, int width, int height, DecodedImage* out) {
    if (!out || width < 1 || height < 1 || source.width < 1 || source.height < 1 ||
        source.pixels.size() != static_cast<std::size_t>(source.width) * source.height * 4)
        return false;
    DecodedImage result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Source rows [y0, y1) cover destination row y; at least one.
        int y0 = static_cast<int>(static_cast<std::int64_t>(y) * source.height / height);
        int y1 = static_cast<int>(static_cast<std::int64_t>(y + 1) * source.height / height);
        if (y1 <= y0)
            y1 = y0 + 1;
        for (int x = 0; x < width; ++x) {
            int x0 = static_cast<int>(static_cast<std::int64_t>(x) * source.width / width);
            int x1 = static_cast<int>(static_cast<std::int64_t>(x + 1) * source.width / width);
            if (x1 <= x0)
                x1 = x0 + 1;
            std::uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p =
                    source.pixels.data() + (static_cast<std::size_t>(sy) * source.width + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, p += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
            }
            const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
            std::uint8_t* d = result.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    *out = std::move(result);
    return true;
}

} // namespace plat
