// A renderer's thread presenting into a child window while the interface thread draws over the same
// pixels through its parent's window context (a parent without WS_CLIPCHILDREN paints under its
// children) and reads them back, as the player's view and its bar do. The test script also builds it
// under ThreadSanitizer, where a drawing call that skips the surface's lock is a reported race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/win/present.h"
#include "tests/platform/win/visual_fixture.h"

using namespace wintest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

TEST(PresentThreads, APresentAndADrawingOverTheSamePixelsTakeTurns) {
    Recorder parentRec, childRec;
    HWND parent = MakePopup(&parentRec, {0, 0, 64, 64});
    HWND child = MakeChild(&childRec, parent, {8, 8, 40, 40});
    Pump();
    const std::vector<std::uint32_t> green(32 * 32, 0x0000FF00u);
    std::atomic<bool> interfaceDone{false};
    std::thread renderer([&] {
        for (int frames = 0; !interfaceDone || frames < 50; ++frames)
            plat::win::PresentPixels(child, 0, 0, green.data(), 32, 32, 32 * 4);
    });
    HBRUSH red = CreateSolidBrush(kRed);
    HDC copy = CreateCompatibleDC(nullptr);
    HBITMAP copyBitmap = CreateCompatibleBitmap(nullptr, 64, 64);
    HGDIOBJ oldBitmap = SelectObject(copy, copyBitmap);
    const RECT whole{0, 0, 64, 64};
    for (int round = 0; round < 200; ++round) {
        HDC dc = GetDC(parent);
        FillRect(dc, &whole, red);
        BitBlt(copy, 0, 0, 64, 64, dc, 0, 0, SRCCOPY);
        ReleaseDC(parent, dc);
    }
    interfaceDone = true;
    renderer.join();

    plat::win::PresentPixels(child, 0, 0, green.data(), 32, 32, 32 * 4);
    EXPECT_EQ(plat::win::GetComposedPixel(child, 0, 0), kGreen);
    EXPECT_EQ(plat::win::GetComposedPixel(parent, 4, 4), kRed);
    SelectObject(copy, oldBitmap);
    DeleteObject(copyBitmap);
    DeleteDC(copy);
    DeleteObject(red);
    DestroyWindow(parent);
}

} // namespace
