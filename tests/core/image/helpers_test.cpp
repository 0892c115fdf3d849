/*
 * Tests the picture helpers by reaching the same result another way: regions against single
 * pixels, fitted text against plain DrawText, thumbnails against a full decode that is then
 * resized. Where fonts or decoders decide the pixels, the expected side is computed at run time;
 * where arithmetic settles them, it is written out as numbers. The text tests share a fixture
 * whose image and reference surface have the same size, so whole buffers can be compared. Region
 * and font handles are released by hand.
 */
#include "core/image/image_helpers.h"

#include "platform/base/text_codec.h"
#include "platform/gdi/image_decode.h"
#include "tests/support/jpeg_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Reads straight from the buffer, so blue is the low byte and the result is 0xRRGGBB, the reverse
// of a COLORREF: a fill with RGB(1, 0, 0) reads back as 0x010000. The image must be 32 bits deep,
// as the offset counts four bytes a pixel.
std::uint32_t PixelAt(const YImage& image, int x, int y) {
    std::uint32_t p;
    std::memcpy(&p, image.Bits() + (static_cast<std::size_t>(y) * image.Width() + x) * 4, 4);
    return p & 0xFFFFFF;
}

constexpr COLORREF kKey = 0x00FF0000; // pure blue

// The pattern mixes scattered holes with a solid block at the top right, so runs start and end in
// many places. For example (0, 0) is a hole, (3, 0) gives 21 % 5 = 1 and 3 % 3 = 0 and turns
// near-blue, and (1, 0) becomes RGB(10, 0, 0).
TEST(ImageRegion, MatchesAPerPixelHitTest) {
    YImage image;
    image.Create(23, 17, 32);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            const bool hole = (x * 7 + y * 3) % 5 == 0 || (x > 10 && y < 4);
            // Near-blue pixels stay opaque: only the exact key is transparent.
            SetPixel(image.m_hDC, x, y,
                     hole               ? kKey
                     : (x + y) % 3 == 0 ? RGB(0, 0, 254)
                                        : RGB(x * 10, y * 10, 0));
        }
    HRGN region = image.CreateRegion(kKey, 0);
    ASSERT_NE(region, nullptr);
    for (int y = -1; y <= 17; ++y)
        for (int x = -1; x <= 23; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < 23 && y < 17;
            // `inside` is tested first: off the picture, a GetPixel result other than the key
            // would count as opaque.
            const bool opaque = inside && GetPixel(image.m_hDC, x, y) != kKey;
            ASSERT_EQ(PtInRegion(region, x, y) != 0, opaque) << x << "," << y;
        }
    DeleteObject(region);

    // With a tolerance the near-blue pixels go too.
    region = image.CreateRegion(RGB(0, 0, 254), RGB(0, 0, 1));
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            const COLORREF c = GetPixel(image.m_hDC, x, y);
            // The key is now blue 254 and the tolerance is itself a colour with 1 in blue, so 254
            // and 255 both drop out. The remaining pixels have blue 0 and stay.
            ASSERT_EQ(PtInRegion(region, x, y) != 0, c != kKey && c != RGB(0, 0, 254));
        }
    DeleteObject(region);
}

TEST(ImageRegion, AllKeyIsEmptyNoKeyIsFullAndLongRowsPassTheBatchSize) {
    YImage image;
    image.Create(6000, 3, 32);
    RECT box;
    image.Fill(kKey);
    // A picture made of the key alone gives a valid, empty region and not null, which is what an
    // image without a picture returns.
    HRGN none = image.CreateRegion(kKey, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
    DeleteObject(none);

    image.Fill(RGB(9, 9, 9));
    HRGN full = image.CreateRegion(kKey, 0);
    // SIMPLEREGION means a single rectangle, so the three full rows have to merge. Right and
    // bottom are exclusive and therefore equal the picture's size.
    EXPECT_EQ(GetRgnBox(full, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 6000);
    EXPECT_EQ(box.bottom, 3);
    DeleteObject(full);

    for (int x = 1; x < 6000; x += 2)
        SetPixel(image.m_hDC, x, 1, kKey); // 3000 runs in the middle row
    HRGN striped = image.CreateRegion(kKey, 0);
    for (int x = 0; x < 6000; ++x)
        ASSERT_EQ(PtInRegion(striped, x, 1) != 0, x % 2 == 0) << x;
    EXPECT_TRUE(PtInRegion(striped, 5999, 0));
    DeleteObject(striped);
}

// A test draws into `image` with the helper, and Expected draws the text the helper should have
// chosen on a second surface. Equal pixels then prove both the text and its place, provided that
// size, font and background mode agree on both sides.
class FittedText : public testing::Test {
protected:
    void SetUp() override { image.Create(300, 20, 32); }

    // What DrawText alone draws of `text` with the helpers' font.
    std::vector<std::uint32_t> Expected(const std::string& text, RECT rect, UINT format) {
        YImage reference;
        reference.Create(300, 20, 32);
        // Height, weight and face have to match the arguments the tests give DrawTextFitted; the
        // negative height asks for character height and not cell height.
        HFONT font = CreateFont(-11, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                                VARIABLE_PITCH, "MS sans serif");
        HGDIOBJ old = reference.SelectObject(font);
        reference.SetBkMode(TRANSPARENT);
        reference.DrawText(text.c_str(), -1, &rect, format);
        // GDI does not allow a font to be deleted while it is selected, so the old one goes back
        // first.
        reference.SelectObject(old);
        DeleteObject(font);
        return Pixels(reference);
    }
    // Copies four bytes a pixel, unlike PixelAt, so a difference in the unused byte fails a
    // comparison too.
    static std::vector<std::uint32_t> Pixels(const YImage& i) {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(i.Width()) * i.Height());
        std::memcpy(out.data(), i.Bits(), out.size() * 4);
        return out;
    }
    int Width(const std::string& text) {
        return MeasureText(&image, text, RECT{0, 0, 300, 20}, "MS sans serif", 500, 11).cx;
    }

    YImage image;
};

TEST_F(FittedText, TooNarrowGetsAPrefixAndDotsWithoutABlank) {
    const std::string text = "Alpha Omega";
    // Room for "Alpha " and the dots, but not for "Alpha O...".
    const int room = Width("Alpha ") + Width("...") + 1;
    const RECT rect{0, 0, room, 20};
    image.SetBkMode(TRANSPARENT);
    EXPECT_TRUE(DrawTextFitted(&image, text, rect, DT_LEFT | DT_SINGLELINE, "MS sans serif", 500, 11));
    EXPECT_EQ(Pixels(image), Expected("Alpha...", rect, DT_LEFT | DT_SINGLELINE));
}

TEST_F(FittedText, ExactFitAndLongTextsAreDrawnWhole) {
    const std::string text = "Alpha Omega";
    const RECT exact{0, 0, Width(text), 20};
    image.SetBkMode(TRANSPARENT);
    DrawTextFitted(&image, text, exact, DT_LEFT | DT_SINGLELINE, "MS sans serif", 500, 11);
    EXPECT_EQ(Pixels(image), Expected(text, exact, DT_LEFT | DT_SINGLELINE));

    // Paths and titles are longer than any fixed buffer; a short rectangle still only sees the
    // fitted text, whatever its length.
    std::string longText(400, 'i');
    const RECT wide{0, 0, 300, 20};
    image.Fill(0);
    DrawTextFitted(&image, longText, wide, DT_RIGHT | DT_SINGLELINE, "MS sans serif", 500, 11);
    // FitTextWithEllipsis is given no font and measures with the one selected in the image, so the
    // font that DrawTextFitted is asked for must be selected here to get the same cut.
    const std::string fitted = [&] {
        HFONT font = CreateFont(-11, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                                VARIABLE_PITCH, "MS sans serif");
        HGDIOBJ old = image.SelectObject(font);
        std::string s = FitTextWithEllipsis(&image, longText, wide);
        image.SelectObject(old);
        DeleteObject(font);
        return s;
    }();
    // The pixel comparison below would accept a cut that is far too short as long as both helpers
    // made it, so the length is checked separately.
    EXPECT_GT(fitted.size(), 40u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
    EXPECT_EQ(Pixels(image), Expected(fitted, wide, DT_RIGHT | DT_SINGLELINE));
}

TEST_F(FittedText, KoreanTextIsCutBetweenCharacters) {
    // Six syllables of three bytes and two blanks make 20 bytes in UTF-8 but 14 in CP949, where a
    // syllable takes two. A cut at an arbitrary byte could land inside one.
    const std::string utf8 = "\xec\x9e\xac\xec\x83\x9d \xeb\xaa\xa9\xeb\xa1\x9d \xed\x8c\x8c\xec\x9d\xbc";
    const std::string cp949 = plat::Utf8ToCp949(utf8);
    HFONT font = CreateFont(-11, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                            VARIABLE_PITCH, "Gulim");
    HGDIOBJ old = image.SelectObject(font);
    SIZE whole{};
    GetTextExtentPoint32(image.m_hDC, utf8.c_str(), -1, &whole);
    const RECT half{0, 0, whole.cx / 2, 20};
    EXPECT_TRUE(TextExceedsWidth(&image, cp949, half));
    const std::string cut = FitTextWithEllipsis(&image, cp949, half);
    EXPECT_EQ(plat::Cp949ToUtf8(cut).find('?'), std::string::npos) << "a character was split";
    EXPECT_LT(cut.size(), cp949.size());

    // Syllables whose two CP949 bytes alone read as UTF-8 are still measured as themselves.
    const std::string mixed = "\xec\x9e\xac\xec\xb9\x98\xec\xb9\x98\xec\xb2\x9c\xed\x98\xb8"; // 재치치천호
    const std::string mixed949 = plat::Utf8ToCp949(mixed);
    SIZE mixedSize{};
    GetTextExtentPoint32(image.m_hDC, mixed.c_str(), -1, &mixedSize);
    // Stepping through the widths from 0 to one past the full width reaches the possible cut
    // points and both sides of the exact fit. Both encodings must give the same decision and, once
    // converted, the same text.
    for (int width = 0; width <= mixedSize.cx + 1; ++width) {
        const RECT r{0, 0, width, 20};
        ASSERT_EQ(TextExceedsWidth(&image, mixed949, r), TextExceedsWidth(&image, mixed, r)) << width;
        ASSERT_EQ(plat::Cp949ToUtf8(FitTextWithEllipsis(&image, mixed949, r)),
                  FitTextWithEllipsis(&image, mixed, r))
            << width;
    }
    image.SelectObject(old);
    DeleteObject(font);
}

TEST(ImageDrawing, FrameWithNoInnerSizeDrawsTouchingCorners) {
    YImage pieces[9];
    YImage* p[9];
    for (int i = 0; i < 9; ++i) {
        pieces[i].Create(3, 2, 32);
        pieces[i].Fill(RGB(i + 1, 0, 0));
        p[i] = &pieces[i];
    }
    YImage dest;
    dest.Create(8, 6, 32);
    // With no inner size the four 3 x 2 corners form one 6 x 4 block from (1, 1) to (6, 4). The
    // pieces run row by row, so the corners are indexes 0, 2, 6 and 8, which carry red 1, 3, 7 and
    // 9.
    EXPECT_EQ(DrawFrameImage(&dest, 1, 1, 0, 0, p), 1);
    EXPECT_EQ(PixelAt(dest, 1, 1), 0x010000u); // top-left
    EXPECT_EQ(PixelAt(dest, 4, 1), 0x030000u); // top-right right beside it
    EXPECT_EQ(PixelAt(dest, 1, 3), 0x070000u); // bottom-left right below
    EXPECT_EQ(PixelAt(dest, 6, 4), 0x090000u); // bottom-right
    EXPECT_EQ(PixelAt(dest, 7, 5), 0u);        // nothing else
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 6; ++y) {
            const std::uint32_t v = PixelAt(dest, x, y) >> 16;
            EXPECT_TRUE(v == 0 || v == 1 || v == 3 || v == 7 || v == 9) << x << "," << y;
        }

    auto cut = CutImage(&pieces[4], RECT{1, 0, 3, 2});
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Width(), 2);
    EXPECT_EQ(GetImageWidth(nullptr), 0);
}

TEST(ImageFitting, WidePictureIsCentredOnBlack) {
    YImage picture;
    picture.Create(200, 100, 32);
    picture.Fill(RGB(255, 255, 255));
    const auto file = picture.ToBmpMemory();
    ASSERT_NE(file, nullptr);
    // Width limits the scale: 74 / 200 = 0.37, so the height becomes 37 and the 17 spare rows
    // split into 8 above and 9 below.
    auto fitted = LoadImageFitted(file.get(), 74, 54);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->Width(), 74);
    EXPECT_EQ(fitted->Height(), 54);
    for (int y = 0; y < 54; ++y)
        EXPECT_EQ(PixelAt(*fitted, 30, y), y >= 8 && y < 8 + 37 ? 0xFFFFFFu : 0u) << y;
    EXPECT_EQ(LoadImageFitted(file.get(), 0, 54), nullptr);
    EXPECT_EQ(LoadImageFitted(file.get(), 74, 0), nullptr);
    ImageBytes junk;
    junk.data = std::make_unique<char[]>(4);
    junk.size = 4;
    EXPECT_EQ(LoadImageFitted(&junk, 74, 54), nullptr);
}

// A thumbnail is made of the picture decoded at a fraction of its size where that changes little:
// it shows what the whole picture decoded and box-filtered into the box shows, to within about 15
// levels at hard edges (where a reduced block that a thumbnail pixel's edge cuts counts with its
// average) and within one or two on photographs. Pictures of other formats are fitted exactly so.
TEST(ImageFitting, ThumbnailsOfReducedDecodesShowWhatTheWholePictureShows) {
    YImage bmpPicture;
    ASSERT_EQ(bmpPicture.Create(300, 200, 32), 1);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            // Blue gets checks of 7 x 5 pixels for hard edges, green and red get ramps. The ramps
            // stay within a byte: red ends at 299 * 255 / 300 = 254.
            BYTE* p = bmpPicture.Bits() + (static_cast<std::size_t>(y) * 300 + x) * 4;
            p[0] = (x / 7 + y / 5) % 2 ? 255 : 0;
            p[1] = static_cast<BYTE>(y * 255 / 200);
            p[2] = static_cast<BYTE>(x * 255 / 300);
        }
    }
    const std::unique_ptr<ImageBytes> bmp = bmpPicture.ToBmpMemory();
    ASSERT_NE(bmp, nullptr);
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
        int boxWidth, boxHeight;
        int maxDifference;
        double meanDifference;
    };
    const std::vector<unsigned char> photo = jpegtest::EncodePhoto(2048, 1536, true);
    const std::vector<unsigned char> squares = jpegtest::EncodeSquares(2048, 1536, 37, true);
    const Case cases[] = {
        // A pixel spans 64 of the picture's: an eighth-size decode of the DC scans alone.
        {"progressive photograph, eighth size", photo, 32, 24, 2, 0.2},
        {"progressive squares, eighth size", squares, 32, 24, 16, 1.5},
        // A pixel spans 27 or 25: a quarter-size decode.
        {"progressive photograph, quarter size", photo, 74, 54, 2, 0.2},
        {"progressive squares, quarter size", squares, 74, 54, 16, 1.5},
        {"plain photograph 1920 x 1080", jpegtest::EncodePhoto(1920, 1080, false), 74, 54, 2, 0.2},
        {"plain squares 1920 x 1080", jpegtest::EncodeSquares(1920, 1080, 37, false), 74, 54, 16, 1.5},
        {"BMP", std::vector<unsigned char>(bmp->data.get(), bmp->data.get() + bmp->size), 74, 54, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageBytes file;
        file.size = static_cast<long>(c.file.size());
        file.data = std::make_unique<char[]>(c.file.size());
        std::memcpy(file.data.get(), c.file.data(), c.file.size());
        const std::unique_ptr<YImage> thumbnail = LoadImageFitted(&file, c.boxWidth, c.boxHeight);
        ASSERT_NE(thumbnail, nullptr);
        // The whole picture, box-filtered into the fitted size and centred as the thumbnail is.
        plat::DecodedImage whole, fitted;
        ASSERT_TRUE(plat::DecodeImage(c.file.data(), c.file.size(), &whole));
        const SIZE size = FittedSize(whole.width, whole.height, c.boxWidth, c.boxHeight);
        const int width = size.cx, height = size.cy;
        ASSERT_TRUE(plat::ResizeImage(whole, width, height, &fitted));
        // Must place the picture as the thumbnail does, or unrelated pixels are compared. The 300
        // x 200 BMP becomes about 49 rows high, so top is (54 - 49) / 2 = 2.
        const int left = (c.boxWidth - width) / 2, top = (c.boxHeight - height) / 2;
        int largest = 0;
        long long sum = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t shown = PixelAt(*thumbnail, left + x, top + y);
                const std::uint8_t* expected =
                    fitted.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                // Channel 0 is blue on both sides: the lowest byte of `shown` and the first byte
                // of the decoded pixel.
                for (int channel = 0; channel < 3; ++channel) {
                    const int difference = std::abs(static_cast<int>((shown >> (8 * channel)) & 0xFF) -
                                                    static_cast<int>(expected[channel]));
                    largest = std::max(largest, difference);
                    sum += difference;
                }
            }
        }
        EXPECT_LE(largest, c.maxDifference);
        // The black bars are not visited and so cannot dilute the mean; the divisor is three
        // channels for each pixel of the fitted picture.
        EXPECT_LE(static_cast<double>(sum) / (3.0 * width * height), c.meanDifference);
    }
}

} // namespace
