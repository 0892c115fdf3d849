// JPEG files made in memory for the decoder tests: an orange picture, a photograph-like one and one
// of hard edges, plain or progressive, and a file split into as many more scans as a test asks for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace jpegtest {

// A picture of the rows `fill` writes (`components` bytes a pixel in `input`'s colour space), at the
// quality given, plain or progressive; `setup` may change the compressor's settings after the defaults.
inline std::vector<unsigned char> EncodeWith(int width, int height, int components, J_COLOR_SPACE input,
                                             bool progressive, int quality,
                                             const std::function<void(jpeg_compress_struct&)>& setup,
                                             const std::function<void(int y, unsigned char* row)>& fill) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = input;
    jpeg_set_defaults(&cinfo);
    if (setup) {
        setup(cinfo);
    }
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(static_cast<int>(cinfo.next_scanline), row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// A picture of the rows `fill` writes (R, G, B bytes), at the quality given, plain or progressive.
inline std::vector<unsigned char> EncodeRows(int width, int height, bool progressive, int quality,
                                             const std::function<void(int y, unsigned char* row)>& fill) {
    return EncodeWith(width, height, 3, JCS_RGB, progressive, quality, {}, fill);
}

inline std::vector<unsigned char> EncodeJpeg(int width, int height, bool progressive = false) {
    return EncodeRows(width, height, progressive, 95, [width](int, unsigned char* row) {
        for (int x = 0; x < width; ++x) {
            row[3 * x] = 200; // orange
            row[3 * x + 1] = 100;
            row[3 * x + 2] = 0;
        }
    });
}

// A picture of one ink (cyan, magenta, yellow and black, 0 to 255 of each) in four components, as
// print software writes it: each sample the paper its ink leaves, 255 less the ink, stored as CMYK or as
// YCCK (the library turns the first three into luma and chroma as it writes), with the Adobe marker
// that names which, or without it; plain or progressive. ImageMagick's CMYK JPEGs hold such samples:
// its red (`convert -size 64x48 xc:red -colorspace CMYK`) is YCCK that reads back as 255, 0, 0, 255,
// as this one's red does.
inline std::vector<unsigned char> EncodeInk(int width, int height, const unsigned char (&ink)[4],
                                            J_COLOR_SPACE stored, bool progressive, bool adobe = true) {
    return EncodeWith(
        width, height, 4, JCS_CMYK, progressive, 95,
        [stored, adobe](jpeg_compress_struct& cinfo) {
            jpeg_set_colorspace(&cinfo, stored);
            cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
        },
        [&ink, width](int, unsigned char* row) {
            for (int i = 0; i < width * 4; ++i) {
                row[i] = static_cast<unsigned char>(255 - ink[i % 4]);
            }
        });
}

// A photograph-like picture: smooth ramps with a little noise, so that every scan carries data.
inline std::vector<unsigned char> EncodePhoto(int width, int height, bool progressive) {
    unsigned seed = 12345;
    return EncodeRows(width, height, progressive, 90, [&seed, width, height](int y, unsigned char* row) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const unsigned noise = (seed >> 16) & 15;
            row[3 * x] = static_cast<unsigned char>(std::min(x * 240 / width + noise, 255u));
            row[3 * x + 1] = static_cast<unsigned char>(std::min(y * 240 / height + noise, 255u));
            row[3 * x + 2] =
                static_cast<unsigned char>(std::min((x + y) * 240 / (width + height) + noise, 255u));
        }
    });
}

// Hard edges: squares of `side` pixels, black and white, with a red stripe through every third.
inline std::vector<unsigned char> EncodeSquares(int width, int height, int side, bool progressive) {
    return EncodeRows(width, height, progressive, 90, [width, side](int y, unsigned char* row) {
        for (int x = 0; x < width; ++x) {
            const bool white = (x / side + y / side) % 2 == 0;
            const bool red = (x / side) % 3 == 0 && y % side < side / 3;
            row[3 * x] = red || white ? 255 : 0;
            row[3 * x + 1] = white && !red ? 255 : 0;
            row[3 * x + 2] = white && !red ? 255 : 0;
        }
    });
}

// A progressive file with `count` more scans before its end: each refines nothing (the last
// coefficient of the first component, all of it one end-of-band run) in a handful of bytes, yet
// has the decoder pass over every block of the component. The decoder only warns of the repeats.
inline std::vector<unsigned char> WithTinyScans(std::vector<unsigned char> jpeg, int count) {
    // The first component's id, from the progressive frame header.
    unsigned char component = 1;
    for (std::size_t i = 2; i + 11 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2) {
            component = jpeg[i + 10];
            break;
        }
    }
    // One AC table of one code, "0", for a run of 2^14 + 2^14 - 1 blocks (0xE0 and 14 bits of 1):
    // longer than any component of these tests.
    const std::vector<unsigned char> table = {0xFF, 0xC4, 0x00, 0x14, 0x11, 1, 0, 0, 0, 0, 0,
                                              0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0xE0};
    const std::vector<unsigned char> scan = {0xFF, 0xDA, 0x00, 0x08, 1,    component, 0x01,
                                             63,   63,   0x0D, 0x7F, 0xFF, 0x00}; // the run, its 0xFF stuffed
    std::vector<unsigned char> out(jpeg.begin(), jpeg.end() - 2);                 // without the end of image
    out.insert(out.end(), table.begin(), table.end());
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), scan.begin(), scan.end());
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// The file with the picture size its frame header gives changed, the coded data kept: what a decode
// of it would cost follows from the header, yet it is made in no time. Hostile files are made so.
inline std::vector<unsigned char> WithFrameSize(std::vector<unsigned char> jpeg, int width, int height) {
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return jpeg;
}

} // namespace jpegtest
