// Draws the intro film: the program's logo, a glowing disc inside expanding rings of turning colours
// on the player's graphite background, three seconds at 25 frames a second, each frame JPEG-encoded
// into a motion-JPEG AVI.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "core/image/yimage.h"
#include "tools/introgen/avi_writer.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kFps = 25;
constexpr int kFrames = 75;

// Hue 0..1 to an RGB triple at full value.
void Hue(double h, double& r, double& g, double& b) {
    const double x = 6.0 * (h - std::floor(h));
    r = std::clamp(std::fabs(x - 3.0) - 1.0, 0.0, 1.0);
    g = std::clamp(2.0 - std::fabs(x - 2.0), 0.0, 1.0);
    b = std::clamp(2.0 - std::fabs(x - 4.0), 0.0, 1.0);
}

void DrawFrame(YImage& image, int n) {
    const double t = static_cast<double>(n) / kFrames;
    BYTE* bits = image.Bits();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double dx = x - kWidth / 2.0, dy = y - kHeight / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Rings move outwards and their colours turn as the film runs.
            const double ring = 0.5 + 0.5 * std::cos(d / 9.0 - t * 18.0);
            const double fade = std::exp(-d / (60.0 + 220.0 * t));
            double r, g, b;
            Hue(d / 300.0 + t * 0.8 + std::atan2(dy, dx) / 6.2832, r, g, b);
            double k = ring * fade * std::min(1.0, t * 3.0);
            // The logo's core: a disc that grows in the second half and glows white at its rim.
            const double core = 18.0 + 40.0 * std::max(0.0, t - 0.4);
            if (d < core) {
                r = g = b = 1.0;
                k = std::min(1.0, 0.35 + 0.65 * d / core) * std::min(1.0, t * 2.0);
            }
            BYTE* p = bits + (static_cast<std::size_t>(y) * kWidth + x) * 4;
            p[0] = static_cast<BYTE>(std::min(255.0, 28.0 + 227.0 * b * k));
            p[1] = static_cast<BYTE>(std::min(255.0, 26.0 + 229.0 * g * k));
            p[2] = static_cast<BYTE>(std::min(255.0, 24.0 + 231.0 * r * k));
            p[3] = 0;
        }
    }
}

std::vector<std::uint8_t> Encode(const YImage& image) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(kWidth * 3);
    while (c.next_scanline < c.image_height) {
        const BYTE* p = image.Bits() + static_cast<std::size_t>(c.next_scanline) * kWidth * 4;
        for (int x = 0; x < kWidth; ++x) {
            row[x * 3] = p[x * 4 + 2];
            row[x * 3 + 1] = p[x * 4 + 1];
            row[x * 3 + 2] = p[x * 4];
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&c, &line, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kalevo_introgen introreel.dll\n");
        return 2;
    }
    YImage image;
    if (!image.Create(kWidth, kHeight, 32)) {
        return 1;
    }
    std::vector<std::vector<std::uint8_t>> frames;
    for (int n = 0; n < kFrames; ++n) {
        DrawFrame(image, n);
        frames.push_back(Encode(image));
    }
    if (!WriteMjpegAvi(argv[1], kWidth, kHeight, kFps, frames)) {
        std::fprintf(stderr, "introgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
