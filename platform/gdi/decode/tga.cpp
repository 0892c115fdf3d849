// Targa pictures: colour-mapped, true-colour and grey, stored as they are or run-length packed.
#include "platform/gdi/decode/codecs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace plat::codecs {

namespace {

constexpr std::size_t kHeaderBytes = 18;
// A packet's count byte gives 1 to 128 pixels.
constexpr std::uint64_t kMostPixelsOfAPacket = 128;

enum class Kind { Mapped, TrueColour, Grey };

struct TgaHeader {
    Kind kind = Kind::TrueColour;
    bool packed = false;
    int width = 0;
    int height = 0;
    int depth = 0;          // bits of a stored pixel
    int pixelBytes = 0;     // bytes of a stored pixel
    int mapFirst = 0;       // the index of the map's first entry
    int mapLength = 0;      // entries
    int mapEntryBits = 0;   // 15, 16, 24 or 32 for a colour-mapped picture
    bool alphaBits = false; // the descriptor gives the pixels alpha bits
    bool topDown = false;
    bool rightToLeft = false;
    std::size_t mapOffset = 0;
    std::size_t pixelsOffset = 0;
};

unsigned Little16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

bool EntryBitsValid(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The file has no signature: it is taken for a Targa picture only where every field of its header
// holds with the others and the file holds what the header says comes after it (the ID, the map, and
// the pixels' bytes, or the fewest bytes its packets could give them in). What follows the pixels (a
// footer, extension and developer areas) is not read.
bool ReadTgaHeader(const unsigned char* b, std::size_t size, TgaHeader* h) {
    if (!b || size < kHeaderBytes) {
        return false;
    }
    const int mapType = b[1];
    const int type = b[2];
    h->mapFirst = static_cast<int>(Little16(b + 3));
    h->mapLength = static_cast<int>(Little16(b + 5));
    h->mapEntryBits = b[7];
    h->width = static_cast<int>(Little16(b + 12));
    h->height = static_cast<int>(Little16(b + 14));
    h->depth = b[16];
    const int descriptor = b[17];
    h->packed = type >= 9;
    switch (type) {
    case 1:
    case 9:
        h->kind = Kind::Mapped;
        break;
    case 2:
    case 10:
        h->kind = Kind::TrueColour;
        break;
    case 3:
    case 11:
        h->kind = Kind::Grey;
        break;
    default:
        return false;
    }
    // Interleaved rows (the descriptor's top two bits) went out with the format's first version.
    if (mapType > 1 || (descriptor & 0xC0) != 0 || h->width < 1 || h->height < 1) {
        return false;
    }
    if (h->kind == Kind::Mapped) {
        if (mapType != 1 || h->mapLength < 1 || !EntryBitsValid(h->mapEntryBits) || h->depth != 8) {
            return false;
        }
    } else {
        // A map beside true-colour or grey pixels is allowed, and not used.
        if (mapType == 1 && h->mapLength > 0 && !EntryBitsValid(h->mapEntryBits)) {
            return false;
        }
        const bool depthValid = h->kind == Kind::Grey ? h->depth == 8 : EntryBitsValid(h->depth);
        if (!depthValid) {
            return false;
        }
    }
    h->pixelBytes = (h->depth + 7) / 8;
    h->alphaBits = (descriptor & 0x0F) != 0;
    h->rightToLeft = (descriptor & 0x10) != 0;
    h->topDown = (descriptor & 0x20) != 0;
    const std::uint64_t mapBytes =
        mapType == 1 ? static_cast<std::uint64_t>(h->mapLength) * ((h->mapEntryBits + 7) / 8) : 0;
    h->mapOffset = kHeaderBytes + b[0];
    const std::uint64_t pixelsOffset = h->mapOffset + mapBytes;
    const std::uint64_t pixels = static_cast<std::uint64_t>(h->width) * static_cast<std::uint64_t>(h->height);
    const std::uint64_t pixelBytes =
        h->packed ? (pixels + kMostPixelsOfAPacket - 1) / kMostPixelsOfAPacket * (1 + h->pixelBytes)
                  : pixels * static_cast<std::uint64_t>(h->pixelBytes);
    if (pixelsOffset > size || pixelBytes > size - pixelsOffset) {
        return false;
    }
    h->pixelsOffset = static_cast<std::size_t>(pixelsOffset);
    return true;
}

// One stored pixel or map entry of `bits` to B, G, R, A. A 32-bit value's fourth byte is its alpha
// whatever the descriptor says: netpbm writes its alpha under a descriptor of no alpha bits, and
// every other reader takes it. A 16-bit value's top bit is its alpha only where the descriptor says
// the picture has alpha bits; a 15-bit value's top bit never is.
void ToBgra(const unsigned char* p, int bits, bool alpha, std::uint8_t* d) {
    switch (bits) {
    case 8:
        d[0] = d[1] = d[2] = p[0];
        d[3] = 255;
        break;
    case 15:
    case 16: {
        const unsigned v = Little16(p);
        Bgr555ToBgr(v, d);
        d[3] = bits == 16 && alpha && (v & 0x8000) == 0 ? 0 : 255;
        break;
    }
    default:
        d[0] = p[0];
        d[1] = p[1];
        d[2] = p[2];
        d[3] = bits == 32 ? p[3] : 255;
        break;
    }
}

// The picture's pixels in their stored order, to B, G, R, A: `pixel(source, d)` turns one stored
// pixel into four bytes. A packet may run on from one stored row into the next (writers of the
// format's first version pack a picture as one stream), but not past the last: its pixels, and the
// bytes it reads, are no more than what is left of the picture and of the file.
class PixelReader {
public:
    PixelReader(const unsigned char* data, std::size_t size, const TgaHeader& header)
        : at_(data + header.pixelsOffset), end_(data + size),
          bytes_(static_cast<std::size_t>(header.pixelBytes)), packed_(header.packed) {}

    // `count` pixels to `d` on, `step` bytes apart; false when the file ends first.
    template <class Pixel>
    bool Read(int count, std::uint8_t* d, std::ptrdiff_t step, const Pixel& pixel) {
        while (count > 0) {
            if (!packed_) {
                left_ = count;
                repeat_ = false;
            } else if (left_ == 0) {
                if (at_ == end_) {
                    return false;
                }
                left_ = (*at_ & 0x7F) + 1;
                repeat_ = (*at_ & 0x80) != 0;
                ++at_;
                if (repeat_) {
                    if (static_cast<std::size_t>(end_ - at_) < bytes_) {
                        return false;
                    }
                    pixel(at_, run_);
                    at_ += bytes_;
                }
            }
            const int n = std::min(left_, count);
            if (repeat_) {
                for (int i = 0; i < n; ++i, d += step) {
                    std::memcpy(d, run_, 4);
                }
            } else {
                if (static_cast<std::size_t>(end_ - at_) / bytes_ < static_cast<std::size_t>(n)) {
                    return false;
                }
                for (int i = 0; i < n; ++i, d += step, at_ += bytes_) {
                    pixel(at_, d);
                }
            }
            left_ -= n;
            count -= n;
        }
        return true;
    }

    // Whether the last packet ended with the picture.
    bool Ended() const { return left_ == 0; }

private:
    const unsigned char* at_;
    const unsigned char* end_;
    std::size_t bytes_;
    bool packed_;
    int left_ = 0; // pixels left of the current packet
    bool repeat_ = false;
    std::uint8_t run_[4] = {};
};

template <class Pixel>
bool ReadPixels(const unsigned char* data, std::size_t size, const TgaHeader& h, DecodedImage* out,
                const std::function<bool()>* keepGoing, const Pixel& pixel) {
    PixelReader reader(data, size, h);
    const std::size_t stride = static_cast<std::size_t>(h.width) * 4;
    for (int stored = 0; stored < h.height; ++stored) {
        if ((stored & 31) == 0 && keepGoing && *keepGoing && !(*keepGoing)()) {
            return false;
        }
        const int y = h.topDown ? stored : h.height - 1 - stored;
        std::uint8_t* row = out->pixels.data() + static_cast<std::size_t>(y) * stride;
        if (!reader.Read(h.width, h.rightToLeft ? row + stride - 4 : row, h.rightToLeft ? -4 : 4, pixel)) {
            return false;
        }
    }
    return reader.Ended();
}

// Whether the picture has alpha, as ToBgra takes it: stored pixels or map entries of 32 bits, or of
// 16 under the descriptor's alpha bits.
bool HasAlpha(const TgaHeader& h) {
    const int bits = h.kind == Kind::Mapped ? h.mapEntryBits : h.depth;
    return bits == 32 || (h.alphaBits && bits == 16);
}

} // namespace

bool IsTga(const unsigned char* data, std::size_t size, int* width, int* height) {
    TgaHeader h;
    if (!ReadTgaHeader(data, size, &h)) {
        return false;
    }
    if (width) {
        *width = h.width;
    }
    if (height) {
        *height = h.height;
    }
    return true;
}

bool DecodeTga(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits, const std::function<bool()>* keepGoing) {
    TgaHeader h;
    if (!ReadTgaHeader(data, size, &h) || !Allowed(h.width, h.height, limits)) {
        return false;
    }
    const bool alpha = HasAlpha(h);
    if (info) {
        *info = ImageInfo{h.width, h.height, h.pixelBytes * 8, alpha, ImageFormat::Tga, 1};
    }
    if (!out) {
        return true;
    }
    DecodedImage result;
    result.width = h.width;
    result.height = h.height;
    result.pixels.resize(static_cast<std::size_t>(h.width) * h.height * 4);
    bool read = false;
    if (h.kind == Kind::Mapped) {
        // Indices the map does not hold are opaque black.
        std::uint8_t colours[256][4];
        const int entryBytes = (h.mapEntryBits + 7) / 8;
        for (int i = 0; i < 256; ++i) {
            const int entry = i - h.mapFirst;
            if (entry < 0 || entry >= h.mapLength) {
                const std::uint8_t black[4] = {0, 0, 0, 255};
                std::memcpy(colours[i], black, 4);
            } else {
                ToBgra(data + h.mapOffset + static_cast<std::size_t>(entry) * entryBytes, h.mapEntryBits,
                       h.alphaBits, colours[i]);
            }
        }
        read = ReadPixels(
            data, size, h, &result, keepGoing,
            [&colours](const unsigned char* p, std::uint8_t* d) { std::memcpy(d, colours[*p], 4); });
    } else {
        read = ReadPixels(data, size, h, &result, keepGoing, [&h](const unsigned char* p, std::uint8_t* d) {
            ToBgra(p, h.depth, h.alphaBits, d);
        });
    }
    if (!read) {
        return false;
    }
    // Writers that keep no alpha often leave its bits zero, declared or not: a picture whose every
    // pixel would be transparent shows nothing anywhere, and is taken as opaque instead.
    if (alpha) {
        bool seen = false;
        for (std::size_t i = 3; i < result.pixels.size() && !seen; i += 4) {
            seen = result.pixels[i] != 0;
        }
        if (!seen) {
            for (std::size_t i = 3; i < result.pixels.size(); i += 4) {
                result.pixels[i] = 255;
            }
            if (info) {
                info->hasAlpha = false;
            }
        }
    }
    *out = std::move(result);
    return true;
}

} // namespace plat::codecs
