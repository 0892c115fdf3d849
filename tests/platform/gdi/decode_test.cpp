#include "platform/gdi/bmp.h"
#include "platform/gdi/image_decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

using plat::DecodedImage;
using plat::ImageInfo;

// 3 x 2 RGBA pixels: red, green, blue / white, black, half-transparent grey.
const unsigned char kRgba[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                               255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};

std::vector<unsigned char> EncodePng() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, kRgba, 0, nullptr);
    std::vector<unsigned char> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, kRgba, 0, nullptr));
    out.resize(size);
    return out;
}

std::vector<unsigned char> EncodeJpeg(int width, int height) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[3 * x] = 200; // orange
        row[3 * x + 1] = 100;
        row[3 * x + 2] = 0;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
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
    const unsigned char unknown[] = {'G', 'I', 'F', '8', '9', 'a'};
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

} // namespace
