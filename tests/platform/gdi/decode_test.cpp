#include "platform/gdi/bmp.h"
#include "platform/gdi/image_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "tests/support/gif_files.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/png_files.h"

namespace {

using jpegtest::EncodeJpeg;
using plat::DecodedImage;
using plat::ImageInfo;

// 3 x 2 RGBA pixels: red, green, blue / white, black, half-transparent grey.
const unsigned char kRgba[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                               255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};

// A PNG of `width` x `height` pixels of `format` (libpng's simplified formats), written by libpng.
std::vector<unsigned char> PngOf(int width, int height, png_uint_32 format, const unsigned char* pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
    std::vector<unsigned char> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr));
    out.resize(size);
    return out;
}

std::vector<unsigned char> EncodePng() {
    return PngOf(3, 2, PNG_FORMAT_RGBA, kRgba);
}

TEST(Decode, PngKeepsAlphaAndGivesBgra) {
    const auto png = EncodePng();
    DecodedImage image;
    ImageInfo info;
    ASSERT_TRUE(plat::DecodeImage(png.data(), png.size(), &image, &info));
    EXPECT_EQ(info.format, plat::ImageFormat::Png);
    EXPECT_TRUE(info.hasAlpha);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    const unsigned char red[4] = {0, 0, 255, 255}, grey[4] = {128, 128, 128, 128};
    EXPECT_EQ(std::memcmp(image.pixels.data(), red, 4), 0);
    EXPECT_EQ(std::memcmp(image.pixels.data() + 20, grey, 4), 0);
}

TEST(Decode, JpegGivesOpaqueBgraNearTheColour) {
    const auto jpeg = EncodeJpeg(16, 8);
    DecodedImage image;
    ImageInfo info;
    ASSERT_TRUE(plat::DecodeImage(jpeg.data(), jpeg.size(), &image, &info));
    EXPECT_EQ(info.format, plat::ImageFormat::Jpeg);
    EXPECT_EQ(info.bitCount, 24);
    ASSERT_EQ(image.width, 16);
    const unsigned char* p = image.pixels.data() + (5 * 16 + 7) * 4;
    EXPECT_NEAR(p[2], 200, 6);
    EXPECT_NEAR(p[1], 100, 6);
    EXPECT_NEAR(p[0], 0, 6);
    EXPECT_EQ(p[3], 255);
}

// A CMYK or YCCK JPEG (print software's, ImageMagick's) reads as a browser shows it without a colour
// profile: each sample taken as the paper its ink leaves, and multiplied by the black's, R = C x K /
// 255 and so on; a file without the Adobe marker alike. So whole, reduced (at an eighth, a progressive
// file from its DC scans alone) and decoded to a size.
TEST(Decode, ACmykJpegReadsAsABrowserShowsIt) {
    struct Colour {
        const char* what;
        unsigned char ink[4]; // cyan, magenta, yellow, black
        int r, g, b;
    };
    const Colour colours[] = {
        {"red", {0, 255, 255, 0}, 255, 0, 0},
        {"green", {255, 0, 255, 0}, 0, 255, 0},
        {"blue", {255, 255, 0, 0}, 0, 0, 255},
        {"grey", {0, 0, 0, 128}, 127, 127, 127},
        {"white", {0, 0, 0, 0}, 255, 255, 255},
        {"black", {0, 0, 0, 255}, 0, 0, 0},
        {"half cyan under half black", {128, 0, 0, 128}, 63, 127, 127},
    };
    struct Stored {
        const char* what;
        J_COLOR_SPACE space;
        bool adobe;
    };
    const Stored kinds[] = {
        {"CMYK", JCS_CMYK, true}, {"YCCK", JCS_YCCK, true}, {"CMYK, no Adobe marker", JCS_CMYK, false}};
    const auto expectColour = [](const DecodedImage& image, const Colour& c) {
        ASSERT_FALSE(image.pixels.empty());
        const unsigned char* p =
            image.pixels.data() +
            (static_cast<std::size_t>(image.height / 2) * image.width + image.width / 2) * 4;
        EXPECT_NEAR(p[2], c.r, 6);
        EXPECT_NEAR(p[1], c.g, 6);
        EXPECT_NEAR(p[0], c.b, 6);
        EXPECT_EQ(p[3], 255);
    };
    for (const Colour& c : colours) {
        for (const Stored& kind : kinds) {
            for (const bool progressive : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", " + kind.what + (progressive ? ", progressive" : ""));
                const auto jpeg = jpegtest::EncodeInk(64, 48, c.ink, kind.space, progressive, kind.adobe);
                DecodedImage image;
                ImageInfo info;
                ASSERT_TRUE(plat::DecodeImage(jpeg.data(), jpeg.size(), &image, &info));
                EXPECT_EQ(info.format, plat::ImageFormat::Jpeg);
                EXPECT_EQ(info.bitCount, 32);
                EXPECT_EQ(image.width, 64);
                expectColour(image, c);
                for (const int scale : {1, 2, 4, 8}) {
                    SCOPED_TRACE(scale);
                    DecodedImage reduced;
                    int used = 0;
                    ASSERT_TRUE(plat::DecodeImageReduced(jpeg.data(), jpeg.size(), scale, &reduced, &used));
                    EXPECT_EQ(used, scale);
                    EXPECT_EQ(reduced.width, 64 / scale);
                    expectColour(reduced, c);
                }
                DecodedImage sized;
                ASSERT_TRUE(plat::DecodeImageToSize(jpeg.data(), jpeg.size(), 20, 15, &sized));
                EXPECT_EQ(sized.width, 20);
                expectColour(sized, c);
            }
        }
    }
}

TEST(Decode, DamagedTruncatedAndOversizedFilesAreRefused) {
    const auto png = EncodePng();
    const auto jpeg = EncodeJpeg(16, 8);
    plat::DecodeLimits tight;
    tight.maxPixels = 100;
    DecodedImage image;
    for (const auto* file : {&png, &jpeg}) {
        EXPECT_FALSE(plat::DecodeImage(file->data(), file->size() / 2, &image));
        EXPECT_TRUE(image.pixels.empty());
        std::vector<unsigned char> damaged = *file;
        for (std::size_t i = 20; i < damaged.size(); i += 7)
            damaged[i] ^= 0x5A;
        plat::DecodeImage(damaged.data(), damaged.size(), &image); // must not crash; either answer
    }
    EXPECT_FALSE(plat::DecodeImage(jpeg.data(), jpeg.size(), &image, nullptr, tight)); // 128 pixels
    EXPECT_TRUE(plat::ReadImageInfo(png.data(), png.size(), nullptr, tight));
    const unsigned char unknown[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'};
    EXPECT_FALSE(plat::DecodeImage(unknown, sizeof unknown, &image));

    // A BMP header that claims more rows than the file holds, and one past the dimension cap.
    std::vector<unsigned char> bmp(54 + 16, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    BITMAPINFOHEADER h;
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 3;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::memcpy(bmp.data() + 14, &h, 40);
    bmp[10] = 54;
    EXPECT_FALSE(plat::DecodeImage(bmp.data(), bmp.size(), &image));
    h.biHeight = 2;
    std::memcpy(bmp.data() + 14, &h, 40);
    EXPECT_TRUE(plat::DecodeImage(bmp.data(), bmp.size(), &image));
    h.biWidth = 1 << 20;
    std::memcpy(bmp.data() + 14, &h, 40);
    EXPECT_FALSE(plat::ReadImageInfo(bmp.data(), bmp.size(), nullptr));
}

// A picture split into thousands of tiny scans holds a decode for a pass over it per scan (a 4096 x
// 4096 one of 12,000 scans in 650 KB took 23 s): past kMaxJpegScans the file is refused before its
// decode starts, though its header reads, with the count. Files as encoders write them decode, and
// so does one of as many scans as the decoder takes; bytes of a start of scan inside another
// segment are no scan.
TEST(Decode, JpegsOfMoreScansThanTheDecoderTakesAreRefused) {
    const auto plain = EncodeJpeg(64, 32);
    const auto progressive = EncodeJpeg(64, 32, true);
    ImageInfo info;
    ASSERT_TRUE(plat::ReadImageInfo(progressive.data(), progressive.size(), &info));
    const int encoded = info.scans;
    EXPECT_GT(encoded, 1);
    std::vector<unsigned char> commented(plain.begin(), plain.begin() + 2);
    commented.insert(commented.end(), {0xFF, 0xFE, 0x03, 0x22});
    for (int i = 0; i < 200; ++i)
        commented.insert(commented.end(), {0xFF, 0xDA, 0x00, 0x08});
    commented.insert(commented.end(), plain.begin() + 2, plain.end());

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int scans;
        bool decodes;
    };
    const Case cases[] = {
        {"plain", plain, 1, true},
        {"progressive", progressive, encoded, true},
        {"a comment of start-of-scan bytes", commented, 1, true},
        {"as many scans as the decoder takes",
         jpegtest::WithTinyScans(progressive, plat::kMaxJpegScans - encoded), plat::kMaxJpegScans, true},
        {"one scan more", jpegtest::WithTinyScans(progressive, plat::kMaxJpegScans - encoded + 1),
         plat::kMaxJpegScans + 1, false},
        {"thousands of scans", jpegtest::WithTinyScans(progressive, 5000), plat::kMaxJpegScans + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(plat::ReadImageInfo(c.bytes.data(), c.bytes.size(), &info));
        EXPECT_EQ(info.width, 64);
        EXPECT_EQ(info.scans, c.scans);
        DecodedImage image;
        ASSERT_EQ(plat::DecodeImage(c.bytes.data(), c.bytes.size(), &image, &info), c.decodes);
        // An eighth-size decode, of a progressive file's DC scans alone, takes the same files.
        DecodedImage reduced;
        int scale = 0;
        ASSERT_EQ(plat::DecodeImageReduced(c.bytes.data(), c.bytes.size(), 8, &reduced, &scale), c.decodes);
        if (c.decodes) {
            const unsigned char* p = image.pixels.data() + (10 * 64 + 30) * 4;
            EXPECT_NEAR(p[2], 200, 6);
            EXPECT_NEAR(p[1], 100, 6);
            EXPECT_EQ(scale, 8);
            ASSERT_EQ(reduced.width, 8);
            ASSERT_EQ(reduced.height, 4);
            p = reduced.pixels.data() + (1 * 8 + 3) * 4;
            EXPECT_NEAR(p[2], 200, 6);
            EXPECT_NEAR(p[1], 100, 6);
        } else {
            EXPECT_TRUE(image.pixels.empty());
            EXPECT_TRUE(reduced.pixels.empty());
        }
    }
}

TEST(Decode, ResizeAveragesWhenShrinking) {
    DecodedImage source;
    source.width = 4;
    source.height = 1;
    source.pixels = {0, 0, 0, 255, 100, 100, 100, 255, 50, 50, 50, 255, 250, 250, 250, 255};
    DecodedImage out;
    ASSERT_TRUE(plat::ResizeImage(source, 2, 1, &out));
    EXPECT_EQ(out.pixels[0], 50);
    EXPECT_EQ(out.pixels[4], 150);
    EXPECT_FALSE(plat::ResizeImage(source, 0, 1, &out));
}

// A PNG of `width` x `height` whose pixels each differ, in the given format and colour type.
std::vector<unsigned char> PatternPng(int width, int height, png_uint_32 format) {
    const int channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(format));
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>((i * 37 + i / 7) & 0xFF);
    }
    return PngOf(width, height, format, pixels.data());
}

// Colours multiplied by their alpha, rounded: what a decode to a size gives of a picture with alpha.
void Premultiply(DecodedImage& image) {
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            image.pixels[i + c] =
                static_cast<unsigned char>((image.pixels[i + c] * image.pixels[i + 3] + 127) / 255);
        }
    }
}

// A PNG decoded straight to a smaller size, a row at a time, gives what decoding it whole and
// resizing its premultiplied pixels gives (within the rounding of each pixel's premultiplied colour,
// which the decode to a size does once for the sum); asked to stop, it gives nothing.
TEST(Decode, APngDecodedToASizeEqualsItsResize) {
    struct Case {
        int width, height;
        png_uint_32 format;
        int toWidth, toHeight;
    };
    const Case cases[] = {
        {97, 61, PNG_FORMAT_RGBA, 13, 7}, {97, 61, PNG_FORMAT_RGB, 97, 61}, {64, 64, PNG_FORMAT_GRAY, 1, 1},
        {50, 40, PNG_FORMAT_GA, 49, 3},   {300, 5, PNG_FORMAT_RGBA, 7, 5},
    };
    for (const Case& c : cases) {
        const auto png = PatternPng(c.width, c.height, c.format);
        DecodedImage whole, resized, direct;
        ASSERT_TRUE(plat::DecodeImage(png.data(), png.size(), &whole));
        Premultiply(whole);
        ASSERT_TRUE(plat::ResizeImage(whole, c.toWidth, c.toHeight, &resized));
        ASSERT_TRUE(plat::DecodeImageToSize(png.data(), png.size(), c.toWidth, c.toHeight, &direct));
        EXPECT_EQ(direct.width, c.toWidth);
        EXPECT_EQ(direct.height, c.toHeight);
        ASSERT_EQ(direct.pixels.size(), resized.pixels.size());
        const bool alpha = c.format & PNG_FORMAT_FLAG_ALPHA;
        for (std::size_t i = 0; i < direct.pixels.size(); ++i) {
            ASSERT_NEAR(direct.pixels[i], resized.pixels[i], alpha ? 1 : 0)
                << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight << ", byte " << i;
        }
        DecodedImage stopped;
        EXPECT_FALSE(plat::DecodeImageToSize(png.data(), png.size(), c.toWidth, c.toHeight, &stopped,
                                             [] { return false; }));
        EXPECT_TRUE(stopped.pixels.empty());
    }
}

// A decode to a size holds no more than it is allowed: a JPEG is read at the finest scale within the
// pixels it may read, coarser than the size asked where it must, and given as read; one whose coarsest
// read is past them, or whose decoder would need more memory than it may take (a progressive file's
// coefficients), is refused, and so is one asked to stop as it reads.
TEST(Decode, ADecodeToASizeReadsNoMoreThanItMay) {
    const std::vector<unsigned char> jpeg = EncodeJpeg(256, 256);
    const std::vector<unsigned char> progressive = EncodeJpeg(512, 512, true);
    plat::DecodeLimits limits;
    limits.maxReadPixels = 128 * 128;
    DecodedImage out, reduced;
    ASSERT_TRUE(plat::DecodeImageToSize(jpeg.data(), jpeg.size(), 200, 200, &out, {}, limits));
    int used = 0;
    ASSERT_TRUE(plat::DecodeImageReduced(jpeg.data(), jpeg.size(), 2, &reduced, &used));
    EXPECT_EQ(out.width, 128);
    EXPECT_EQ(out.height, 128);
    EXPECT_EQ(out.pixels, reduced.pixels);
    ASSERT_TRUE(plat::DecodeImageToSize(jpeg.data(), jpeg.size(), 100, 100, &out, {}, limits));
    EXPECT_EQ(out.width, 100) << "a read within the pixels is resized as before";
    limits.maxReadPixels = 31 * 31;
    EXPECT_FALSE(plat::DecodeImageToSize(jpeg.data(), jpeg.size(), 200, 200, &out, {}, limits));
    plat::DecodeLimits memory;
    memory.maxDecoderBytes = 256 * 1024;
    EXPECT_FALSE(plat::DecodeImageToSize(progressive.data(), progressive.size(), 512, 512, &out, {}, memory));
    EXPECT_TRUE(plat::DecodeImageToSize(progressive.data(), progressive.size(), 512, 512, &out));
    EXPECT_FALSE(plat::DecodeImageToSize(jpeg.data(), jpeg.size(), 256, 256, &out, [] { return false; }));
}

// A picture with transparent parts decoded to the size it is drawn at is premultiplied before it is
// averaged or stretched: a transparent pixel's colour (white here, as many files store it) counts for
// nothing, so the red beside it keeps its hue at half strength rather than turning pink.
TEST(Decode, APictureWithAlphaIsDecodedToASizePremultiplied) {
    // 4 x 2: red, transparent white, half-transparent blue, transparent white; the same below.
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 2; ++y) {
        rgba.insert(rgba.end(), {255, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 128, 255, 255, 255, 0});
    }
    const std::vector<unsigned char> png = PngOf(4, 2, PNG_FORMAT_RGBA, rgba.data());
    struct Case {
        const char* what;
        int width, height;
        int x, y;              // a pixel of the result
        unsigned char bgra[4]; // premultiplied
    };
    const Case cases[] = {
        {"shrunk, red beside transparent white", 2, 1, 0, 0, {0, 0, 128, 128}},
        {"shrunk, half blue beside transparent white", 2, 1, 1, 0, {64, 0, 0, 64}},
        {"at its size, half blue", 4, 2, 2, 1, {128, 0, 0, 128}},
        {"stretched, transparent white", 8, 4, 3, 2, {0, 0, 0, 0}},
        {"stretched, red", 8, 4, 1, 3, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedImage out;
        ASSERT_TRUE(plat::DecodeImageToSize(png.data(), png.size(), c.width, c.height, &out));
        ASSERT_EQ(out.width, c.width);
        const unsigned char* p = out.pixels.data() + (static_cast<std::size_t>(c.y) * c.width + c.x) * 4;
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(p[k], c.bgra[k], 1) << "channel " << k;
        }
    }
}

// A GIF's first frame, on its logical screen: its transparent colour and what the frame leaves
// uncovered are transparent, its other colours opaque; interlaced rows land where they belong. Its
// size is the screen's, grown to hold a frame that passes its edges.
TEST(Decode, AGifGivesItsFirstFrameWithItsTransparentColour) {
    const std::vector<GifColorType> colours = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    // Rows of one index each, 0 to 3 in turn: an interlaced file sends them out of order.
    const auto frame = [&colours](int width, int height) {
        giftest::Frame f;
        f.width = width;
        f.height = height;
        f.colours = colours;
        for (int y = 0; y < height; ++y) {
            f.indices.insert(f.indices.end(), static_cast<std::size_t>(width),
                             static_cast<unsigned char>(y % 4));
        }
        return f;
    };
    giftest::Frame plain = frame(6, 9);
    plain.transparent = 0;
    giftest::Frame interlaced = plain;
    interlaced.interlaced = true;
    giftest::Frame opaque = frame(6, 9);
    giftest::Frame placed = frame(6, 9);
    placed.screenWidth = 8;
    placed.screenHeight = 4; // the frame passes its bottom
    placed.left = 2;
    placed.top = 1;
    struct Case {
        const char* what;
        giftest::Frame frame;
        int width, height;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"a transparent colour", plain, 6, 9, true},
        {"interlaced", interlaced, 6, 9, true},
        {"opaque", opaque, 6, 9, false},
        {"a frame placed on a larger screen", placed, 8, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string gif = giftest::EncodeGif(c.frame);
        ASSERT_FALSE(gif.empty());
        ImageInfo info;
        DecodedImage image;
        ASSERT_TRUE(plat::DecodeImage(gif.data(), gif.size(), &image, &info));
        EXPECT_EQ(info.format, plat::ImageFormat::Gif);
        EXPECT_EQ(info.hasAlpha, c.hasAlpha);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        plat::ImageSize peeked;
        ASSERT_TRUE(plat::PeekImageSize(gif.data(), gif.size(), &peeked));
        EXPECT_EQ(peeked.width, c.width);
        EXPECT_EQ(peeked.height, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int fy = y - c.frame.top, fx = x - c.frame.left;
                const bool inside = fx >= 0 && fy >= 0 && fx < c.frame.width && fy < c.frame.height;
                const int index = inside ? fy % 4 : -1;
                const unsigned char* p =
                    image.pixels.data() + (static_cast<std::size_t>(y) * c.width + x) * 4;
                if (!inside || index == c.frame.transparent) {
                    ASSERT_EQ(p[3], 0) << x << "," << y;
                    continue;
                }
                const GifColorType& colour = colours[static_cast<std::size_t>(index)];
                ASSERT_EQ(p[0], colour.Blue) << x << "," << y;
                ASSERT_EQ(p[1], colour.Green) << x << "," << y;
                ASSERT_EQ(p[2], colour.Red) << x << "," << y;
                ASSERT_EQ(p[3], 255) << x << "," << y;
            }
        }
    }
    // Held to the decoder's limits like the other formats, by its header.
    plat::DecodeLimits tight;
    tight.maxPixels = 50;
    const std::string gif = giftest::EncodeGif(plain);
    EXPECT_FALSE(plat::ReadImageInfo(gif.data(), gif.size(), nullptr, tight));
    DecodedImage image;
    EXPECT_FALSE(plat::DecodeImage(gif.data(), gif.size() - 4, &image)) << "cut short";
}

// A compressed stream may run on after a picture's rows, for gigabytes of zeros in a small file:
// every decode stops at the last row, interlaced or not, and gives what the same rows give without
// the tail. What follows the last row is never read: the file cut after the chunk that ends its rows
// gives the same.
TEST(Decode, APngStreamRunningOnPastItsRowsIsReadToItsLastRow) {
    struct Case {
        const char* what;
        bool interlaced;
        std::int64_t maxReadPixels; // below 256: an interlaced one read to 5 x 3 is summed
    };
    const Case cases[] = {
        {"plain", false, 64LL << 20},
        {"interlaced", true, 64LL << 20},
        {"interlaced, summed to a size", true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pngtest::TailedPng tailed = pngtest::PngWithTail(c.interlaced, 4 << 20);
        const pngtest::TailedPng plain = pngtest::PngWithTail(c.interlaced, 0);
        ASSERT_GT(tailed.file.size(), tailed.rowsEnd + 1000);
        const std::vector<unsigned char> cut(tailed.file.begin(), tailed.file.begin() + tailed.rowsEnd);
        plat::DecodeLimits limits;
        limits.maxReadPixels = c.maxReadPixels;
        DecodedImage expected, expectedSmall;
        ASSERT_TRUE(plat::DecodeImage(plain.file.data(), plain.file.size(), &expected));
        ASSERT_EQ(expected.pixels.size(), tailed.rgba.size());
        for (std::size_t i = 0; i < expected.pixels.size(); i += 4) {
            const unsigned char* p = tailed.rgba.data() + i;
            const unsigned char bgra[4] = {p[2], p[1], p[0], p[3]};
            ASSERT_EQ(std::memcmp(expected.pixels.data() + i, bgra, 4), 0) << "pixel " << i / 4;
        }
        ASSERT_TRUE(
            plat::DecodeImageToSize(plain.file.data(), plain.file.size(), 5, 3, &expectedSmall, {}, limits));
        for (const auto* file : {&tailed.file, &cut}) {
            SCOPED_TRACE(file == &cut ? "cut after its rows" : "whole file");
            DecodedImage image, reduced, small;
            ASSERT_TRUE(plat::DecodeImage(file->data(), file->size(), &image));
            EXPECT_EQ(image.pixels, expected.pixels);
            int scale = 0;
            ASSERT_TRUE(plat::DecodeImageReduced(file->data(), file->size(), 8, &reduced, &scale));
            EXPECT_EQ(reduced.pixels, expected.pixels);
            ASSERT_TRUE(plat::DecodeImageToSize(file->data(), file->size(), 5, 3, &small, {}, limits));
            EXPECT_EQ(small.pixels, expectedSmall.pixels);
        }
    }
}

// A GIF is read to the size it is drawn at as its rows come, its pixels never held whole: one past
// the pixels a read may hold decodes to what decoding it whole, premultiplying and resizing gives,
// interlaced too (its sums held for every row of the result), on a screen its frame does not cover.
TEST(Decode, AGifIsReadToTheSizeItIsDrawnAt) {
    std::vector<GifColorType> colours;
    for (int i = 0; i < 8; ++i) {
        colours.push_back({static_cast<GifByteType>(i * 30), static_cast<GifByteType>(255 - i * 20),
                           static_cast<GifByteType>(i * i * 3)});
    }
    giftest::Frame opaque;
    opaque.width = 97;
    opaque.height = 61;
    opaque.colours = colours;
    for (int y = 0; y < opaque.height; ++y) {
        for (int x = 0; x < opaque.width; ++x) {
            opaque.indices.push_back(static_cast<unsigned char>((x * 7 + y * 3 + x * y) % 8));
        }
    }
    giftest::Frame transparent = opaque;
    transparent.transparent = 5;
    giftest::Frame interlaced = transparent;
    interlaced.interlaced = true;
    giftest::Frame placed = opaque;
    placed.screenWidth = 110;
    placed.screenHeight = 60; // grown to 65 by the frame
    placed.left = 9;
    placed.top = 4;
    struct Case {
        const char* what;
        giftest::Frame frame;
        int width, height;
    };
    const Case cases[] = {
        {"opaque", opaque, 13, 7},
        {"a transparent colour", transparent, 13, 7},
        {"interlaced", interlaced, 13, 7},
        {"interlaced, to a size not dividing it", interlaced, 20, 17},
        {"a frame placed on a larger screen", placed, 11, 9},
        {"to one pixel", transparent, 1, 1},
        {"to its own size", transparent, 97, 61},
    };
    plat::DecodeLimits limits;
    limits.maxReadPixels = 60 * 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string gif = giftest::EncodeGif(c.frame);
        ASSERT_FALSE(gif.empty());
        DecodedImage whole, resized, direct;
        ASSERT_TRUE(plat::DecodeImage(gif.data(), gif.size(), &whole));
        ASSERT_GT(static_cast<std::int64_t>(whole.width) * whole.height, limits.maxReadPixels);
        Premultiply(whole);
        ASSERT_TRUE(plat::ResizeImage(whole, c.width, c.height, &resized));
        plat::DecodeFailure why = plat::DecodeFailure::Stopped;
        ASSERT_TRUE(
            plat::DecodeImageToSize(gif.data(), gif.size(), c.width, c.height, &direct, {}, limits, &why));
        EXPECT_EQ(why, plat::DecodeFailure::None);
        EXPECT_EQ(direct.width, c.width);
        EXPECT_EQ(direct.height, c.height);
        EXPECT_EQ(direct.pixels, resized.pixels);
        DecodedImage stopped;
        EXPECT_FALSE(plat::DecodeImageToSize(
            gif.data(), gif.size(), c.width, c.height, &stopped, [] { return false; }, limits));
        EXPECT_TRUE(stopped.pixels.empty());
    }
}

// An interlaced PNG past the pixels a read may hold is summed to its size as its passes come, and
// gives what its whole decode resized gives (within the rounding of premultiplied colours).
TEST(Decode, AnInterlacedPngPastWhatAReadMayHoldIsSummedToItsSize) {
    const pngtest::TailedPng png = pngtest::PngWithTail(true, 0);
    DecodedImage whole, resized, direct;
    ASSERT_TRUE(plat::DecodeImage(png.file.data(), png.file.size(), &whole));
    Premultiply(whole);
    ASSERT_TRUE(plat::ResizeImage(whole, 5, 4, &resized));
    plat::DecodeLimits limits;
    limits.maxReadPixels = 200; // sums for 25 pixels
    ASSERT_TRUE(plat::DecodeImageToSize(png.file.data(), png.file.size(), 5, 4, &direct, {}, limits));
    ASSERT_EQ(direct.pixels.size(), resized.pixels.size());
    for (std::size_t i = 0; i < direct.pixels.size(); ++i) {
        ASSERT_NEAR(direct.pixels[i], resized.pixels[i], 1) << "byte " << i;
    }
}

// An interlaced picture of 16-bit samples decodes as the same picture not interlaced does.
TEST(Decode, AnInterlacedSixteenBitPngDecodesAsItsPlainTwin) {
    const pngtest::TailedPng interlaced = pngtest::PngWithTail(true, 0, true);
    const pngtest::TailedPng plain = pngtest::PngWithTail(false, 0, true);
    DecodedImage a, b;
    ASSERT_TRUE(plat::DecodeImage(interlaced.file.data(), interlaced.file.size(), &a));
    ASSERT_TRUE(plat::DecodeImage(plain.file.data(), plain.file.size(), &b));
    EXPECT_EQ(a.pixels, b.pixels);
}

// One tone for a picture however it is stored and however it is read: 16-bit samples show as their
// 8-bit twins, and a gamma chunk (one of 1.0 here) is taken from the file's gamma to sRGB's, as a
// browser takes it, unless the file names sRGB or an ICC profile; without one nothing is corrected.
// The whole decode, the thumbnail's and the reads to a size (interlaced ones decoded whole or summed)
// give the same pixels within rounding.
TEST(Decode, APngHasOneToneOnEveryPath) {
    constexpr int kSide = 16;
    const pngtest::Bytes linear = {0, 1, 0x86, 0xA0}; // gAMA 1.0
    const pngtest::Bytes profile = pngtest::CompressedChunkData({'x', 0, 0}, 3000);
    // Sample `v` of 8 bits as the file's gamma of 1.0 makes it on an sRGB display.
    const auto corrected = [](int v) {
        return static_cast<int>(std::lround(255 * std::pow(v / 255.0, 1 / 2.2)));
    };
    const auto same = [](int v) { return v; };
    struct Case {
        const char* what;
        int depth;
        int colourType;
        std::vector<std::pair<const char*, pngtest::Bytes>> chunks;
        bool gamma; // the samples corrected
    };
    const Case cases[] = {
        {"grey, 16 bits", 16, PNG_COLOR_TYPE_GRAY, {}, false},
        {"grey, 8 bits", 8, PNG_COLOR_TYPE_GRAY, {}, false},
        {"grey, 8 bits, gamma 1.0", 8, PNG_COLOR_TYPE_GRAY, {{"gAMA", linear}}, true},
        {"grey, 16 bits, gamma 1.0", 16, PNG_COLOR_TYPE_GRAY, {{"gAMA", linear}}, true},
        {"gamma 1.0 and sRGB", 8, PNG_COLOR_TYPE_GRAY, {{"gAMA", linear}, {"sRGB", {0}}}, false},
        {"gamma 1.0 and a profile", 16, PNG_COLOR_TYPE_GRAY, {{"iCCP", profile}, {"gAMA", linear}}, false},
        {"palette with transparency, gamma 1.0", 8, PNG_COLOR_TYPE_PALETTE, {{"gAMA", linear}}, true},
        {"RGBA, 16 bits", 16, PNG_COLOR_TYPE_RGB_ALPHA, {}, false},
    };
    for (const Case& c : cases) {
        // Each pixel's 8-bit samples R, G, B, A, and what the file stores of them.
        std::vector<int> rgba;
        pngtest::ChunkedPng png;
        png.width = png.height = kSide;
        png.depth = c.depth;
        png.colourType = c.colourType;
        png.chunks = c.chunks;
        const auto store = [&png, &c](int v) {
            png.pixels.push_back(static_cast<unsigned char>(v));
            if (c.depth == 16) {
                png.pixels.push_back(static_cast<unsigned char>(v)); // v x 257
            }
        };
        pngtest::Bytes palette, alphas;
        for (int i = 0; i < 16; ++i) {
            palette.insert(palette.end(), {static_cast<unsigned char>(i * 16 + 8), 128,
                                           static_cast<unsigned char>(255 - i * 9)});
            alphas.push_back(static_cast<unsigned char>(255 - i * 17));
        }
        if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
            png.chunks.push_back({"PLTE", palette});
            png.chunks.push_back({"tRNS", alphas});
        }
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const int v = (x * 16 + y * 7) & 0xFF; // 128 at (8, 0)
                if (c.colourType == PNG_COLOR_TYPE_GRAY) {
                    store(v);
                    rgba.insert(rgba.end(), {v, v, v, 255});
                } else if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
                    const int i = (x + y) % 16;
                    store(i);
                    rgba.insert(rgba.end(),
                                {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], alphas[i]});
                } else {
                    const int a = 255 - y * 3;
                    for (const int s : {v, 255 - v, x * y, a}) {
                        store(s);
                    }
                    rgba.insert(rgba.end(), {v, 255 - v, x * y, a});
                }
            }
        }
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (interlaced ? ", interlaced" : ""));
            png.interlaced = interlaced;
            const pngtest::Bytes file = pngtest::WritePng(png);
            DecodedImage whole;
            ASSERT_TRUE(plat::DecodeImage(file.data(), file.size(), &whole));
            ASSERT_EQ(whole.pixels.size(), rgba.size());
            for (std::size_t i = 0; i < rgba.size(); i += 4) {
                const auto tone = c.gamma ? +corrected : +same;
                const int bgra[4] = {tone(rgba[i + 2]), tone(rgba[i + 1]), tone(rgba[i]), rgba[i + 3]};
                for (int k = 0; k < 4; ++k) {
                    ASSERT_NEAR(whole.pixels[i + k], bgra[k], 1) << "pixel " << i / 4 << ", channel " << k;
                }
            }
            DecodedImage reduced;
            int scale = 0;
            ASSERT_TRUE(plat::DecodeImageReduced(file.data(), file.size(), 8, &reduced, &scale));
            EXPECT_EQ(reduced.pixels, whole.pixels);
            Premultiply(whole);
            struct Read {
                int side;
                std::int64_t maxReadPixels; // 255: an interlaced picture is summed, not decoded whole
            };
            for (const Read read : {Read{kSide, 64LL << 20}, Read{5, 64LL << 20}, Read{5, 255}}) {
                SCOPED_TRACE(testing::Message()
                             << "to " << read.side << ", read pixels " << read.maxReadPixels);
                DecodedImage expected, direct;
                ASSERT_TRUE(plat::ResizeImage(whole, read.side, read.side, &expected));
                plat::DecodeLimits limits;
                limits.maxReadPixels = read.maxReadPixels;
                ASSERT_TRUE(plat::DecodeImageToSize(file.data(), file.size(), read.side, read.side, &direct,
                                                    {}, limits));
                ASSERT_EQ(direct.pixels.size(), expected.pixels.size());
                for (std::size_t i = 0; i < direct.pixels.size(); ++i) {
                    ASSERT_NEAR(direct.pixels[i], expected.pixels[i], 1) << "byte " << i;
                }
            }
        }
    }
}

// No decode reads a file's text or its colour profile: a small file of compressed ones (here 36
// inflating to 7 MiB each, which held every read of the file for half a second) is read past them by
// their lengths; its header reads, and every read gives its exact pixels.
TEST(Decode, APngsCompressedTextIsReadPast) {
    const pngtest::TailedPng plain = pngtest::PngWithTail(false, 0);
    constexpr std::size_t kInflated = 7 << 20;
    const std::string keyword = "Comment";
    pngtest::Bytes text(keyword.begin(), keyword.end());
    text.push_back(0);
    pngtest::Bytes international = text;
    international.insert(international.end(), {1, 0, 0, 0}); // compressed, no language, no translation
    text.push_back(0);
    const pngtest::Bytes file =
        pngtest::WithChunksAfterItsHeader(plain.file,
                                          {{"zTXt", pngtest::CompressedChunkData(text, kInflated)},
                                           {"iTXt", pngtest::CompressedChunkData(international, kInflated)},
                                           {"iCCP", pngtest::CompressedChunkData({'x', 0, 0}, kInflated)}},
                                          12);
    ImageInfo info;
    ASSERT_TRUE(plat::ReadImageInfo(file.data(), file.size(), &info));
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 16);
    EXPECT_TRUE(info.hasAlpha);
    DecodedImage image, reduced, small;
    ASSERT_TRUE(plat::DecodeImage(file.data(), file.size(), &image));
    ASSERT_EQ(image.pixels.size(), plain.rgba.size());
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const unsigned char* p = plain.rgba.data() + i;
        const unsigned char bgra[4] = {p[2], p[1], p[0], p[3]};
        ASSERT_EQ(std::memcmp(image.pixels.data() + i, bgra, 4), 0) << "pixel " << i / 4;
    }
    int scale = 0;
    ASSERT_TRUE(plat::DecodeImageReduced(file.data(), file.size(), 8, &reduced, &scale));
    EXPECT_EQ(reduced.pixels, image.pixels);
    DecodedImage expected;
    ASSERT_TRUE(plat::DecodeImageToSize(plain.file.data(), plain.file.size(), 5, 3, &expected));
    ASSERT_TRUE(plat::DecodeImageToSize(file.data(), file.size(), 5, 3, &small));
    EXPECT_EQ(small.pixels, expected.pixels);
}

// A GIF of noise, 256 colours (a 64 x 64 one unless given), as giflib writes it.
giftest::Frame NoisyGif(int width = 64, int height = 64) {
    giftest::Frame frame;
    frame.width = width;
    frame.height = height;
    for (int i = 0; i < 256; ++i) {
        frame.colours.push_back({static_cast<GifByteType>(i), static_cast<GifByteType>(i * 7),
                                 static_cast<GifByteType>(255 - i)});
    }
    std::uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1103515245 + 12345;
        frame.indices.push_back(static_cast<unsigned char>(state >> 16));
    }
    return frame;
}

// A frame's codes are bounded by what its pixels can need: one holding more (clear codes before its
// first pixel, each resetting the code table inside the first row's read, held a decode for seconds)
// is refused as damaged before a code of it is decoded, by every read. The widest streams encoders
// write decode: noise as giflib writes it, and a 9-bit code for each pixel followed by a clear code.
// Sub-blocks after a frame's end code are never read and count for nothing, however long (some
// writers pad a frame of one pixel to nearly 2 KiB).
TEST(Decode, AGifOfMoreCodesThanItsPixelsNeedIsRefused) {
    const giftest::Frame noise = NoisyGif();
    const std::string plain = giftest::EncodeGif(noise);
    const std::string widest = giftest::WithAClearCodeAfterEveryPixel(plain, noise.indices);
    const std::string tiny = giftest::EncodeGif(NoisyGif(1, 1));
    ASSERT_GT(widest.size(), 64u * 64u * 2u);
    const std::size_t pastTheBound = 64 * 64 * 3 + 1024;
    const std::string manyClearCodes = giftest::WithClearCodesBeforeItsPixels(plain, 64 * 64 * 8);
    struct Case {
        const char* what;
        std::string file;
        bool reads;
        std::string twin; // whose pixels it gives: `plain` where empty
    };
    const Case cases[] = {
        {"noise", plain, true, {}},
        {"a clear code after every pixel", widest, true, {}},
        {"a thousand clear codes before its pixels",
         giftest::WithClearCodesBeforeItsPixels(plain, 1000),
         true,
         {}},
        {"a clear code for every bit of its pixels", manyClearCodes, false, {}},
        {"a frame of one pixel and many clear codes",
         giftest::WithClearCodesBeforeItsPixels(tiny, 2000),
         false,
         {}},
        {"a frame of one pixel padded after its end code", giftest::WithZerosAfterItsCodes(tiny, 1784), true,
         tiny},
        {"noise padded after its end code", giftest::WithZerosAfterItsCodes(plain, pastTheBound), true, {}},
        {"a clear code after every pixel, padded after its end code",
         giftest::WithZerosAfterItsCodes(widest, pastTheBound),
         true,
         {}},
        {"a clear code for every bit of its pixels, padded after its end code",
         giftest::WithZerosAfterItsCodes(manyClearCodes, pastTheBound),
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.empty());
        const std::string& twin = c.twin.empty() ? plain : c.twin;
        DecodedImage expected;
        ASSERT_TRUE(plat::DecodeImage(twin.data(), twin.size(), &expected));
        EXPECT_EQ(plat::ReadImageInfo(c.file.data(), c.file.size(), nullptr), c.reads);
        DecodedImage whole, reduced, small;
        ASSERT_EQ(plat::DecodeImage(c.file.data(), c.file.size(), &whole), c.reads);
        int scale = 0;
        ASSERT_EQ(plat::DecodeImageReduced(c.file.data(), c.file.size(), 8, &reduced, &scale), c.reads);
        int asked = 0;
        plat::DecodeFailure why = plat::DecodeFailure::None;
        const int side = std::min(8, expected.width);
        ASSERT_EQ(
            plat::DecodeImageToSize(
                c.file.data(), c.file.size(), side, side, &small, [&asked] { return ++asked > 0; }, {}, &why),
            c.reads);
        if (c.reads) {
            EXPECT_EQ(whole.pixels, expected.pixels);
            EXPECT_EQ(reduced.pixels, whole.pixels);
        } else {
            EXPECT_EQ(why, plat::DecodeFailure::Damaged);
            EXPECT_EQ(asked, 0) << "refused before its rows";
        }
    }
}

// A GIF's codes are decoded as they are read, and one row may hold many: the allowance is asked as
// they come, not only between rows, so that a read told to stop inside a row stops there.
TEST(Decode, AGifAsksToGoOnAsItsCodesCome) {
    const std::string gif = giftest::EncodeGif(NoisyGif(16000, 1));
    ASSERT_GT(gif.size(), 16000u);
    int asked = 0;
    DecodedImage image;
    ASSERT_TRUE(
        plat::DecodeImageToSize(gif.data(), gif.size(), 100, 1, &image, [&asked] { return ++asked > 0; }));
    EXPECT_GE(asked, 3) << "asked " << asked << " times in a row of " << gif.size() << " bytes";
    for (const bool toSize : {true, false}) {
        SCOPED_TRACE(toSize ? "to a size" : "whole");
        asked = 0;
        const auto once = [&asked] { return ++asked < 2; };
        plat::DecodeFailure why = plat::DecodeFailure::None;
        EXPECT_FALSE(toSize ? plat::DecodeImageToSize(gif.data(), gif.size(), 100, 1, &image, once, {}, &why)
                            : plat::DecodeImage(gif.data(), gif.size(), &image, nullptr, {}, once));
        EXPECT_EQ(asked, 2);
        if (toSize) {
            EXPECT_EQ(why, plat::DecodeFailure::Stopped);
        }
    }
}

// A GIF of 4 colours, `width` x `height`, whose first frame holds `codes` of code size `codeSize`.
std::string GifOfCodes(int width, int height, int codeSize, const std::string& codes) {
    giftest::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.colours = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {90, 90, 90}};
    frame.indices.assign(static_cast<std::size_t>(width) * height, 0);
    return giftest::WithCodes(giftest::EncodeGif(frame), codeSize, codes);
}

// The B, G, R, A a GIF of GifOfCodes shows for `indices`: opaque black past its 4 colours.
std::vector<std::uint8_t> ColoursOf(const std::vector<unsigned char>& indices) {
    const std::uint8_t colours[4][4] = {
        {0, 0, 200, 255}, {0, 200, 0, 255}, {200, 0, 0, 255}, {90, 90, 90, 255}};
    std::vector<std::uint8_t> pixels;
    for (const unsigned char index : indices) {
        static const std::uint8_t black[4] = {0, 0, 0, 255};
        const std::uint8_t* colour = index < 4 ? colours[index] : black;
        pixels.insert(pixels.end(), colour, colour + 4);
    }
    return pixels;
}

// A frame of a clear code after every pixel (code size 2: 3-bit codes, a quarter of the bytes a pixel
// the byte bound allows) reads to its exact pixels, its reads to a size too, asked to go on as its
// bytes and rows come: a clear code costs what another code costs (giflib wiped its table of 4096
// entries at each, seconds for a large frame).
TEST(Decode, AGifOfAClearCodeAfterEveryPixelReadsAsItsBytesCome) {
    constexpr int kSide = 512;
    giftest::LzwCodes codes(2);
    std::vector<unsigned char> indices;
    codes.Code(codes.ClearCode());
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            indices.push_back(static_cast<unsigned char>((x / 3 + y * 5) % 4));
            codes.Code(indices.back()).Code(codes.ClearCode());
        }
    }
    const std::string data = codes.Code(codes.EndCode()).Finish();
    const std::string gif = GifOfCodes(kSide, kSide, 2, data);
    ASSERT_FALSE(gif.empty());
    const int mostAsks = static_cast<int>(gif.size() / 4096) + kSide / 32 + 2;
    int asked = 0;
    const auto count = [&asked] { return ++asked > 0; };
    DecodedImage whole;
    ASSERT_TRUE(plat::DecodeImage(gif.data(), gif.size(), &whole, nullptr, {}, count));
    EXPECT_EQ(whole.pixels, ColoursOf(indices));
    EXPECT_GE(asked, static_cast<int>(data.size() / 4096));
    EXPECT_LE(asked, mostAsks);
    asked = 0;
    DecodedImage small, resized;
    ASSERT_TRUE(plat::DecodeImageToSize(gif.data(), gif.size(), 64, 64, &small, count));
    ASSERT_TRUE(plat::ResizeImage(whole, 64, 64, &resized));
    EXPECT_EQ(small.pixels, resized.pixels);
    EXPECT_LE(asked, mostAsks);
}

// A frame's codes give the indices giflib gives for them, damaged ones too: one past the table gives
// what giflib makes of it (its last code's indices and the low byte of its mark for no entry), one
// that leads to an entry not made fails, and the stream must hold every pixel. What
// follows its last pixel is not read, where giflib reads on to the frame's last sub-block.
TEST(Decode, AGifsCodesGiveWhatGiflibGives) {
    using giftest::LzwCodes;
    const auto codes = [](int codeSize, std::initializer_list<int> list) {
        LzwCodes writer(codeSize);
        return writer.Codes(list).Finish();
    };
    // A full table: 4091 literals make entries 6 to 4095 (entry 6 + j: literals j and j + 1); then
    // 12-bit codes without a clear code, which make none.
    LzwCodes full(2);
    std::vector<unsigned char> fullIndices;
    full.Code(4);
    for (int k = 0; k < 4091; ++k) {
        fullIndices.push_back(static_cast<unsigned char>(k % 4));
        full.Code(k % 4);
    }
    full.Codes({4095, 6, 3, 4095});
    fullIndices.insert(fullIndices.end(), {1, 2, 0, 1, 3, 1, 2});
    const std::string fullCodes = full.Code(5).Finish();
    const std::string literals = GifOfCodes(3, 1, 2, codes(2, {4, 1, 2, 3, 5}));
    giftest::FirstFrameCodes split;
    ASSERT_TRUE(giftest::SplitFirstFrame(literals, &split));
    struct Case {
        const char* what;
        std::string file;
        std::vector<unsigned char> indices; // empty: the read fails
        bool giflibReads;
    };
    const Case cases[] = {
        {"literals", literals, {1, 2, 3}, true},
        {"codes the table is about to make",
         GifOfCodes(6, 1, 2, codes(2, {4, 1, 6, 7, 5})),
         {1, 1, 1, 1, 1, 1},
         true},
        {"a table full without a clear code", GifOfCodes(4098, 1, 2, fullCodes), fullIndices, true},
        {"a code size of 1", GifOfCodes(3, 1, 1, codes(1, {2, 1, 0, 1, 3})), {1, 0, 1}, true},
        {"a code size of 0", GifOfCodes(4, 1, 0, codes(0, {1, 0, 0, 3})), {0, 0, 0, 0}, true},
        {"a code size of 9", GifOfCodes(3, 1, 9, codes(9, {512, 1, 2, 3, 513})), {}, false},
        {"a code past the table", GifOfCodes(3, 1, 2, codes(2, {4, 1, 7, 5})), {1, 1, 2}, true},
        {"a chain of codes past the table", GifOfCodes(5, 1, 2, codes(2, {4, 1, 7, 7, 5})), {}, false},
        {"a first code past the literals", GifOfCodes(3, 1, 2, codes(2, {4, 7, 1, 2, 5})), {}, false},
        {"an end code before its last pixel", GifOfCodes(4, 1, 2, codes(2, {4, 1, 5, 2, 3})), {}, false},
        {"codes that end before its last pixel", GifOfCodes(5, 1, 2, codes(2, {4, 1, 2})), {}, false},
        {"codes past its last pixel",
         GifOfCodes(3, 1, 2, codes(2, {4, 1, 2, 3, 3, 7, 8, 1})),
         {1, 2, 3},
         true},
        {"sub-blocks past its last pixel, past the bound on its bytes",
         GifOfCodes(3, 1, 2, codes(2, {4, 1, 2, 3}) + std::string(2000, '\x55')),
         {1, 2, 3},
         true},
        {"a sub-block the file cuts short", literals.substr(0, split.head.size() + 1), {}, false},
        {"no end to its sub-blocks after its last pixel",
         literals.substr(0, split.head.size() + 1 + split.codes.size()),
         {1, 2, 3},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.empty());
        std::vector<unsigned char> giflib;
        EXPECT_EQ(giftest::GiflibIndices(c.file, &giflib), c.giflibReads);
        if (c.giflibReads) {
            EXPECT_EQ(giflib, c.indices);
        }
        DecodedImage image;
        ASSERT_EQ(plat::DecodeImage(c.file.data(), c.file.size(), &image), !c.indices.empty());
        if (!c.indices.empty()) {
            EXPECT_EQ(image.pixels, ColoursOf(c.indices));
        }
    }
}

// An entry made of a code past the table, which the table makes later of shorter ones, gives fewer
// indices than it seemed to as it was made: the header's look at a damaged frame's codes may find
// its last pixel within the bound on its bytes where the read does not. The read is refused as it
// passes the bound, though giflib reads the frame to its end.
TEST(Decode, AGifWhoseReadPassesTheBoundOnItsBytesIsRefusedThere) {
    giftest::LzwCodes codes(2);
    codes.Code(1); // indices 1
    for (int entry = 6; entry <= 15; ++entry) {
        codes.Code(entry); // each the one about to be made: 2 to 11 indices
    }
    // 18, past the table (16 is about to be made): 12 indices. 17 is made of it, 18 then of 1 and 2,
    // so that 17 gives 3 indices, not the 13 it seemed to.
    codes.Codes({18, 1, 2});
    constexpr int kShort = 100;
    for (int i = 0; i < kShort; ++i) {
        codes.Code(17);
    }
    // Taken for more than the picture's last pixels, they are followed by clear codes past the bound
    // and by the pixels they lacked.
    constexpr int kLacked = 1000;
    constexpr int kPixels = 66 + 12 + 2 + 3 * kShort + kLacked;
    for (int i = 0; i < (kPixels * 3 + 1024) * 8 / 3; ++i) {
        codes.Code(codes.ClearCode());
    }
    for (int i = 0; i < kLacked; ++i) {
        codes.Code(3);
    }
    const std::string gif = GifOfCodes(kPixels, 1, 2, codes.Code(codes.EndCode()).Finish());
    std::vector<unsigned char> indices;
    ASSERT_TRUE(giftest::GiflibIndices(gif, &indices));
    EXPECT_EQ(std::count(indices.begin(), indices.end(), 3), kLacked);
    EXPECT_TRUE(plat::ReadImageInfo(gif.data(), gif.size(), nullptr));
    DecodedImage image;
    EXPECT_FALSE(plat::DecodeImage(gif.data(), gif.size(), &image));
    plat::DecodeFailure why = plat::DecodeFailure::None;
    EXPECT_FALSE(plat::DecodeImageToSize(gif.data(), gif.size(), 10, 1, &image, {}, {}, &why));
    EXPECT_EQ(why, plat::DecodeFailure::Damaged);
}

// Why a decode to a size gave nothing, for the page that draws it to say; and a whole decode asked to
// stop stops.
TEST(Decode, ADecodeToASizeSaysWhyItGaveNothing) {
    const std::vector<unsigned char> png = EncodePng();
    const std::vector<unsigned char> jpeg = EncodeJpeg(256, 256);
    const std::vector<unsigned char> progressive = EncodeJpeg(512, 512, true);
    const std::vector<unsigned char> scans = jpegtest::WithTinyScans(progressive, 5000);
    const unsigned char red[4] = {0, 255, 255, 0};
    const std::vector<unsigned char> cmyk = jpegtest::EncodeInk(512, 512, red, JCS_CMYK, true);
    giftest::Frame frame;
    frame.width = 64;
    frame.height = 48;
    frame.colours = {{0, 0, 0}, {255, 255, 255}};
    frame.indices.assign(64 * 48, 1);
    frame.interlaced = true;
    const std::string gifFile = giftest::EncodeGif(frame);
    const std::vector<unsigned char> gif(gifFile.begin(), gifFile.end());
    const std::vector<unsigned char> cut(png.begin(),
                                         png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    const unsigned char unknown[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'};
    const std::vector<unsigned char> riff(std::begin(unknown), std::end(unknown));
    plat::DecodeLimits fewPixels;
    fewPixels.maxPixels = 5;
    plat::DecodeLimits fewRead;
    fewRead.maxReadPixels = 31 * 31;
    plat::DecodeLimits littleMemory;
    littleMemory.maxDecoderBytes = 256 * 1024;
    plat::DecodeLimits fewSums; // a read of 1000 pixels, or sums for 125
    fewSums.maxReadPixels = 1000;
    struct Case {
        const char* what;
        const std::vector<unsigned char>& file;
        int width, height;
        plat::DecodeLimits limits;
        bool stop;
        plat::DecodeFailure why;
    };
    const Case cases[] = {
        {"a PNG", png, 2, 2, {}, false, plat::DecodeFailure::None},
        {"a PNG cut short", cut, 2, 2, {}, false, plat::DecodeFailure::Damaged},
        {"no picture", riff, 2, 2, {}, false, plat::DecodeFailure::Damaged},
        {"past the pixels the decoder takes", png, 2, 2, fewPixels, false, plat::DecodeFailure::PastLimits},
        {"a JPEG of thousands of scans", scans, 64, 64, {}, false, plat::DecodeFailure::TooManyScans},
        {"a JPEG read past its pixels", jpeg, 200, 200, fewRead, false, plat::DecodeFailure::PastReadPixels},
        {"a JPEG past its decoder's memory", progressive, 512, 512, littleMemory, false,
         plat::DecodeFailure::DecoderMemory},
        {"a CMYK JPEG past its decoder's memory", cmyk, 512, 512, littleMemory, false,
         plat::DecodeFailure::DecoderMemory},
        {"a CMYK JPEG within it", cmyk, 512, 512, {}, false, plat::DecodeFailure::None},
        {"an interlaced GIF summed within", gif, 10, 10, fewSums, false, plat::DecodeFailure::None},
        {"an interlaced GIF summed past", gif, 20, 10, fewSums, false,
         plat::DecodeFailure::InterlacedTooLarge},
        {"a PNG stopped", png, 2, 2, {}, true, plat::DecodeFailure::Stopped},
        {"a GIF stopped", gif, 10, 10, {}, true, plat::DecodeFailure::Stopped},
        {"a JPEG stopped", jpeg, 64, 64, {}, true, plat::DecodeFailure::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedImage out;
        plat::DecodeFailure why = plat::DecodeFailure::None;
        const auto keepGoing = [&c] { return !c.stop; };
        EXPECT_EQ(plat::DecodeImageToSize(c.file.data(), c.file.size(), c.width, c.height, &out, keepGoing,
                                          c.limits, &why),
                  c.why == plat::DecodeFailure::None);
        EXPECT_EQ(why, c.why);
        if (c.stop) {
            EXPECT_FALSE(plat::DecodeImage(c.file.data(), c.file.size(), &out, nullptr, {}, keepGoing));
            EXPECT_TRUE(out.pixels.empty());
        }
    }
}

// Every format's size comes from its first bytes, before the rest has come, and whatever the
// decoder's limits: a header past them gives its size, where reading the file refuses it.
TEST(Decode, AHeaderGivesItsSizeBeforeTheRestHasCome) {
    const std::vector<unsigned char> png = EncodePng();
    const std::vector<unsigned char> jpeg = EncodeJpeg(64, 32);
    giftest::Frame frame;
    frame.width = 5;
    frame.height = 7;
    frame.colours = {{0, 0, 0}, {255, 255, 255}};
    frame.indices.assign(35, 1);
    const std::string gifFile = giftest::EncodeGif(frame);
    const std::vector<unsigned char> gif(gifFile.begin(), gifFile.end());
    std::vector<unsigned char> bmp(54 + 3 * 4 * 2, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 3;
    h.biHeight = -2;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::memcpy(bmp.data() + 14, &h, 40);
    // The same headers, saying 12,000 x 9,000 and 65,500 x 65,500.
    std::vector<unsigned char> hugeJpeg = jpeg;
    for (std::size_t at = 2; at + 9 < hugeJpeg.size(); at += 2 + (hugeJpeg[at + 2] << 8) + hugeJpeg[at + 3]) {
        if (hugeJpeg[at + 1] == 0xC0) {
            hugeJpeg[at + 5] = 9000 >> 8;
            hugeJpeg[at + 6] = 9000 & 0xFF;
            hugeJpeg[at + 7] = 12000 >> 8;
            hugeJpeg[at + 8] = 12000 & 0xFF;
            break;
        }
    }
    std::vector<unsigned char> hugeBmp = bmp;
    h.biWidth = 65500;
    h.biHeight = 65500;
    std::memcpy(hugeBmp.data() + 14, &h, 40);
    struct Case {
        const char* what;
        const std::vector<unsigned char>& file;
        std::size_t header; // the bytes up to the size, and a few past it
        std::int64_t width, height;
        bool reads;
    };
    const Case cases[] = {
        {"PNG", png, 24, 3, 2, true},
        {"BMP, top-down", bmp, 26, 3, 2, true},
        {"JPEG, its frame header behind its other segments", jpeg, 0, 64, 32, true},
        {"GIF, its first frame's descriptor behind its colours", gif, 28, 5, 7, true},
        {"JPEG of 12,000 x 9,000", hugeJpeg, 0, 12000, 9000, false},
        {"BMP of 65,500 x 65,500", hugeBmp, 26, 65500, 65500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t header = c.header;
        if (header == 0) { // a JPEG's: through its frame header
            for (std::size_t at = 2;; at += 2 + (c.file[at + 2] << 8) + c.file[at + 3]) {
                if (c.file[at + 1] == 0xC0) {
                    header = at + 9;
                    break;
                }
            }
        }
        plat::ImageSize size;
        ASSERT_TRUE(plat::PeekImageSize(c.file.data(), header, &size));
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_FALSE(plat::PeekImageSize(c.file.data(), header - 1, &size)) << "not yet";
        EXPECT_EQ(plat::ReadImageInfo(c.file.data(), c.file.size(), nullptr), c.reads);
    }
}

// The look for a header taken up as a file's bytes come gives, after each piece, what a look at all its
// bytes so far gives, and at the end what the whole file gives: whatever the pieces, and where they
// split a segment, a run of fill bytes, a GIF's extension blocks or the header itself. A JPEG whose
// first scan comes before its frame header gives none, for good.
TEST(Decode, AHeaderLookTakenUpAsTheBytesComeGivesWhatTheBytesGive) {
    const std::vector<unsigned char> plain = EncodeJpeg(64, 32);
    // Behind its first bytes: metadata, the smallest segments, and a run of fill bytes before a marker.
    std::vector<unsigned char> jpeg(plain.begin(), plain.begin() + 2);
    jpeg.insert(jpeg.end(), {0xFF, 0xE1, 0x01, 0x2E});
    jpeg.insert(jpeg.end(), 300, 'x');
    for (int i = 0; i < 50; ++i) {
        jpeg.insert(jpeg.end(), {0xFF, 0xE2, 0x00, 0x02});
    }
    jpeg.insert(jpeg.end(), 20, 0xFF);
    jpeg.insert(jpeg.end(), {0xFE, 0x00, 0x05, 'a', 'b', 'c'});
    // The fill bytes just before the frame header's marker.
    std::size_t frame = 2;
    while (plain[frame + 1] != 0xC0) {
        frame += 2 + (plain[frame + 2] << 8) + plain[frame + 3];
    }
    jpeg.insert(jpeg.end(), plain.begin() + 2, plain.begin() + static_cast<std::ptrdiff_t>(frame));
    jpeg.insert(jpeg.end(), 2000, 0xFF);
    jpeg.insert(jpeg.end(), plain.begin() + static_cast<std::ptrdiff_t>(frame), plain.end());
    std::vector<unsigned char> scanFirst(plain.begin(), plain.begin() + 2);
    scanFirst.insert(scanFirst.end(), {0xFF, 0xDA, 0x00, 0x02});
    scanFirst.insert(scanFirst.end(), plain.begin() + 2, plain.end());
    giftest::Frame picture;
    picture.width = 5;
    picture.height = 7;
    picture.colours = {{0, 0, 0}, {255, 255, 255}};
    picture.indices.assign(35, 1);
    picture.transparent = 0; // a graphic control extension before the frame
    std::string gifFile = giftest::EncodeGif(picture);
    // A comment extension of two blocks ahead of it.
    gifFile.insert(13 + 6, std::string{0x21, static_cast<char>(0xFE), 3, 'a', 'b', 'c', 2, 'd', 'e', 0});
    const std::vector<unsigned char> gif(gifFile.begin(), gifFile.end());
    const std::vector<unsigned char> png = EncodePng();
    struct File {
        const char* what;
        const std::vector<unsigned char>& bytes;
        bool sized;
    };
    const File files[] = {
        {"JPEG behind metadata and fill bytes", jpeg, true},
        {"JPEG of a scan before its frame", scanFirst, false},
        {"GIF behind extensions", gif, true},
        {"PNG", png, true},
    };
    // The pieces, by their lengths in turn, the last repeated to the end of the file.
    const std::vector<std::vector<std::size_t>> splits = {
        {1 << 20}, {1}, {3}, {2, 7, 100}, {5, 1000}, {333, 2000, 4096}, {17, 2, 1, 1, 1, 5000},
    };
    for (const File& f : files) {
        plat::ImageSize whole;
        const bool wholeSized = plat::PeekImageSize(f.bytes.data(), f.bytes.size(), &whole);
        ASSERT_EQ(wholeSized, f.sized) << f.what;
        for (const std::vector<std::size_t>& lengths : splits) {
            SCOPED_TRACE(std::string(f.what) + ", pieces of " + std::to_string(lengths.front()) + "...");
            plat::ImageSizeSearch search;
            std::size_t have = 0;
            bool sized = false;
            plat::ImageSize size;
            for (std::size_t piece = 0; have < f.bytes.size(); ++piece) {
                have = std::min(f.bytes.size(), have + lengths[std::min(piece, lengths.size() - 1)]);
                plat::ImageSize expected;
                const bool expectSized = plat::PeekImageSize(f.bytes.data(), have, &expected);
                sized = search.Look(f.bytes.data(), have, &size);
                ASSERT_EQ(sized, expectSized) << "at " << have << " bytes";
                if (sized) {
                    ASSERT_EQ(size.width, expected.width);
                    ASSERT_EQ(size.height, expected.height);
                }
            }
            EXPECT_EQ(sized, wholeSized);
            EXPECT_EQ(search.GaveUp(), !f.sized);
            if (sized) {
                EXPECT_EQ(size.width, whole.width);
                EXPECT_EQ(size.height, whole.height);
            }
        }
        // In two pieces, split anywhere.
        for (std::size_t split = 1; split < f.bytes.size(); ++split) {
            plat::ImageSizeSearch search;
            plat::ImageSize size;
            search.Look(f.bytes.data(), split, &size);
            ASSERT_EQ(search.Look(f.bytes.data(), f.bytes.size(), &size), wholeSized)
                << f.what << ", split at " << split;
            ASSERT_EQ(size.width, wholeSized ? whole.width : 0) << f.what << ", split at " << split;
        }
    }
}

} // namespace
