// Draws the shape packages' images and the engine textures into a folder:
//   kalevo_shapegen <folder>
// writes <folder>/64, /128 and /256 with every shape image at that size, and <folder>/tex with the
// engine textures. Each image is drawn once at 256 pixels and averaged down, so the small sizes keep
// smooth edges.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/shapegen/bmp_writer.h"
#include "tools/shapegen/shape_catalogue.h"

namespace {

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::vector<Rgb8> ToPixels(const std::vector<Colour>& colours) {
    std::vector<Rgb8> out;
    out.reserve(colours.size());
    for (const Colour& c : colours) {
        out.push_back({ToByte(c.r), ToByte(c.g), ToByte(c.b)});
    }
    return out;
}

bool WriteCanvas(const std::filesystem::path& path, const Canvas& canvas) {
    std::vector<Colour> colours;
    for (int y = 0; y < canvas.Size(); ++y) {
        for (int x = 0; x < canvas.Size(); ++x) {
            colours.push_back(canvas.At(x, y));
        }
    }
    return WriteBmp24(path.string(), canvas.Size(), canvas.Size(), ToPixels(colours));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalevo_shapegen <folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code error;
    for (const char* sub : {"64", "128", "256", "tex"}) {
        std::filesystem::create_directories(root / sub, error);
    }
    for (const std::string& name : ShapeImageNames()) {
        Canvas large(256);
        if (!DrawShapeImage(name, large)) {
            std::fprintf(stderr, "shapegen: no drawing for %s\n", name.c_str());
            return 1;
        }
        const Canvas medium = large.Halved();
        const Canvas small = medium.Halved();
        if (!WriteCanvas(root / "256" / name, large) || !WriteCanvas(root / "128" / name, medium) ||
            !WriteCanvas(root / "64" / name, small)) {
            std::fprintf(stderr, "shapegen: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    std::vector<Colour> handle;
    DrawResponseHandle(handle, 64, 32);
    if (!WriteBmp24((root / "tex" / "FreButton.bmp").string(), 64, 32, ToPixels(handle))) {
        std::fprintf(stderr, "shapegen: cannot write FreButton.bmp\n");
        return 1;
    }
    return 0;
}
