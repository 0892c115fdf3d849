// The library-backed decoders behind DecodeImage. With `out` null they read the headers only.
#pragma once

#include "platform/gdi/image_decode.h"

#include <cstring>
#include <vector>

namespace plat::codecs {

// A file in memory as the libraries' read callbacks take it: at most what is left, from where the
// last read ended.
struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;

    std::size_t Left() const { return size - at; }
    // Copies `length` bytes, or what is left when `length` is more, and says how many it copied.
    std::size_t Read(void* out, std::size_t length) {
        const std::size_t n = length < Left() ? length : Left();
        std::memcpy(out, data + at, n);
        at += n;
        return n;
    }
};

bool Allowed(int width, int height, const DecodeLimits& limits);
// A pixel of five bits a colour (blue in the low bits, as a BMP and a Targa file store it) to B, G, R,
// each colour's bits repeated into the low ones so that 31 gives 255.
inline void Bgr555ToBgr(unsigned v, std::uint8_t* d) {
    const auto expand = [](unsigned c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); };
    d[0] = expand(v & 31);
    d[1] = expand((v >> 5) & 31);
    d[2] = expand((v >> 10) & 31);
}
// `keepGoing`, where a decoder takes one, is asked as it reads the picture's rows; false gives up.
bool DecodePng(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits, const std::function<bool()>* keepGoing = nullptr);
// A PNG or a GIF read to `width` x `height` (each from 1 to the picture's) through RowSums; false
// for a damaged file, or when `keepGoing` says to stop. An interlaced picture's sums are held for
// every row of the result (RowSums::HeldBytes).
bool DecodePngToSize(const unsigned char* data, std::size_t size, int width, int height, DecodedImage* out,
                     const std::function<bool()>* keepGoing, const DecodeLimits& limits);
bool DecodeGifToSize(const unsigned char* data, std::size_t size, int width, int height, DecodedImage* out,
                     const std::function<bool()>* keepGoing, const DecodeLimits& limits);
// `scale` 1, 2, 4 or 8: the picture decoded at that fraction of its size (`info` still gets its full
// size). At 8 a progressive file is decoded from its DC scans alone (JpegDcScans): each pixel is the
// average of its 8 x 8 block, the colour that of the colour's own blocks. `outOfMemory`, when given,
// is set when the decode failed for its working memory (limits.maxDecoderBytes).
bool DecodeJpeg(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
                const DecodeLimits& limits, int scale = 1, const std::function<bool()>* keepGoing = nullptr,
                bool* outOfMemory = nullptr);
// The first frame of a GIF, asking `keepGoing` as its codes are read. A frame of more codes than its
// pixels can need is refused, as its header is read.
bool DecodeGif(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits, const std::function<bool()>* keepGoing = nullptr);
// Whether the bytes are a Targa file's header and what it says follows (IsTga, with its size), and
// the picture (uncompressed or run-length, colour-mapped, true-colour or grey). A picture whose alpha
// is zero at every pixel is given opaque, and `info->hasAlpha` false.
bool IsTga(const unsigned char* data, std::size_t size, int* width = nullptr, int* height = nullptr);
bool DecodeTga(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits, const std::function<bool()>* keepGoing = nullptr);
// Colours multiplied by their alpha, in place: what a resize averages so that a transparent pixel's
// colour counts for nothing.
void Premultiply(std::uint8_t* pixels, std::size_t count);
// The scans (start-of-scan markers) of a JPEG file, counted up to `limit` + 1, from its marker
// segments and without decoding: segments are skipped by their lengths and entropy-coded data up to
// its next marker, as the decoder does; the count ends at the end of the image or of the bytes.
int CountJpegScans(const unsigned char* data, std::size_t size, int limit);
// The size a JPEG file's frame header gives, found by its segments as CountJpegScans finds them, from
// `*at` (2 for the first look) on: Found, or None when its first scan or its end comes before a frame
// header, or More with `*at` where a look with more of the file's bytes goes on.
enum class JpegFrameLook { More, Found, None };
JpegFrameLook FindJpegFrame(const unsigned char* data, std::size_t size, std::size_t* at, int* width,
                            int* height);
// A progressive JPEG file with only its scans of DC coefficients, every other segment kept as it is,
// ended by an end of image; empty for any other file, or one whose segments do not follow each other.
// Its scans are a few per cent of the file's data, and all an eighth-size decode reads of them.
std::vector<unsigned char> JpegDcScans(const unsigned char* data, std::size_t size);

} // namespace plat::codecs
