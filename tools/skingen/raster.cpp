/*
 * Holds an opaque RGB picture, copies cairo surfaces into it and writes it out as a 24-bit BMP.
 * Cairo's premultiplied pixels lose their alpha on the way: they are blended over a fixed
 * backdrop, or become the key colour where a shape is cut away. The picture must be grown before a
 * surface is put low on it, because pixels outside are dropped.
 */
#include "tools/skingen/raster.h"

#include <cstdio>

namespace skin {

Raster::Raster(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Raster::GrowTo(int height, Rgb fill) {
    if (height <= height_) {
        return;
    }
    // Resizing keeps the pixels already there; only the added ones get the fill.
    pixels_.resize(static_cast<std::size_t>(width_) * height, fill);
    height_ = height;
}

namespace {

std::uint8_t Mix(int over, int under, int alpha) {
    // The weights add up to 255, and the 127 rounds to nearest: 200 over 100 at alpha 128 gives
    // 150.
    return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

std::uint8_t Unpremultiply(int channel, int alpha) {
    // Alpha must not be 0 here. Channel 64 at alpha 128 comes back as 128; a channel above its
    // alpha would pass 255, hence the cap.
    const int v = (channel * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}

} // namespace

void Raster::Put(cairo_surface_t* surface, int x, int y, bool keyed) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    for (int row = 0; row < h; ++row) {
        // Alpha is read from the top byte of each 32-bit word, so the surface has to be an ARGB32
        // image.
        const auto* px =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int col = 0; col < w; ++col) {
            const int tx = x + col;
            const int ty = y + row;
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) {
                continue;
            }
            const std::uint32_t v = px[col];
            const int a = static_cast<int>(v >> 24);
            Rgb c;
            // A keyed shape has no soft edge: below half alpha a pixel is cut away, from 128 up it
            // ends opaque.
            if (keyed && a < 128) {
                Set(tx, ty, kKey);
                continue;
            }
            if (a == 0) {
                c = kEdgeBackdrop;
            } else {
                c = Rgb{Unpremultiply(static_cast<int>((v >> 16) & 0xFF), a),
                        Unpremultiply(static_cast<int>((v >> 8) & 0xFF), a),
                        Unpremultiply(static_cast<int>(v & 0xFF), a)};
                if (a < 255) {
                    c = Rgb{Mix(c.r, kEdgeBackdrop.r, a), Mix(c.g, kEdgeBackdrop.g, a),
                            Mix(c.b, kEdgeBackdrop.b, a)};
                }
            }
            if (c == kKey) {
                c.b = 254; // pure blue is reserved for the cut-away part of a shape
            }
            Set(tx, ty, c);
        }
    }
}

namespace {

void PutLe(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
    }
}

} // namespace

bool Raster::SaveBmp(const std::string& path) const {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width_) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height_);
    std::vector<unsigned char> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    PutLe(out, 54 + imageBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(width_), 4);
    PutLe(out, static_cast<std::uint32_t>(height_), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, imageBytes, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // A positive height in the header means the bottom row comes first.
    for (int row = height_ - 1; row >= 0; --row) {
        for (int col = 0; col < width_; ++col) {
            const Rgb c = Get(col, row);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width_) * 3; pad < rowBytes; ++pad) {
            out.push_back(0);
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closing comes first so the file is closed even after a short write; it can also fail itself
    // when buffered bytes are flushed.
    return std::fclose(f) == 0 && ok;
}

} // namespace skin
