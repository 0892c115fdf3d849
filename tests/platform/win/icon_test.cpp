// Window icons: what WM_SETICON keeps and WM_GETICON gives back, and icons drawn into a context
// (blended over what is there, clipped like any drawing).
#include <gtest/gtest.h>

#include "platform/win/present.h"
#include "platform/win/resource.h"
#include "tests/platform/win/visual_fixture.h"

using namespace wintest;
using plat::win::GetComposedPixel;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// A 4 x 2 icon: opaque blue, half-transparent white, transparent, opaque green; the second row
// opaque blue.
void DrawTestIcon(std::uint32_t* px, int width, int height) {
    // Pixels are 0xAARRGGBB, row by row. The whole icon is filled with blue first, then entries 1
    // to 3 of the top row are replaced.
    for (int i = 0; i < width * height; ++i)
        px[i] = 0xFF0000FFu;
    px[1] = 0x80FFFFFFu;
    px[2] = 0x00000000u;
    px[3] = 0xFF00FF00u;
}

// Both entries draw the same picture; the tests tell the two icons apart by handle.
const plat::win::ImageResource kIcons[] = {
    {.id = 1, .width = 4, .height = 2, .draw = DrawTestIcon},
    {.id = 2, .width = 4, .height = 2, .draw = DrawTestIcon},
};
const plat::win::ResourceTable kTable{.icons = kIcons};

struct Icons : ::testing::Test {
    Recorder rec;
    HWND popup = nullptr;
    HICON one = nullptr, two = nullptr;
    void SetUp() override {
        // The table has to be installed before LoadIcon can find ids 1 and 2 in it.
        plat::win::InstallResources(&kTable);
        one = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(1));
        two = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(2));
        ASSERT_TRUE(one && two);
        // The red background is set before the window exists, so its first paint already uses it.
        PaintSolid(&rec, kRed);
        popup = MakePopup(&rec, {100, 100, 140, 130});
        Pump();
    }
    void TearDown() override { DestroyWindow(popup); }
    HICON Get(WPARAM kind) { return reinterpret_cast<HICON>(SendMessage(popup, WM_GETICON, kind, 0)); }
    HICON Set(WPARAM kind, HICON icon) {
        return reinterpret_cast<HICON>(SendMessage(popup, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon)));
    }
};

TEST_F(Icons, SetIconKeepsBigAndSmallApartAndReturnsThePrevious) {
    EXPECT_EQ(Get(ICON_SMALL2), nullptr);
    EXPECT_EQ(Set(ICON_BIG, one), nullptr);
    EXPECT_EQ(Get(ICON_BIG), one);
    EXPECT_EQ(Get(ICON_SMALL), nullptr);
    EXPECT_EQ(Get(ICON_SMALL2), one) << "no small icon: the big one";
    EXPECT_EQ(Set(ICON_SMALL, two), nullptr);
    EXPECT_EQ(Get(ICON_SMALL2), two);
    // Setting an icon hands back the one it replaces in the same slot, so the small icon is not
    // touched by these calls.
    EXPECT_EQ(Set(ICON_BIG, two), one);
    EXPECT_EQ(Set(ICON_BIG, nullptr), two);
    EXPECT_EQ(Get(ICON_BIG), nullptr);
    EXPECT_EQ(Get(ICON_SMALL), two);
}

TEST_F(Icons, DrawIconBlendsOverTheWindowAndIsClipped) {
    HDC dc = GetDC(popup);
    ASSERT_TRUE(dc);
    EXPECT_TRUE(DrawIcon(dc, 5, 5, one));
    EXPECT_EQ(GetComposedPixel(popup, 5, 5), RGB(0, 0, 255));
    // Alpha 0x80 is 128 of 255. Red stays 255, while green and blue become 255 * 128 / 255 + 0 =
    // 128.
    EXPECT_EQ(GetComposedPixel(popup, 6, 5), RGB(255, 128, 128)) << "half white over red";
    EXPECT_EQ(GetComposedPixel(popup, 7, 5), kRed) << "transparent";
    EXPECT_EQ(GetComposedPixel(popup, 8, 5), RGB(0, 255, 0));
    EXPECT_EQ(GetComposedPixel(popup, 5, 6), RGB(0, 0, 255));
    EXPECT_EQ(GetComposedPixel(popup, 5, 7), kRed) << "nothing below the icon";

    // Partly outside the window: the inside part shows, nothing else is touched.
    EXPECT_TRUE(DrawIcon(dc, -3, 28, one));
    EXPECT_EQ(GetComposedPixel(popup, 0, 28), RGB(0, 255, 0));
    EXPECT_EQ(GetComposedPixel(popup, 0, 29), RGB(0, 0, 255));

    EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
    // A valid handle of another kind must be refused as well, not just null.
    EXPECT_FALSE(DrawIcon(dc, 0, 0, reinterpret_cast<HICON>(popup)));
    ReleaseDC(popup, dc);
}

} // namespace
