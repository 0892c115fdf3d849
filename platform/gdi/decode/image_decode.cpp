#include "platform/gdi/image_decode.h"

#include "platform/gdi/bmp.h"
#include "platform/gdi/decode/codecs.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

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

// `*scale` is the reduction asked for, and becomes the one the format allows.
bool Decode(const void* data, std::size_t size, DecodedImage* out, ImageInfo* info,
            const DecodeLimits& limits, int* scale) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    const ImageFormat format = DetectImageFormat(data, size);
    if (format != ImageFormat::Jpeg) {
        *scale = 1;
    }
    switch (format) {
    case ImageFormat::Bmp:
        return DecodeBmp(bytes, size, out, info, limits);
    case ImageFormat::Png:
        return codecs::DecodePng(bytes, size, out, info, limits);
    case ImageFormat::Jpeg:
        return codecs::DecodeJpeg(bytes, size, out, info, limits, *scale);
    default:
        return false;
    }
}

// The blocks of `scale` source pixels that the destination pixel `d` of `count` covers in a picture
// of `full` pixels, each with the number of the picture's pixels it gives: the picture's pixels are
// those ResizeImage averages, [d * full / count, (d + 1) * full / count), at least one.
struct Span {
    int first = 0; // the first block
    std::vector<std::uint32_t> weights;
};

std::vector<Span> Spans(int count, int full, int scale) {
    std::vector<Span> spans(static_cast<std::size_t>(count));
    for (int d = 0; d < count; ++d) {
        const std::int64_t from = static_cast<std::int64_t>(d) * full / count;
        std::int64_t to = static_cast<std::int64_t>(d + 1) * full / count;
        if (to <= from) {
            to = from + 1;
        }
        Span& span = spans[static_cast<std::size_t>(d)];
        span.first = static_cast<int>(from / scale);
        for (std::int64_t block = span.first; block * scale < to; ++block) {
            const std::int64_t start = std::max(block * scale, from);
            const std::int64_t end = std::min({(block + 1) * scale, to, static_cast<std::int64_t>(full)});
            span.weights.push_back(static_cast<std::uint32_t>(end - start));
        }
    }
    return spans;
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
    int scale = 1;
    const bool ok = Decode(data, size, nullptr, &local, limits, &scale);
    if (info)
        *info = ok ? local : ImageInfo{};
    return ok;
}

bool DecodeImageReduced(const void* data, std::size_t size, int scale, DecodedImage* out, int* used,
                        ImageInfo* info, const DecodeLimits& limits) {
    if (!out || !used)
        return false;
    *out = DecodedImage{};
    ImageInfo local;
    *used = scale;
    const bool ok = Decode(data, size, out, &local, limits, used);
    if (!ok)
        *out = DecodedImage{};
    if (info)
        *info = ok ? local : ImageInfo{};
    return ok;
}

bool DecodeImage(const void* data, std::size_t size, DecodedImage* out, ImageInfo* info,
                 const DecodeLimits& limits) {
    int used = 1;
    return DecodeImageReduced(data, size, 1, out, &used, info, limits);
}

bool ResizeImage(const DecodedImage& source, int width, int height, DecodedImage* out) {
    return ResizeReducedImage(source, 1, source.width, source.height, width, height, out);
}

bool ResizeReducedImage(const DecodedImage& source, int scale, int fullWidth, int fullHeight, int width,
                        int height, DecodedImage* out) {
    if (!out || width < 1 || height < 1 || scale < 1 || fullWidth < 1 || fullHeight < 1 ||
        source.width != (fullWidth + scale - 1) / scale ||
        source.height != (fullHeight + scale - 1) / scale ||
        source.pixels.size() != static_cast<std::size_t>(source.width) * source.height * 4)
        return false;
    const std::vector<Span> columns = Spans(width, fullWidth, scale);
    const std::vector<Span> rows = Spans(height, fullHeight, scale);
    DecodedImage result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* d = result.pixels.data();
    for (const Span& row : rows) {
        const std::uint64_t rowPixels =
            std::accumulate(row.weights.begin(), row.weights.end(), std::uint64_t{0});
        for (const Span& column : columns) {
            const std::uint64_t columnPixels =
                std::accumulate(column.weights.begin(), column.weights.end(), std::uint64_t{0});
            std::uint64_t sum[4] = {};
            for (std::size_t j = 0; j < row.weights.size(); ++j) {
                const std::uint8_t* p =
                    source.pixels.data() +
                    ((static_cast<std::size_t>(row.first) + j) * source.width + column.first) * 4;
                std::uint64_t line[4] = {};
                for (const std::uint32_t w : column.weights) {
                    for (int c = 0; c < 4; ++c)
                        line[c] += static_cast<std::uint64_t>(p[c]) * w;
                    p += 4;
                }
                for (int c = 0; c < 4; ++c)
                    sum[c] += line[c] * row.weights[j];
            }
            const std::uint64_t n = rowPixels * columnPixels;
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            d += 4;
        }
    }
    *out = std::move(result);
    return true;
}

} // namespace plat
