// Plain 24-bit pictures as the skin's bitmaps hold them, and the step from a drawn (premultiplied
// alpha) cairo surface to such a picture: where a drawing is transparent the colour key goes in, so
// shaped outlines are cut on the exact key, and partly covered edge pixels are mixed with a dark
// backdrop instead of the key, so no blue fringe survives.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace skin {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The window-shape key: COLORREF 0xFF0000, pure blue.
inline constexpr Rgb kKey{0, 0, 255};
// What a shaped edge is mixed with where the drawing covers a pixel only in part.
inline constexpr Rgb kEdgeBackdrop{14, 15, 17};

class Raster {
public:
    Raster() = default;
    Raster(int width, int height, Rgb fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb Get(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    void Set(int x, int y, Rgb c) { pixels_[static_cast<std::size_t>(y) * width_ + x] = c; }
    void GrowTo(int height, Rgb fill);

    // Copies a drawn surface to (x, y). Pixels below half cover become the key when `keyed`, else the
    // surface is taken as opaque. No pixel but a keyed one ends up pure blue.
    void Put(cairo_surface_t* surface, int x, int y, bool keyed);

    // Writes a bottom-up 24-bit BMP file; false when the file cannot be written.
    bool SaveBmp(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

} // namespace skin
