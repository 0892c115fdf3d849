// PNG files written here chunk by chunk, for what a decoder must do with a stream that runs on past
// a picture's rows.
#pragma once

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pngtest {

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
    // The rows as the stream holds them: a filter byte (none) before each, the passes' pixels in turn.
    std::vector<unsigned char> raw;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const int rows = interlaced ? static_cast<int>(PNG_PASS_ROWS(kSide, pass)) : kSide;
        const int columns = interlaced ? static_cast<int>(PNG_PASS_COLS(kSide, pass)) : kSide;
        for (int r = 0; r < rows; ++r) {
            raw.push_back(0);
            const int y = interlaced ? static_cast<int>(PNG_ROW_FROM_PASS_ROW(r, pass)) : r;
            for (int c = 0; c < columns; ++c) {
                const int x = interlaced ? static_cast<int>(PNG_COL_FROM_PASS_COL(c, pass)) : c;
                const unsigned char* p = png.rgba.data() + (y * kSide + x) * 4;
                for (int k = 0; k < 4; ++k) {
                    raw.push_back(p[k]);
                    if (sixteen) {
                        raw.push_back(static_cast<unsigned char>(~p[k]));
                    }
                }
            }
        }
    }
    const auto chunk = [&png](const char* type, const std::vector<unsigned char>& data) {
        const std::size_t at = png.file.size();
        const auto length = static_cast<std::uint32_t>(data.size());
        png.file.insert(png.file.end(),
                        {static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
                         static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)});
        png.file.insert(png.file.end(), type, type + 4);
        png.file.insert(png.file.end(), data.begin(), data.end());
        const uLong crc = crc32(0, png.file.data() + at + 4, static_cast<uInt>(data.size() + 4));
        png.file.insert(png.file.end(),
                        {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                         static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)});
    };
    png.file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    chunk("IHDR", {0, 0, 0, kSide, 0, 0, 0, kSide, static_cast<unsigned char>(sixteen ? 16 : 8), 6, 0, 0,
                   static_cast<unsigned char>(interlaced ? 1 : 0)});
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<unsigned char> out(1 << 16), zeroes(1 << 16, 0);
    const auto deflateSome = [&](unsigned char* in, std::size_t size, int flush) {
        z.next_in = in;
        z.avail_in = static_cast<uInt>(size);
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            if (z.avail_out < out.size()) {
                chunk("IDAT", std::vector<unsigned char>(out.data(), out.data() + out.size() - z.avail_out));
            }
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    deflateSome(raw.data(), raw.size(), Z_SYNC_FLUSH);
    png.rowsEnd = png.file.size();
    for (std::uint64_t left = zeros; left > 0; left -= std::min<std::uint64_t>(left, zeroes.size())) {
        deflateSome(zeroes.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, zeroes.size())),
                    Z_NO_FLUSH);
    }
    deflateSome(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    chunk("IEND", {});
    return png;
}

} // namespace pngtest
