// Targa pictures through the layer's decoder: every kind the format stores, in every order and
// packing, to its exact pixels; damaged files refused; and a file with a signature never taken for one.
#include "platform/gdi/image_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "platform/gdi/bmp.h"
#include "tests/support/gif_files.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/tga_files.h"

namespace {

using plat::DecodedImage;
using plat::ImageInfo;
using tgatest::Bytes;
using tgatest::Picture;

using Bgra = std::vector<std::uint8_t>;

// Six pixels of one kind: each one's stored bytes and the B, G, R, A it reads as.
struct Kind {
    const char* name;
    int type; // 1, 2 or 3; the packed twin is 8 more
    int depth;
    int alphaBits;
    bool hasAlpha;
    Bytes stored;  // 6 pixels
    Bgra expected; // 6 x 4 bytes
    int mapFirst = 0;
    int mapEntryBits = 0;
    Bytes map;
};

std::vector<Kind> Kinds() {
    // 16-bit values: red, green, blue, white, black, and 24, 16, 8 of 31 (198, 132, 66 in 8 bits).
    const auto sixteen = [](const std::vector<unsigned>& values) {
        Bytes out;
        for (unsigned v : values) {
            out.push_back(static_cast<unsigned char>(v & 0xFF));
            out.push_back(static_cast<unsigned char>(v >> 8));
        }
        return out;
    };
    const Bgra colours16 = {0,   0,   255, 255, 0, 255, 0, 255, 255, 0,   0,   255,
                            255, 255, 255, 255, 0, 0,   0, 255, 66,  132, 198, 255};
    Bgra colours16Alpha = colours16;
    for (int i : {1, 4}) { // their top bits clear
        colours16Alpha[static_cast<std::size_t>(i) * 4 + 3] = 0;
    }
    const std::vector<unsigned> values16Alpha = {0xFC00, 0x03E0, 0x801F, 0xFFFF, 0x0000, 0xE208};
    const Bytes bgr = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 10, 20, 30};
    const Bgra opaque = {0,   0,   255, 255, 0, 255, 0, 255, 255, 0,  0,  255,
                         255, 255, 255, 255, 0, 0,   0, 255, 10,  20, 30, 255};
    const Bytes bgra = {0,   0,   255, 255, 0, 255, 0, 128, 255, 0,  0,  0,
                        255, 255, 255, 64,  0, 0,   0, 255, 10,  20, 30, 1};
    Bytes bgraMap = bgra;
    bgraMap.resize(16); // its first four
    // Indices 2 to 5 name the map's entries; 0 and 200 are outside it.
    const Bytes indices = {2, 3, 4, 5, 0, 200};
    const Bgra mapped = {0,   0,   255, 255, 0, 255, 0, 255, 255, 0, 0, 255,
                         255, 255, 255, 255, 0, 0,   0, 255, 0,   0, 0, 255};
    Bgra mappedAlpha = mapped;
    mappedAlpha[7] = 128;
    mappedAlpha[11] = 0;
    mappedAlpha[15] = 64;
    Bgra mapped16Alpha = mapped;
    mapped16Alpha[7] = 0;
    const Bytes grey = {0, 77, 128, 200, 255, 3};
    const Bgra greyRead = {0,   0,   0,   255, 77,  77,  77,  255, 128, 128, 128, 255,
                           200, 200, 200, 255, 255, 255, 255, 255, 3,   3,   3,   255};
    return {
        {"24-bit", 2, 24, 0, false, bgr, opaque, 0, 0, {}},
        {"32-bit with 8 alpha bits", 2, 32, 8, true, bgra, bgra, 0, 0, {}},
        // netpbm writes its alpha so, and other readers take the fourth byte as alpha all the same.
        {"32-bit without alpha bits", 2, 32, 0, true, bgra, bgra, 0, 0, {}},
        {"16-bit with an alpha bit", 2, 16, 1, true, sixteen(values16Alpha), colours16Alpha, 0, 0, {}},
        {"16-bit without one", 2, 16, 0, false, sixteen(values16Alpha), colours16, 0, 0, {}},
        {"15-bit, its top bit no alpha", 2, 15, 1, false, sixteen(values16Alpha), colours16, 0, 0, {}},
        {"grey", 3, 8, 0, false, grey, greyRead, 0, 0, {}},
        {"24-bit map from index 2", 1, 8, 0, false, indices, mapped, 2, 24,
         Bytes(bgr.begin(), bgr.begin() + 12)},
        {"32-bit map with alpha bits", 1, 8, 8, true, indices, mappedAlpha, 2, 32, bgraMap},
        {"32-bit map without them", 1, 8, 0, true, indices, mappedAlpha, 2, 32, bgraMap},
        {"16-bit map with an alpha bit", 1, 8, 1, true, indices, mapped16Alpha, 2, 16,
         sixteen({0xFC00, 0x03E0, 0x801F, 0xFFFF})},
        {"15-bit map", 1, 8, 0, false, indices, mapped, 2, 15, sixteen({0x7C00, 0x03E0, 0x001F, 0x7FFF})},
    };
}

// The kind's six pixels laid out as a 4 x 3 picture with runs of equal pixels in a row, from one
// row into the next, and filling a row: p0 p1 p2 p2 / p2 p2 p3 p4 / p5 p5 p5 p5.
constexpr int kLayout[12] = {0, 1, 2, 2, 2, 2, 3, 4, 5, 5, 5, 5};

Picture PictureOf(const Kind& kind) {
    Picture p;
    p.type = kind.type;
    p.width = 4;
    p.height = 3;
    p.depth = kind.depth;
    p.alphaBits = kind.alphaBits;
    if (!kind.map.empty()) {
        p.mapType = 1;
        p.mapFirst = kind.mapFirst;
        p.mapEntryBits = kind.mapEntryBits;
        p.mapLength = static_cast<int>(kind.map.size()) / ((kind.mapEntryBits + 7) / 8);
        p.map = kind.map;
    }
    const std::size_t bytes = kind.stored.size() / 6;
    for (int i : kLayout) {
        p.pixels.insert(p.pixels.end(), kind.stored.begin() + static_cast<std::ptrdiff_t>(i * bytes),
                        kind.stored.begin() + static_cast<std::ptrdiff_t>((i + 1) * bytes));
    }
    return p;
}

Bgra ExpectedOf(const Kind& kind) {
    Bgra out;
    for (int i : kLayout) {
        out.insert(out.end(), kind.expected.begin() + i * 4, kind.expected.begin() + (i + 1) * 4);
    }
    return out;
}

TEST(TgaDecode, EveryKindGivesItsPixelsInEveryOrderAndPacking) {
    enum class Packing { None, Rows, Stream };
    for (const Kind& kind : Kinds()) {
        for (const Packing packing : {Packing::None, Packing::Rows, Packing::Stream}) {
            for (const int order : {0, 1, 2, 3}) {
                for (const bool extras : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << kind.name << ", packing " << static_cast<int>(packing) << ", order "
                                 << order << ", extras " << extras);
                    Picture p = PictureOf(kind);
                    p.type += packing == Packing::None ? 0 : 8;
                    p.packAcrossRows = packing == Packing::Stream;
                    p.topDown = (order & 1) != 0;
                    p.rightToLeft = (order & 2) != 0;
                    if (extras) {
                        // An ID, a map the pixels do not use, and the version 2 footer.
                        p.id = "made by a test";
                        p.footer = true;
                        if (p.mapType == 0) {
                            p.mapType = 1;
                            p.mapLength = 2;
                            p.mapEntryBits = 24;
                            p.map.assign(6, 0x77);
                        }
                    }
                    const Bytes file = tgatest::Encode(p);
                    EXPECT_EQ(plat::DetectImageFormat(file.data(), file.size()), plat::ImageFormat::Tga);
                    DecodedImage image;
                    ImageInfo info;
                    ASSERT_TRUE(plat::DecodeImage(file.data(), file.size(), &image, &info));
                    EXPECT_EQ(info.format, plat::ImageFormat::Tga);
                    EXPECT_EQ(info.width, 4);
                    EXPECT_EQ(info.height, 3);
                    EXPECT_EQ(info.bitCount, kind.depth == 15 ? 16 : kind.depth);
                    EXPECT_EQ(info.hasAlpha, kind.hasAlpha);
                    ASSERT_EQ(image.width, 4);
                    ASSERT_EQ(image.height, 3);
                    EXPECT_EQ(image.pixels, ExpectedOf(kind));
                    plat::ImageSize size;
                    ASSERT_TRUE(plat::PeekImageSize(file.data(), file.size(), &size));
                    EXPECT_EQ(size.width, 4);
                    EXPECT_EQ(size.height, 3);
                }
            }
        }
    }
}

// The generator's order checked once against bytes written out by hand: a 2 x 2 picture, bottom row
// first, then the same picture right to left and top row first.
TEST(TgaDecode, StoredOrderFollowsTheDescriptor) {
    Bytes bottomUp = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    const Bytes rows = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}; // as the file holds them
    bottomUp.insert(bottomUp.end(), rows.begin(), rows.end());
    Bytes mirrored = bottomUp;
    mirrored[17] = 0x30;
    const auto pixel = [](int v) {
        return Bgra{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                    255};
    };
    const auto picture = [](std::vector<Bgra> pixels) {
        Bgra out;
        for (const Bgra& p : pixels) {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    };
    DecodedImage image;
    ASSERT_TRUE(plat::DecodeImage(bottomUp.data(), bottomUp.size(), &image));
    EXPECT_EQ(image.pixels, picture({pixel(3), pixel(4), pixel(1), pixel(2)}));
    ASSERT_TRUE(plat::DecodeImage(mirrored.data(), mirrored.size(), &image));
    EXPECT_EQ(image.pixels, picture({pixel(2), pixel(1), pixel(4), pixel(3)}));
}

// Writers that keep no alpha leave its bits zero, whether they declare them or not: such a picture
// would show nothing anywhere, and reads opaque; one transparent pixel among opaque ones keeps its
// alpha.
TEST(TgaDecode, AlphaZeroAtEveryPixelReadsOpaque) {
    struct Case {
        const char* what;
        int depth;
        int alphaBits;
        Bytes stored; // 2 pixels
        Bgra expected;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"32-bit, both zero", 32, 8, {1, 2, 3, 0, 4, 5, 6, 0}, {1, 2, 3, 255, 4, 5, 6, 255}, false},
        {"32-bit, one not", 32, 8, {1, 2, 3, 0, 4, 5, 6, 9}, {1, 2, 3, 0, 4, 5, 6, 9}, true},
        {"32-bit without alpha bits, both zero",
         32,
         0,
         {1, 2, 3, 0, 4, 5, 6, 0},
         {1, 2, 3, 255, 4, 5, 6, 255},
         false},
        {"32-bit without alpha bits, one not",
         32,
         0,
         {1, 2, 3, 0, 4, 5, 6, 9},
         {1, 2, 3, 0, 4, 5, 6, 9},
         true},
        {"16-bit, both top bits clear",
         16,
         1,
         {0x1F, 0x00, 0xE0, 0x03},
         {255, 0, 0, 255, 0, 255, 0, 255},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p;
        p.width = 2;
        p.height = 1;
        p.depth = c.depth;
        p.alphaBits = c.alphaBits;
        p.pixels = c.stored;
        const Bytes file = tgatest::Encode(p);
        ImageInfo header, decoded;
        ASSERT_TRUE(plat::ReadImageInfo(file.data(), file.size(), &header));
        EXPECT_TRUE(header.hasAlpha) << "the header says it may have alpha";
        DecodedImage image;
        ASSERT_TRUE(plat::DecodeImage(file.data(), file.size(), &image, &decoded));
        EXPECT_EQ(image.pixels, c.expected);
        EXPECT_EQ(decoded.hasAlpha, c.hasAlpha);
    }
}

Bytes SmallTga(int type, int width, int height) {
    Picture p;
    p.type = type;
    p.width = width;
    p.height = height;
    p.depth = 24;
    for (int i = 0; i < width * height; ++i) {
        p.pixels.insert(p.pixels.end(),
                        {static_cast<unsigned char>(i), 7, static_cast<unsigned char>(i * 3)});
    }
    return tgatest::Encode(p);
}

TEST(TgaDecode, DamagedFilesAreRefusedCleanly) {
    const Bytes plain = SmallTga(2, 5, 4);
    const Bytes packed = SmallTga(10, 5, 4);
    const auto with = [](Bytes file, std::size_t at, unsigned char value) {
        file[at] = value;
        return file;
    };
    // 5 x 4 pixels of 24 bits as two repeat packets: 19 pixels, then 2, one past the picture's end.
    Bytes runPast = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 4, 0, 24, 0, 0x92, 1, 2, 3, 0x81, 1, 2, 3};
    // A raw packet of 128 pixels, of which the file holds one: enough bytes for the fewest packets
    // the picture could be packed in, not for this one.
    Bytes rawCut = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 0, 1, 0, 24, 0, 0x7F, 1, 2, 3};
    // 2 x 1 pixels through a map of two entries of 24 bits, and its map said to be 258 entries long.
    const Bytes mapped = {0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0, 1, 2, 3, 4, 5, 6, 0, 1};
    const Bytes mapPast = with(mapped, 6, 1);
    for (const Bytes* sound : {&plain, &packed, &mapped}) {
        DecodedImage image;
        ASSERT_TRUE(plat::DecodeImage(sound->data(), sound->size(), &image)) << "what the cases damage";
    }
    struct Case {
        const char* what;
        Bytes file;
        bool detected; // still taken for a Targa file
    };
    const Case cases[] = {
        {"uncompressed, cut by a byte", Bytes(plain.begin(), plain.end() - 1), false},
        {"packed, cut by a byte", Bytes(packed.begin(), packed.end() - 1), true},
        {"a run past the picture's end", runPast, true},
        {"a raw packet past the file's end", rawCut, true},
        {"a map past the file's end", mapPast, false},
        {"a colour-mapped picture of 16 bits", with(mapped, 16, 16), false},
        {"a colour-mapped picture without a map", with(mapped, 1, 0), false},
        {"a map of 8-bit entries", with(mapped, 7, 8), false},
        {"a true-colour picture of 8 bits", with(plain, 16, 8), false},
        {"a grey picture of 24 bits", with(plain, 2, 3), false},
        {"a true-colour picture of 20 bits", with(plain, 16, 20), false},
        {"no image type", with(plain, 2, 0), false},
        {"image type 4", with(plain, 2, 4), false},
        {"colour map type 2", with(plain, 1, 2), false},
        {"interleaved rows", with(plain, 17, 0x40), false},
        {"no width", with(plain, 12, 0), false},
        {"no height", with(plain, 14, 0), false},
        {"only a header", Bytes(plain.begin(), plain.begin() + 18), false},
        {"part of a header", Bytes(plain.begin(), plain.begin() + 17), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::DetectImageFormat(c.file.data(), c.file.size()) == plat::ImageFormat::Tga,
                  c.detected);
        EXPECT_EQ(plat::ReadImageInfo(c.file.data(), c.file.size(), nullptr), c.detected);
        DecodedImage image;
        image.width = 9;
        EXPECT_FALSE(plat::DecodeImage(c.file.data(), c.file.size(), &image));
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0);
    }
    // Every cut of a packed file fails; none reads past what it is given (the sanitizers say so).
    for (std::size_t size = 0; size < packed.size(); ++size) {
        const Bytes cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
        DecodedImage image;
        EXPECT_FALSE(plat::DecodeImage(cut.data(), cut.size(), &image)) << size;
    }
}

TEST(TgaDecode, LimitsAreCheckedAndTheCallerMayStopIt) {
    const Bytes file = SmallTga(10, 1, 100);
    plat::DecodeLimits tight;
    tight.maxPixels = 99;
    DecodedImage image;
    EXPECT_FALSE(plat::ReadImageInfo(file.data(), file.size(), nullptr, tight));
    EXPECT_FALSE(plat::DecodeImage(file.data(), file.size(), &image, nullptr, tight));
    tight = {};
    tight.maxDimension = 99;
    EXPECT_FALSE(plat::DecodeImage(file.data(), file.size(), &image, nullptr, tight));
    // The caller is asked once every 32 rows.
    int asked = 0;
    EXPECT_TRUE(plat::DecodeImage(file.data(), file.size(), &image, nullptr, {}, [&asked] {
        ++asked;
        return true;
    }));
    EXPECT_EQ(asked, 4);
    asked = 0;
    EXPECT_FALSE(
        plat::DecodeImage(file.data(), file.size(), &image, nullptr, {}, [&asked] { return ++asked < 2; }));
    EXPECT_EQ(asked, 2);
}

TEST(TgaDecode, ThumbnailsAndDrawnSizesReadTheWholePicture) {
    const Bytes file = SmallTga(10, 16, 8);
    DecodedImage whole, reduced, drawn, resized;
    ASSERT_TRUE(plat::DecodeImage(file.data(), file.size(), &whole));
    int used = 0;
    ASSERT_TRUE(plat::DecodeImageReduced(file.data(), file.size(), 8, &reduced, &used));
    EXPECT_EQ(used, 1);
    EXPECT_EQ(reduced.pixels, whole.pixels);
    ASSERT_TRUE(plat::DecodeImageToSize(file.data(), file.size(), 4, 2, &drawn));
    ASSERT_TRUE(plat::ResizeImage(whole, 4, 2, &resized));
    EXPECT_EQ(drawn.pixels, resized.pixels);
}

// Every format with a signature is tried first, and no prefix of such a file, nor a text file, holds
// together as a Targa header: the second byte of each signature is no colour map type.
TEST(TgaDecode, FilesOfOtherFormatsAreNeverTakenForTarga) {
    std::vector<std::pair<Bytes, plat::ImageFormat>> files;
    {
        const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9};
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 2;
        image.height = 2;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr);
        Bytes png(size);
        ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba, 0, nullptr));
        png.resize(size);
        files.emplace_back(png, plat::ImageFormat::Png);
    }
    files.emplace_back(jpegtest::EncodeJpeg(16, 8), plat::ImageFormat::Jpeg);
    giftest::Frame frame;
    frame.width = 2;
    frame.height = 2;
    frame.colours = {{0, 0, 0}, {255, 255, 255}};
    frame.indices = {0, 1, 1, 0};
    const std::string gif = giftest::EncodeGif(frame);
    files.emplace_back(Bytes(gif.begin(), gif.end()), plat::ImageFormat::Gif);
    Bytes bmp(54 + 16, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::memcpy(bmp.data() + 14, &h, 40);
    files.emplace_back(bmp, plat::ImageFormat::Bmp);
    const std::string text = "<html><body>a page of text, as a server answers for a missing picture\n";
    files.emplace_back(Bytes(text.begin(), text.end()), plat::ImageFormat::Unknown);
    for (const auto& [file, format] : files) {
        SCOPED_TRACE(static_cast<int>(format));
        EXPECT_EQ(plat::DetectImageFormat(file.data(), file.size()), format);
        for (std::size_t size = 0; size <= file.size(); ++size) {
            EXPECT_NE(plat::DetectImageFormat(file.data(), size), plat::ImageFormat::Tga) << size;
        }
    }
}

} // namespace
