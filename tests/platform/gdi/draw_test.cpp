/*
 * Draws through GDI calls into small canvases and compares the raw pixels with values worked out
 * by hand. Pixels read as 0xRRGGBB, while RGB() packs red lowest, so RGB(255, 0, 0) is expected as
 * 0xFF0000. The bitmap tests carry one BITMAPINFO from query to read to write, so those calls
 * depend on their order.
 */
#include "canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Draw, XorOutlineDrawnTwiceIsGone) {
    Canvas c(40, 30);
    // The unsigned product wraps, giving a varied background, so a restore that merely painted one
    // flat colour would fail.
    for (int i = 0; i < 40 * 30; ++i)
        c.pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const std::vector<std::uint32_t> before(c.pixels, c.pixels + 40 * 30);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    // Without the null brush, Rectangle would also XOR its interior and the check at (10, 10)
    // would fail.
    HGDIOBJ oldBrush = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    const int oldRop = SetROP2(c.dc, R2_XORPEN);
    EXPECT_EQ(oldRop, R2_COPYPEN);
    Rectangle(c.dc, 5, 4, 30, 20);
    EXPECT_EQ(c.At(5, 4), before[4 * 40 + 5] ^ 0xFFFFFFu);
    // Right and bottom are exclusive: 30 and 20 put the last outlined pixel at (29, 19).
    EXPECT_EQ(c.At(29, 19), before[19 * 40 + 29] ^ 0xFFFFFFu);
    EXPECT_EQ(c.At(10, 10), before[10 * 40 + 10]); // inside untouched
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 39, 29);
    // p ^ 0xFFFFFF ^ 0xFFFFFF is p, even where line and outline cross.
    Rectangle(c.dc, 5, 4, 30, 20);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 39, 29);
    EXPECT_TRUE(c.SameAs(before.data()));
    SetROP2(c.dc, oldRop);
    // The pen must leave the DC before it is deleted.
    SelectObject(c.dc, oldBrush);
    SelectObject(c.dc, oldPen);
    DeleteObject(pen);
}

TEST(Draw, FillsFramesLinesAndInversion) {
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT r{2, 2, 6, 5};
    FrameRect(c.dc, &r, red);
    // The rectangle is 4 by 3: two full rows of 4, plus two side pixels in the middle row.
    EXPECT_EQ(c.Count(0xFF0000), 2 * 4 + 2 * 1);
    EXPECT_EQ(c.At(3, 3), 0u);
    FillRect(c.dc, &r, red);
    EXPECT_EQ(c.Count(0xFF0000), 12);
    InvertRect(c.dc, &r);
    EXPECT_EQ(c.Count(0x00FFFF), 12);
    DeleteObject(red);

    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 0, 9, nullptr);
    LineTo(c.dc, 5, 9); // end point excluded
    SelectObject(c.dc, old);
    DeleteObject(pen);
    EXPECT_EQ(c.At(4, 9), 0x00FF00u);
    EXPECT_EQ(c.At(5, 9), 0u);
}

TEST(Dib, RowsRoundTripInBothOrders) {
    Canvas c(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel(c.dc, x, y, RGB(10 * x, 20 * y, 7));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With null bits and a zero biBitCount, the call only fills in the header, which the later
    // calls reuse.
    EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    info.bmiHeader.biBitCount = 24; // bottom-up 24-bit rows: 12 bytes each with padding
    std::vector<BYTE> rows(24);
    EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, rows.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
    EXPECT_EQ(rows[0 * 12 + 3 * 2 + 2], 20); // bottom row first: y = 1, x = 2, red
    EXPECT_EQ(rows[1 * 12 + 3 * 2 + 1], 0);  // then the top row
    Canvas d(3, 2);
    EXPECT_EQ(SetDIBits(d.dc, d.bitmap, 0, 2, rows.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_TRUE(d.SameAs(c.pixels));
}

TEST(Dib, SizesPastTheCapAreRefusedWithoutOverflow) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 0x7FFFFFFF;
    info.bmiHeader.biHeight = -0x7FFFFFFF; // stride x height passes 64 bits
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // Starts non-null so that the check below proves the failed call cleared it.
    void* bits = &info;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0x7FFFFFFF, 0x7FFFFFFF), nullptr);
}

} // namespace
