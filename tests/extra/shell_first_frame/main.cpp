// Time to the first frame and a picture of the player, headless.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/image/yimage.h"
#include "engine/engine_host.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/player_host.h"
#include "shell/render_windows.h"
#include "widgets/intro_wnd.h"

namespace {

// Milliseconds since this process started, from the kernel's start time of the process.
double SinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may hold spaces or parentheses itself, so the
    // text is cut after the last ')'. Two characters on begins field 3, which is why the count
    // below starts there.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) {
            start = std::stoull(field);
        }
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Field 22 counts clock ticks since boot, which is why the present is read from
    // CLOCK_BOOTTIME. At 100 ticks a second, 12345 ticks are 123450 ms, so the result is no finer
    // than 10 ms.
    const double startMs = 1000.0 * static_cast<double>(start) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
}

} // namespace

int main(int argc, char** argv) {
    SetEngineHost(&PlayerEngineHost());
    CKLV main;
    main.Switches.updater = false;
    if (!main.Create()) {
        std::printf("start-up failed\n");
        return 1;
    }
    const double startup = SinceProcessStart();
    HWND window = main.Window();
    // The render view as the player bar shows it on the first playback, in place of the help pages.
    if (main.HelpWindow && std::getenv("KALEVO_SHOW_HELP") == nullptr) {
        ShowWindow(main.HelpWindow->m_hWnd, SW_HIDE);
        ShowWindow(RenderSurfaceWindow->Window(), SW_SHOW);
    }
    RECT surface{};
    GetWindowRect(RenderSurfaceWindow->Window(), &surface);
    RECT frame{};
    GetWindowRect(window, &frame);
    // Both rectangles are in screen coordinates, while the pixel is looked up relative to the
    // window: a surface from 100 to 500 in a window at 40 gives cx = 260.
    const int cx = (surface.left + surface.right) / 2 - frame.left;
    const int cy = (surface.top + surface.bottom) / 2 - frame.top;
    // The baseline is read before the loop pumps messages. A frame counts as soon as this one
    // pixel differs from it; if it never does, first stays -1 and is printed so.
    const COLORREF before = plat::win::GetComposedPixel(window, cx, cy);
    double first = -1.0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    // Runs the full four seconds even after the first frame, so the picture saved below shows the
    // player at the end of that time.
    while (std::chrono::steady_clock::now() < end) {
        plat::win::PumpPending();
        if (first < 0.0 && plat::win::GetComposedPixel(window, cx, cy) != before) {
            first = SinceProcessStart();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("start-up done %.0f ms after the process start; first frame on the preview at %.0f ms\n",
                startup, first);
    if (argc > 1) {
        const int w = frame.right - frame.left, h = frame.bottom - frame.top;
        YImage picture;
        picture.Create(w, h, 32);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const COLORREF c = plat::win::GetComposedPixel(window, x, y);
                BYTE* p = picture.Bits() + (static_cast<std::size_t>(y) * w + x) * 4;
                // A COLORREF holds red in its low byte, while the picture's pixels start with
                // blue: 0x000000FF, pure red, is stored as 0, 0, 255. The fourth byte is left as
                // Create made it.
                p[0] = static_cast<BYTE>(c >> 16);
                p[1] = static_cast<BYTE>(c >> 8);
                p[2] = static_cast<BYTE>(c);
            }
        }
        picture.SaveBmp(argv[1]);
    }
    SendMessage(window, WM_CLOSE, 0, 0);
    return 0;
}
