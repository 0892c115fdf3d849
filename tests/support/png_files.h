// PNG files written chunk by chunk, for what a decoder must do with what a file holds besides its
// pixels: a stream that runs on past a picture's rows, in one of our own making or another's written
// again; chunks of any kind before its data (a gamma, compressed text); samples of 16 bits.
#pragma once

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pngtest {

using Bytes = std::vector<unsigned char>;

// Appends a chunk of `type` holding `data`, with its length and its check, to `file`.
inline void AppendChunk(Bytes& file, const char* type, const Bytes& data) {
    const std::size_t at = file.size();
    const auto length = static_cast<std::uint32_t>(data.size());
    file.insert(file.end(),
                {static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
                 static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)});
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc = crc32(0, file.data() + at + 4, static_cast<uInt>(data.size() + 4));
    file.insert(file.end(), {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                             static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)});
}

// Appends IDAT chunks of at most 64 KiB to `file` holding one compressed stream: `rows` (as the
// stream holds them, a filter byte before each), then `zeros` bytes of zeros. With `flushRows` the
// rows are whole in the chunks before the zeros' first; the answer is the end of those chunks.
inline std::size_t AppendStream(Bytes& file, Bytes rows, std::uint64_t zeros, bool flushRows) {
    z_stream z{};
    deflateInit(&z, 9);
    Bytes out(1 << 16), zeroes(1 << 20, 0);
    const auto deflateSome = [&](unsigned char* in, std::size_t size, int flush) {
        z.next_in = in;
        z.avail_in = static_cast<uInt>(size);
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            if (z.avail_out < out.size()) {
                AppendChunk(file, "IDAT", Bytes(out.data(), out.data() + out.size() - z.avail_out));
            }
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    deflateSome(rows.data(), rows.size(), flushRows ? Z_SYNC_FLUSH : Z_NO_FLUSH);
    const std::size_t rowsEnd = file.size();
    for (std::uint64_t left = zeros; left > 0; left -= std::min<std::uint64_t>(left, zeroes.size())) {
        deflateSome(zeroes.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, zeroes.size())),
                    Z_NO_FLUSH);
    }
    deflateSome(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return rowsEnd;
}

// The PNG `png` written again with its IDAT chunks as one stream that holds its rows and then `zeros`
// bytes of zeros, every other chunk as it was; empty for a file that is no PNG whose stream inflates.
inline Bytes WithZerosAfterItsRows(const Bytes& png, std::uint64_t zeros) {
    const auto number = [&png](std::size_t at) {
        return static_cast<std::size_t>(png[at]) << 24 | static_cast<std::size_t>(png[at + 1]) << 16 |
               static_cast<std::size_t>(png[at + 2]) << 8 | png[at + 3];
    };
    Bytes head(png.begin(),
               png.begin() + std::min<std::ptrdiff_t>(8, static_cast<std::ptrdiff_t>(png.size())));
    Bytes stream, tail;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = number(at);
        if (length > png.size() - at - 12) {
            return {};
        }
        const auto chunk = png.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::equal(chunk + 4, chunk + 8, "IDAT")) {
            stream.insert(stream.end(), chunk + 8, chunk + 8 + static_cast<std::ptrdiff_t>(length));
        } else {
            Bytes& to = stream.empty() ? head : tail;
            to.insert(to.end(), chunk, chunk + 12 + static_cast<std::ptrdiff_t>(length));
        }
        at += 12 + length;
    }
    Bytes rows(1 << 20);
    uLongf rowsSize = rows.size();
    if (stream.empty() || uncompress(rows.data(), &rowsSize, stream.data(), stream.size()) != Z_OK) {
        return {};
    }
    rows.resize(rowsSize);
    AppendStream(head, std::move(rows), zeros, false);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The rows of a picture of `width` x `height` pixels of `bytesPerPixel` bytes each (as a file stores
// them, 8 or 16 bits a sample, row by row in `pixels`) as its compressed stream holds them: a filter
// byte (none) before each row, an interlaced picture's passes in turn.
inline Bytes StreamRows(int width, int height, int bytesPerPixel, bool interlaced, const Bytes& pixels) {
    Bytes raw;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const int rows = interlaced ? static_cast<int>(PNG_PASS_ROWS(height, pass)) : height;
        const int columns = interlaced ? static_cast<int>(PNG_PASS_COLS(width, pass)) : width;
        if (columns == 0) {
            continue;
        }
        for (int r = 0; r < rows; ++r) {
            raw.push_back(0);
            const int y = interlaced ? static_cast<int>(PNG_ROW_FROM_PASS_ROW(r, pass)) : r;
            for (int c = 0; c < columns; ++c) {
                const int x = interlaced ? static_cast<int>(PNG_COL_FROM_PASS_COL(c, pass)) : c;
                const auto at = pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * bytesPerPixel;
                raw.insert(raw.end(), at, at + bytesPerPixel);
            }
        }
    }
    return raw;
}

// A PNG written chunk by chunk: its header, `chunks` (type and data) before its data, its pixels
// (8 or 16 bits a sample, as StreamRows takes them) in one compressed stream, its end.
struct ChunkedPng {
    int width = 0;
    int height = 0;
    int depth = 8;
    int colourType = PNG_COLOR_TYPE_GRAY;
    bool interlaced = false;
    std::vector<std::pair<const char*, Bytes>> chunks;
    Bytes pixels;
};

inline Bytes WritePng(const ChunkedPng& png) {
    const int channels = png.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : png.colourType == PNG_COLOR_TYPE_RGB     ? 3
                         : png.colourType == PNG_COLOR_TYPE_GA      ? 2
                                                                    : 1;
    const auto number = [](std::uint32_t v) {
        return Bytes{static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                     static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    };
    Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header = number(static_cast<std::uint32_t>(png.width));
    const Bytes height = number(static_cast<std::uint32_t>(png.height));
    header.insert(header.end(), height.begin(), height.end());
    header.insert(header.end(),
                  {static_cast<unsigned char>(png.depth), static_cast<unsigned char>(png.colourType), 0, 0,
                   static_cast<unsigned char>(png.interlaced ? 1 : 0)});
    AppendChunk(file, "IHDR", header);
    for (const auto& [type, data] : png.chunks) {
        AppendChunk(file, type, data);
    }
    AppendStream(file,
                 StreamRows(png.width, png.height, channels * png.depth / 8, png.interlaced, png.pixels), 0,
                 false);
    AppendChunk(file, "IEND", {});
    return file;
}

// A chunk of `type` whose data is `head` and then a compressed stream of `inflated` bytes of
// zeros (as a zTXt chunk holds its text after its keyword, or an iCCP chunk its profile).
inline Bytes CompressedChunkData(Bytes head, std::size_t inflated) {
    Bytes zeros(inflated, 0);
    uLongf size = compressBound(static_cast<uLong>(inflated));
    Bytes stream(size);
    compress2(stream.data(), &size, zeros.data(), static_cast<uLong>(inflated), 9);
    head.insert(head.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
    return head;
}

// The PNG `png` with `chunks` (type and data) after its header chunk, `times` over.
inline Bytes WithChunksAfterItsHeader(const Bytes& png,
                                      const std::vector<std::pair<const char*, Bytes>>& chunks, int times) {
    constexpr std::size_t kHeaderEnd = 8 + 12 + 13;
    if (png.size() < kHeaderEnd) {
        return {};
    }
    Bytes out(png.begin(), png.begin() + kHeaderEnd);
    for (int i = 0; i < times; ++i) {
        for (const auto& [type, data] : chunks) {
            AppendChunk(out, type, data);
        }
    }
    out.insert(out.end(), png.begin() + kHeaderEnd, png.end());
    return out;
}

// A 16 x 16 PNG of pixels that each differ, in alpha too (8 or 16 bits a sample, the low byte of 16
// the high one's complement), written here chunk by chunk: its compressed
// stream holds its rows, flushed so that they are whole in the first IDAT chunk, then `zeros` bytes
// of zeros in IDAT chunks of 64 KiB. `rowsEnd` is the end of the first IDAT chunk.
struct TailedPng {
    std::vector<unsigned char> file;
    std::size_t rowsEnd = 0;
    std::vector<unsigned char> rgba;
};

inline TailedPng PngWithTail(bool interlaced, std::uint64_t zeros, bool sixteen = false) {
    constexpr int kSide = 16;
    TailedPng png;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            png.rgba.insert(png.rgba.end(),
                            {static_cast<unsigned char>(x * 16), static_cast<unsigned char>(y * 16),
                             static_cast<unsigned char>(x * y), static_cast<unsigned char>(255 - x - y * 9)});
        }
    }
    Bytes stored;
    for (std::size_t i = 0; i < png.rgba.size(); ++i) {
        stored.push_back(png.rgba[i]);
        if (sixteen) {
            stored.push_back(static_cast<unsigned char>(~png.rgba[i]));
        }
    }
    Bytes raw = StreamRows(kSide, kSide, sixteen ? 8 : 4, interlaced, stored);
    png.file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    AppendChunk(png.file, "IHDR",
                {0, 0, 0, kSide, 0, 0, 0, kSide, static_cast<unsigned char>(sixteen ? 16 : 8), 6, 0, 0,
                 static_cast<unsigned char>(interlaced ? 1 : 0)});
    png.rowsEnd = AppendStream(png.file, std::move(raw), zeros, true);
    AppendChunk(png.file, "IEND", {});
    return png;
}

} // namespace pngtest
