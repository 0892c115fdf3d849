// Presenting into a window of the window system: the frame fills the window's client area.
#include "platform/d3d/d3d9.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"

#include <gtest/gtest.h>

namespace {

// Clears the two halves of a small back buffer to different colours, presents it to a larger
// window, and probes the composed window pixels to see that the picture was stretched. Messages
// are pumped after the window is created and again between Present and the probes.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

HWND MakeShownWindow(int width, int height) {
    // The static initialiser registers the class once per process, since registering the same name
    // again would fail.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "KalevoPresentTest";
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowEx(0, "KalevoPresentTest", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                          nullptr, nullptr, nullptr);
}

TEST(Present, SmallerBackBufferIsStretchedOverTheWholeWindow) {
    // A 32 x 16 picture (left half red, right half blue) on a 128 x 64 window, as a full-screen
    // device smaller than the display shows it.
    HWND window = MakeShownWindow(128, 64);
    ASSERT_NE(window, nullptr);
    plat::win::PumpPending();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.hDeviceWindow = window;
    // The window is four times larger each way, so the colour border at x = 16 lands at x = 64.
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 16;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window,
                                D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
              D3D_OK);
    // Right and bottom edges are exclusive, so the halves meet at 16 without overlapping.
    const D3DRECT left{0, 0, 16, 16}, right{16, 0, 32, 16};
    device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    device->Clear(1, &right, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    plat::win::PumpPending();
    const struct {
        int x, y;
        // The probes at 60 and 68 stay four pixels from the border, clear of blending there.
        // Unstretched, the picture would end at 32 x 16 and miss three of the four.
        COLORREF colour;
    } probes[] = {{1, 1, kRed}, {60, 62, kRed}, {68, 1, kBlue}, {127, 63, kBlue}};
    for (const auto& p : probes) {
        EXPECT_EQ(plat::win::GetComposedPixel(window, p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
    DestroyWindow(window);
}

} // namespace
