// Shaped skinned window demo: a skin picture whose pure-blue parts are transparent becomes the
// window's region, the way the player's panels take their shapes. Drag it with the left button;
// Escape or a right click closes it. `--seconds N` closes it by itself after N seconds.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/windows.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr COLORREF kKey = RGB(0, 0, 255); // transparent in skins

HBITMAP g_skin = nullptr;
// Where in the window the button went down, in client coordinates; a drag keeps this point under
// the pointer.
POINT g_press{};
bool g_dragging = false;

// The skin: a rounded badge with a hole, on the blue key colour.
HBITMAP MakeSkin() {
    HBITMAP bmp = CreateCompatibleBitmap(nullptr, kWidth, kHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // nx and ny run from -1 to just under 1. With the fourth powers, r = 1 is a rounded
            // rectangle that touches the window's edges: the centre has r = 0, while x = 0, y =
            // 100 gives nx = -1 and r = 1, which stays key-coloured.
            const double nx = (x - kWidth / 2.0) / (kWidth / 2.0), ny = (y - kHeight / 2.0) / (kHeight / 2.0);
            const double r = std::pow(std::pow(std::abs(nx), 4) + std::pow(std::abs(ny), 4), 0.25);
            const double hole = std::hypot(x - kWidth * 0.75, y - kHeight * 0.5);
            COLORREF c = kKey;
            // Painted are pixels inside the badge and more than 22 pixels from the hole's centre
            // at (240, 100); those with r above 0.9 form the dark rim. Neither paint can match the
            // key by accident, since its green is 30 or 170 and the key's is 0.
            if (r < 1.0 && hole > 22)
                c = r > 0.9 ? RGB(30, 30, 30)
                            : RGB(static_cast<BYTE>(80 + 150 * x / kWidth), 170,
                                  static_cast<BYTE>(60 + 120 * y / kHeight));
            SetPixel(dc, x, y, c);
        }
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT text{20, 60, 220, 140};
    DrawText(dc, "Kalevo shaped window", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The bitmap has to leave this DC before others select it, first in RegionFromKey and then at
    // each paint.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bmp;
}

// Every run of non-key pixels on a row becomes one rectangle of the region.
HRGN RegionFromKey(HBITMAP bmp) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < kHeight; ++y) {
        int start = -1;
        // Runs one step past the row: at x = kWidth solid is false without a pixel being read,
        // which closes a run that reaches the right edge. Solid pixels 5 to 9 give a rectangle
        // from 5 to 10, its right side being exclusive.
        for (int x = 0; x <= kWidth; ++x) {
            const bool solid = x < kWidth && GetPixel(dc, x, y) != kKey;
            if (solid && start < 0)
                start = x;
            if (!solid && start >= 0) {
                HRGN run = CreateRectRgn(start, y, x, y + 1);
                CombineRgn(region, region, run, RGN_OR);
                DeleteObject(run);
                start = -1;
            }
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return region;
}

LRESULT DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HDC src = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(src, g_skin);
        BitBlt(dc, 0, 0, kWidth, kHeight, src, 0, 0, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        g_press = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        g_dragging = true;
        // With the capture, moves keep arriving when a fast drag takes the pointer off the window
        // or over its hole.
        SetCapture(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (g_dragging) {
            RECT rc;
            GetWindowRect(hwnd, &rc);
            // The position is relative to the window, which moves along, so its difference from
            // g_press is just the distance still to go: pressed at x = 50 and now at 53, the
            // window shifts by 3 and the pointer is at 50 again.
            SetWindowPos(hwnd, nullptr, rc.left + GET_X_LPARAM(lParam) - g_press.x,
                         rc.top + GET_Y_LPARAM(lParam) - g_press.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        return 0;
    case WM_LBUTTONUP:
        g_dragging = false;
        ReleaseCapture();
        return 0;
    case WM_RBUTTONUP:
        DestroyWindow(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            DestroyWindow(hwnd);
        return 0;
    case WM_TIMER:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 0;
    // Stops before the last argument, so a trailing --seconds without a value is ignored. Text
    // that is no number gives 0, which sets no timer.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atoi(argv[i + 1]);
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DemoProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "KalevoShapedDemo";
    RegisterClass(&wc);
    g_skin = MakeSkin();
    HWND hwnd = CreateWindowEx(0, "KalevoShapedDemo", "Kalevo shaped demo", WS_POPUP, 60, 40, kWidth, kHeight,
                               nullptr, nullptr, nullptr, nullptr);
    if (!hwnd)
        return 1;
    // The window owns the region after this call, so it is not deleted here. No redraw is asked
    // for, as the window is not shown yet.
    SetWindowRgn(hwnd, RegionFromKey(g_skin), FALSE);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    if (seconds > 0)
        SetTimer(hwnd, 1, static_cast<UINT>(seconds) * 1000, nullptr);
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    DeleteObject(g_skin);
    return 0;
}
