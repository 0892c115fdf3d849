/*
 * Turns the bytes of a picture file into rows of four-byte pixels, blue first, at full size, at a
 * reduction the format offers, or at a size asked for. The format is told from the leading bytes
 * and Decode hands the file to that format's decoder; with no output given, the same path yields
 * only the picture's properties. A decode to a size reads those properties first, then picks
 * between summing rows as they are read and decoding (reduced, for a JPEG) before averaging. That
 * averaging counts in pixels of the full picture, so a reduced source is weighted by the pixels
 * each of its blocks stands for.
 */
#include "platform/gdi/image_decode.h"

#include "platform/gdi/bmp.h"
#include "platform/gdi/decode/codecs.h"
#include "platform/gdi/decode/row_sums.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// The product is taken in 64 bits, since two sides that each pass maxDimension could still
// overflow an int when multiplied.
bool WithinLimits(int width, int height, const DecodeLimits& limits) {
    return width > 0 && height > 0 && width <= limits.maxDimension && height <= limits.maxDimension &&
           static_cast<std::int64_t>(width) * height <= limits.maxPixels;
}

bool DecodeBmp(const unsigned char* bytes, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits) {
    BmpLayout layout;
    if (!ParseBmp(bytes, size, &layout, BmpRows::FromOffsetField, limits))
        return false;
    const int bits = layout.header.biBitCount;
    if (info)
        *info = ImageInfo{layout.width, layout.height, bits, false, ImageFormat::Bmp, 1};
    // With no output the read ends here, after the layout has been checked and `info` filled but
    // before memory is taken for pixels.
    if (!out)
        return true;
    out->width = layout.width;
    out->height = layout.height;
    // Every byte starts at 255 and the loop writes only the first three of each pixel, so the
    // picture comes out opaque. The fourth byte of a 32-bit pixel is ignored, in keeping with the
    // false given for alpha above.
    out->pixels.assign(static_cast<std::size_t>(layout.width) * layout.height * 4, 255);
    const unsigned char* table = bytes + layout.tableOffset;
    for (int y = 0; y < layout.height; ++y) {
        // Rows are stored bottom first unless the layout says otherwise: in a picture of 3 rows,
        // output row 0 is then stored row 2.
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
                codecs::Bgr555ToBgr(v, d);
                break;
            }
            default: {
                // Pixels are packed from the high bits of each byte down. With 4 bits, x = 0
                // shifts by 4 and x = 1 by 0; with 1 bit, x = 10 is in byte 1 and shifts by 8 - (2
                // + 1) = 5.
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                const std::size_t index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
                // A pixel may hold an index past the entries the file's table has; it becomes
                // black, and the table is not read beyond its end.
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
            const DecodeLimits& limits, int* scale, const std::function<bool()>* keepGoing = nullptr,
            bool* outOfMemory = nullptr) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    const ImageFormat format = DetectImageFormat(data, size);
    // Only the JPEG decoder takes a reduction. For the rest the caller must learn that the pixels
    // are at full size, because ResizeReducedImage checks the source's size against the scale it
    // is given.
    if (format != ImageFormat::Jpeg) {
        *scale = 1;
    }
    switch (format) {
    case ImageFormat::Bmp:
        return DecodeBmp(bytes, size, out, info, limits);
    case ImageFormat::Png:
        return codecs::DecodePng(bytes, size, out, info, limits, keepGoing);
    case ImageFormat::Jpeg:
        return codecs::DecodeJpeg(bytes, size, out, info, limits, *scale, keepGoing, outOfMemory);
    case ImageFormat::Gif:
        return codecs::DecodeGif(bytes, size, out, info, limits, keepGoing);
    case ImageFormat::Tga:
        return codecs::DecodeTga(bytes, size, out, info, limits, keepGoing);
    default:
        return false;
    }
}

// The blocks of `scale` source pixels that the destination pixel `d` of `count` covers in a picture
// of `full` pixels: the picture's pixels are those ResizeImage averages, [d * full / count,
// (d + 1) * full / count), at least one. The blocks between the first and the last are covered
// whole; the first and the last give as many pixels as their weights say.
struct Span {
    int first = 0;
    int count = 0;
    std::uint32_t firstWeight = 0;
    std::uint32_t lastWeight = 0;
    std::uint64_t pixels = 0;
};

// For 3 destination pixels over 10 at scale 4, d = 1 covers pixels 3 to 5: blocks 0 and 1, with
// weights 1 (pixel 3) and 2 (pixels 4 and 5). For d = 2, pixels 6 to 9 give blocks 1 and 2 weights
// of 2 each; the last block has only two real pixels, and its weight counts no more than those.
std::vector<Span> Spans(int count, int full, int scale) {
    std::vector<Span> spans(static_cast<std::size_t>(count));
    for (int d = 0; d < count; ++d) {
        const std::int64_t from = static_cast<std::int64_t>(d) * full / count;
        std::int64_t to = static_cast<std::int64_t>(d + 1) * full / count;
        // When the picture is enlarged a range can be empty: with 4 over 2, d = 0 gives [0, 0).
        // One pixel is taken then, which repeats source pixels. It stays inside the picture, as
        // `from` is at most full - 1.
        if (to <= from) {
            to = from + 1;
        }
        Span& span = spans[static_cast<std::size_t>(d)];
        const std::int64_t first = from / scale, last = (to - 1) / scale;
        span.first = static_cast<int>(first);
        span.count = static_cast<int>(last - first + 1);
        // With two or more blocks, the two weights and `scale` for each block between add up to
        // `pixels`, which is why the sums can be divided by it. With a single block both weights
        // equal `pixels`, and SumSpan uses only the first.
        span.firstWeight = static_cast<std::uint32_t>(std::min((first + 1) * scale, to) - from);
        span.lastWeight = static_cast<std::uint32_t>(to - std::max(last * scale, from));
        span.pixels = static_cast<std::uint64_t>(to - from);
    }
    return spans;
}

// The weighted sums of the four channels of `span`'s blocks, `step` bytes apart from `p` on.
template <class Value>
void SumSpan(const Span& span, std::uint64_t scale, std::size_t step, const Value& value,
             std::uint64_t* out) {
    // `value` adds to the array it is given, so each array must start at zero. Blocks covered
    // whole share one weight, so they are summed plain and multiplied once at the end.
    std::uint64_t middle[4] = {};
    for (int k = 1; k + 1 < span.count; ++k) {
        value(static_cast<std::size_t>(k) * step, middle);
    }
    std::uint64_t first[4] = {}, last[4] = {};
    value(0, first);
    // In a span of one block the last is also the first, and adding it again would count it twice.
    if (span.count > 1) {
        value(static_cast<std::size_t>(span.count - 1) * step, last);
    }
    for (int c = 0; c < 4; ++c) {
        out[c] = middle[c] * scale + first[c] * span.firstWeight +
                 (span.count > 1 ? last[c] * span.lastWeight : 0);
    }
}

} // namespace

// Gives the format decoders the same bounds as the BMP path; the JPEG decoder asks it before it
// makes room for pixels.
bool codecs::Allowed(int width, int height, const DecodeLimits& limits) {
    return WithinLimits(width, height, limits);
}

// Works in place and leaves alpha as it is, so it must run just once on a picture: a second pass
// would darken it again. For c = 200 and a = 128, v is 25728, and (25728 + 100) >> 8 gives 100,
// the rounded value of 100.39.
void codecs::Premultiply(std::uint8_t* pixels, std::size_t count) {
    for (std::uint8_t* p = pixels; p != pixels + count * 4; p += 4) {
        // c x a / 255, rounded, without a division (it is c where a is 255).
        for (int c = 0; c < 3; ++c) {
            const unsigned v = p[c] * p[3] + 128u;
            p[c] = static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
        }
    }
}

ImageFormat DetectImageFormat(const void* data, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b)
        return ImageFormat::Unknown;
    // Each test checks the size before it looks at the bytes, so a file shorter than a signature
    // falls through to the next test.
    if (size >= 2 && b[0] == 'B' && b[1] == 'M')
        return ImageFormat::Bmp;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(b, png, 8) == 0)
        return ImageFormat::Png;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ImageFormat::Jpeg;
    if (size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return ImageFormat::Gif;
    // No signature: last, so that a file that has one is never taken for it.
    if (codecs::IsTga(b, size))
        return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

bool ReadImageInfo(const void* data, std::size_t size, ImageInfo* info, const DecodeLimits& limits) {
    ImageInfo local;
    int scale = 1;
    // No output is passed, so no pixels are asked for. A JPEG with too many scans still succeeds
    // here, with its count in `info`, though a decode of it would fail.
    const bool ok = Decode(data, size, nullptr, &local, limits, &scale);
    if (info)
        *info = ok ? local : ImageInfo{};
    return ok;
}

bool DecodeImageReduced(const void* data, std::size_t size, int scale, DecodedImage* out, int* used,
                        ImageInfo* info, const DecodeLimits& limits, const std::function<bool()>& keepGoing) {
    if (!out || !used)
        return false;
    *out = DecodedImage{};
    ImageInfo local;
    *used = scale;
    // An empty function is passed on as null, since calling an empty std::function throws.
    const bool ok = Decode(data, size, out, &local, limits, used, keepGoing ? &keepGoing : nullptr);
    // A decoder that fails may leave part of its result behind: the JPEG one clears the pixels but
    // can leave the width and height set. The caller gets an empty picture instead.
    if (!ok)
        *out = DecodedImage{};
    if (info)
        *info = ok ? local : ImageInfo{};
    return ok;
}

bool DecodeImage(const void* data, std::size_t size, DecodedImage* out, ImageInfo* info,
                 const DecodeLimits& limits, const std::function<bool()>& keepGoing) {
    int used = 1;
    return DecodeImageReduced(data, size, 1, out, &used, info, limits, keepGoing);
}

namespace {

DecodeFailure ToSize(const void* data, std::size_t size, int width, int height, DecodedImage* out,
                     const std::function<bool()>* keepGoing, const DecodeLimits& limits) {
    ImageInfo info;
    if (!out || width < 1 || height < 1) {
        return DecodeFailure::Damaged;
    }
    // The failed read does not say why it failed, so the size is looked up separately: a header
    // with a size over the limits is told apart from a file that can't be read.
    if (!ReadImageInfo(data, size, &info, limits)) {
        ImageSize header;
        const bool past = PeekImageSize(data, size, &header) &&
                          (header.width > limits.maxDimension || header.height > limits.maxDimension ||
                           header.width * header.height > limits.maxPixels);
        return past ? DecodeFailure::PastLimits : DecodeFailure::Damaged;
    }
    // This has to be asked before decoding, because the decoder's refusal would come back as a
    // plain false and be reported as damage.
    if (info.scans > kMaxJpegScans) {
        return DecodeFailure::TooManyScans;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Row sums serve only when neither side grows. A picture that isn't interlaced takes this way
    // even when its pixels are past maxReadPixels.
    const bool summed = (info.format == ImageFormat::Png || info.format == ImageFormat::Gif) &&
                        width <= info.width && height <= info.height;
    const bool whole = static_cast<std::int64_t>(info.width) * info.height <= limits.maxReadPixels;
    // An interlaced picture is decoded whole where it may be: its sums, held for every row of the
    // result, take more memory than its pixels once the result has an eighth of the picture's.
    if (summed && (!info.interlaced || !whole)) {
        // The sums of an interlaced picture may take no more memory than maxReadPixels pixels
        // would at four bytes each.
        if (info.interlaced && codecs::RowSums::HeldBytes(width, height, true) >
                                   static_cast<std::uint64_t>(limits.maxReadPixels) * 4) {
            return DecodeFailure::InterlacedTooLarge;
        }
        const bool read = info.format == ImageFormat::Png
                              ? codecs::DecodePngToSize(bytes, size, width, height, out, keepGoing, limits)
                              : codecs::DecodeGifToSize(bytes, size, width, height, out, keepGoing, limits);
        return read ? DecodeFailure::None : DecodeFailure::Damaged;
    }
    // The coarsest scale that still has the pixels asked for; then, when what it reads is past what
    // may be held, the finest that is not.
    const auto readPixels = [&info](int s) {
        // Partial blocks at the right and bottom count as blocks, so the division rounds up: 1001
        // x 10 at scale 8 is 126 x 2. ResizeReducedImage expects the same rounding.
        return static_cast<std::int64_t>((info.width + s - 1) / s) * ((info.height + s - 1) / s);
    };
    int scale = 1;
    // Here the division rounds down, so that enough whole blocks remain. For 300 x 200 out of 1000
    // x 800, scale 8 gives 125 and 4 gives 250 across, both too few; 2 gives 500 x 400 and is
    // taken.
    for (const int s : {8, 4, 2}) {
        if (info.width / s >= width && info.height / s >= height) {
            scale = s;
            break;
        }
    }
    if (info.format == ImageFormat::Jpeg) {
        // Starts from the scale just found and only gets coarser. If that is 2 for a picture of
        // 8000 x 6000 and 10 million pixels may be held, 2 reads 12 million and 4 reads 3 million,
        // so 4 is taken. Scale 8 is accepted whatever it reads, and the check below decides on it.
        for (const int s : {1, 2, 4, 8}) {
            if (s >= scale && (readPixels(s) <= limits.maxReadPixels || s == 8)) {
                scale = s;
                break;
            }
        }
    }
    // Other formats are decoded at full size whatever `scale` says, so they are measured at 1.
    if (readPixels(info.format == ImageFormat::Jpeg ? scale : 1) > limits.maxReadPixels) {
        return DecodeFailure::PastReadPixels;
    }
    DecodedImage reduced;
    int used = scale;
    bool outOfMemory = false;
    if (!Decode(data, size, &reduced, nullptr, limits, &used, keepGoing, &outOfMemory)) {
        return outOfMemory ? DecodeFailure::DecoderMemory : DecodeFailure::Damaged;
    }
    // Alpha is multiplied in before the averaging, so that the colour of a transparent pixel
    // doesn't bleed into its neighbours.
    if (info.hasAlpha) {
        codecs::Premultiply(reduced.pixels.data(), reduced.pixels.size() / 4);
    }
    // A read coarser than the size asked is the picture at its most: it is not made larger here.
    if ((reduced.width == width && reduced.height == height) ||
        (reduced.width <= width && reduced.height <= height && used > 1)) {
        *out = std::move(reduced);
        return DecodeFailure::None;
    }
    // The full size goes along with the reduced pixels, since the spans are measured in it. `used`
    // is passed rather than `scale`, because Decode sets it to 1 for formats other than JPEG.
    return ResizeReducedImage(reduced, used, info.width, info.height, width, height, out)
               ? DecodeFailure::None
               : DecodeFailure::Damaged;
}

} // namespace

bool DecodeImageToSize(const void* data, std::size_t size, int width, int height, DecodedImage* out,
                       const std::function<bool()>& keepGoing, const DecodeLimits& limits,
                       DecodeFailure* why) {
    // Whether the decode stopped because it was told to, whatever the decoder makes of it.
    bool stopped = false;
    // Once the caller has said stop, the answer stays false and the caller isn't asked again, even
    // if a decoder goes on asking.
    const std::function<bool()> asked = [&keepGoing, &stopped] {
        stopped = stopped || !keepGoing();
        return !stopped;
    };
    DecodeFailure failure = ToSize(data, size, width, height, out, keepGoing ? &asked : nullptr, limits);
    // A decode that finished in spite of a stop still counts as done; only a failure is renamed.
    if (failure != DecodeFailure::None && stopped) {
        failure = DecodeFailure::Stopped;
    }
    if (why) {
        *why = failure;
    }
    return failure == DecodeFailure::None;
}

// At scale 1 each block is one pixel and each weight is 1, which leaves a plain average over the
// pixels covered.
bool ResizeImage(const DecodedImage& source, int width, int height, DecodedImage* out) {
    return ResizeReducedImage(source, 1, source.width, source.height, width, height, out);
}

bool ResizeReducedImage(const DecodedImage& source, int scale, int fullWidth, int fullHeight, int width,
                        int height, DecodedImage* out) {
    // The source must be exactly the full size divided by `scale`, rounded up, with four bytes a
    // pixel. The spans index it without further checks, so a mismatch here would mean reading past
    // its end.
    if (!out || width < 1 || height < 1 || scale < 1 || fullWidth < 1 || fullHeight < 1 ||
        source.width != (fullWidth + scale - 1) / scale ||
        source.height != (fullHeight + scale - 1) / scale ||
        source.pixels.size() != static_cast<std::size_t>(source.width) * source.height * 4)
        return false;
    const std::vector<Span> columns = Spans(width, fullWidth, scale);
    const std::vector<Span> rows = Spans(height, fullHeight, scale);
    const auto blocks = static_cast<std::uint64_t>(scale);
    const std::size_t stride = static_cast<std::size_t>(source.width) * 4;
    // The result is built apart and moved out last, so `out` may be the source itself, and a
    // refused call leaves it untouched.
    DecodedImage result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* d = result.pixels.data();
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            const std::uint8_t* corner = source.pixels.data() + static_cast<std::size_t>(row.first) * stride +
                                         column.first * std::size_t{4};
            std::uint64_t sum[4];
            // The outer call walks the rows of blocks and the inner one the blocks along each row,
            // so a block's weight is its row weight times its column weight: the number of
            // full-size pixels of it that are covered.
            SumSpan(
                row, blocks, stride,
                [&](std::size_t rowOffset, std::uint64_t* rowSum) {
                    // Needs no zeroing, as SumSpan assigns all four channels of its output;
                    // `rowSum` is added to instead, as SumSpan expects of `value`.
                    std::uint64_t line[4];
                    SumSpan(
                        column, blocks, 4,
                        [&](std::size_t offset, std::uint64_t* pixel) {
                            const std::uint8_t* p = corner + rowOffset + offset;
                            for (int c = 0; c < 4; ++c)
                                pixel[c] += p[c];
                        },
                        line);
                    for (int c = 0; c < 4; ++c)
                        rowSum[c] += line[c];
                },
                sum);
            // The weights add up to `n`, so the mean can't pass 255. Half of `n` is added to round
            // to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3.
            const std::uint64_t n = row.pixels * column.pixels;
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            d += 4;
        }
    }
    *out = std::move(result);
    return true;
}

} // namespace plat
