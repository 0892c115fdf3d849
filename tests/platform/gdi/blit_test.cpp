#include "canvas.h"

#include <gtest/gtest.h>

namespace {

// Source 4 x 4: pixel (x, y) holds colour RGB(x + 1, y + 1, 0x80). Destination 6 x 6 white.
struct BlitCase {
    int x, y, w, h, sx, sy;
    RECT changed; // destination pixels written (empty when none)
};

TEST(Blit, ClipsToBothBitmapsWithNegativeOrigins) {
    const BlitCase cases[] = {
        {0, 0, 4, 4, 0, 0, {0, 0, 4, 4}},   // plain copy
        {4, 4, 4, 4, 0, 0, {4, 4, 6, 6}},   // cut by the destination's right and bottom
        {-2, -1, 4, 4, 0, 0, {0, 0, 2, 3}}, // negative destination origin
        {1, 1, 4, 4, -2, -3, {3, 4, 5, 5}}, // negative source origin: the outside part is skipped
        {0, 0, 6, 6, 2, 2, {0, 0, 2, 2}},   // larger than what the source has
        {0, 0, 2, 2, 4, 0, {0, 0, 0, 0}},   // source entirely outside
        {7, 0, 2, 2, 0, 0, {0, 0, 0, 0}},   // destination entirely outside
    };
    Canvas src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(src.dc, x, y, RGB(x + 1, y + 1, 0x80));
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "blit at " << c.x << "," << c.y << " from " << c.sx << "," << c.sy);
        Canvas dest(6, 6, RGB(255, 255, 255));
        EXPECT_TRUE(BitBlt(dest.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = PtInRect(&c.changed, POINT{x, y});
                const COLORREF want =
                    inside ? RGB(x - c.x + c.sx + 1, y - c.y + c.sy + 1, 0x80) : RGB(255, 255, 255);
                ASSERT_EQ(dest.ColourAt(x, y), want) << "at " << x << "," << y;
            }
    }
}

TEST(Blit, ViewportClipRegionAndOverlapWithinOneBitmap) {
    Canvas c(8, 1);
    for (int x = 0; x < 8; ++x)
        SetPixel(c.dc, x, 0, RGB(x, 0, 0));
    // Overlapping copy to the right reads the pixels as they were.
    BitBlt(c.dc, 2, 0, 5, 1, c.dc, 0, 0, SRCCOPY);
    const int shifted[8] = {0, 1, 0, 1, 2, 3, 4, 7};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(c.ColourAt(x, 0), RGB(shifted[x], 0, 0)) << x;

    Canvas d(8, 8);
    HRGN clip = CreateRectRgn(2, 2, 5, 5);
    SelectClipRgn(d.dc, clip);
    DeleteObject(clip);
    SetViewportOrgEx(d.dc, 1, 1, nullptr);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT all{-10, -10, 20, 20};
    FillRect(d.dc, &all, white);
    DeleteObject(white);
    EXPECT_EQ(d.Count(0xFFFFFF), 9);
    EXPECT_EQ(d.At(2, 2), 0xFFFFFFu);
    EXPECT_EQ(d.At(5, 5), 0u);
}

TEST(Blit, StretchScalesAndMirrors) {
    Canvas src(2, 1);
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
    Canvas dest(4, 2);
    StretchBlt(dest.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dest.ColourAt(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dest.ColourAt(2, 0), RGB(0, 0, 255));
    StretchBlt(dest.dc, 4, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dest.ColourAt(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dest.ColourAt(3, 0), RGB(255, 0, 0));
}

TEST(Blit, EightBitSheetIntoThirtyTwoBitImage) {
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 3;
    info.h.biHeight = 1; // bottom-up
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    info.colours[7] = RGBQUAD{0x30, 0x20, 0x10, 0};
    info.colours[9] = RGBQUAD{0xFF, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP sheet =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(sheet, nullptr);
    static_cast<BYTE*>(bits)[0] = 7;
    static_cast<BYTE*>(bits)[1] = 9;
    HDC sdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(sdc, sheet);
    EXPECT_FALSE(DeleteObject(sheet)); // still selected
    Canvas dest(3, 1);
    BitBlt(dest.dc, 0, 0, 3, 1, sdc, 0, 0, SRCCOPY);
    EXPECT_EQ(dest.ColourAt(0, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(dest.ColourAt(1, 0), RGB(0, 0, 0xFF));
    EXPECT_EQ(dest.ColourAt(2, 0), RGB(0, 0, 0));
    SelectObject(sdc, old);
    EXPECT_TRUE(DeleteObject(sheet));
    DeleteDC(sdc);
}

// A picture of premultiplied colours over lime: an opaque pixel replaces what is under it, a
// half-transparent one adds to what shows through, a transparent one leaves it; stretched as StretchBlt
// stretches, within a clip region of two parts.
TEST(Blit, AlphaBlendLaysPremultipliedColoursOverTheDestination) {
    constexpr COLORREF kLime = RGB(0, 255, 0);
    // Opaque red, half-transparent blue (premultiplied: 128 of blue at alpha 128), transparent.
    Canvas src(3, 1);
    src.pixels[0] = 0xFFFF0000;
    src.pixels[1] = 0x80000080;
    src.pixels[2] = 0x00FFFFFF;
    constexpr BLENDFUNCTION kOver{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    constexpr COLORREF kRed = RGB(255, 0, 0), kBlend = RGB(0, 127, 128);

    Canvas same(4, 1, kLime);
    ASSERT_TRUE(AlphaBlend(same.dc, 1, 0, 3, 1, src.dc, 0, 0, 3, 1, kOver));
    const COLORREF own[4] = {kLime, kRed, kBlend, kLime};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(same.ColourAt(x, 0), own[x]) << "own size, at " << x;

    // Twice as wide and two rows tall, clipped to columns 0-1 and 4-5.
    Canvas stretched(6, 2, kLime);
    HRGN left = CreateRectRgn(0, 0, 2, 2), right = CreateRectRgn(4, 0, 6, 2);
    CombineRgn(left, left, right, RGN_OR);
    SelectClipRgn(stretched.dc, left);
    DeleteObject(left);
    DeleteObject(right);
    ASSERT_TRUE(AlphaBlend(stretched.dc, 0, 0, 6, 2, src.dc, 0, 0, 3, 1, kOver));
    const COLORREF wide[6] = {kRed, kRed, kLime, kLime, kLime, kLime};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(stretched.ColourAt(x, y), wide[x]) << "stretched, at " << x << "," << y;

    Canvas untouched(3, 1, kLime);
    EXPECT_FALSE(
        AlphaBlend(untouched.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
    EXPECT_FALSE(AlphaBlend(untouched.dc, 0, 0, -3, 1, src.dc, 0, 0, 3, 1, kOver));
    EXPECT_EQ(untouched.Count(Canvas::Pixel(kLime)), 3);
}

TEST(Objects, EveryCreatedObjectIsReleased) {
    const std::size_t before = plat::LiveObjectCount();
    {
        Canvas c(10, 10);
        HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                                VARIABLE_PITCH, "MS sans serif");
        HGDIOBJ oldFont = SelectObject(c.dc, font);
        HRGN r = CreateRectRgn(0, 0, 3, 3);
        EXPECT_GT(plat::LiveObjectCount(), before);
        SelectObject(c.dc, oldFont);
        DeleteObject(font);
        DeleteObject(r);
    }
    EXPECT_EQ(plat::LiveObjectCount(), before);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(WHITE_BRUSH)), nullptr);
}

} // namespace
