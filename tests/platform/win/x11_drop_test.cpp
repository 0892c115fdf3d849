// Files dropped on the player's window on an X display, with a private Xvfb server: they go to the
// window under the pointer at the drop, also when SDL's own idea of the pointer lags behind.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/input.h"
#include "platform/win/internal/visual.h"
#include "tests/platform/win/visual_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/xvfb.h"

// Last: Xlib's macros would clash with the layer's names.
#include <X11/Xlib.h>

namespace {

using namespace wintest;

// The server goes away when the process ends, after the display back end has closed its connection
// (exit handlers and static destructors run in reverse order of their registration).
const std::string& XvfbDisplay() {
    static const testsupport::Xvfb server("640x480x24");
    return server.Display();
}

// Moves the pointer the way another program does, through its own connection to the server.
void WarpPointer(const std::string& display, int x, int y) {
    ::Display* other = XOpenDisplay(display.c_str());
    ASSERT_TRUE(other);
    XWarpPointer(other, 0, DefaultRootWindow(other), 0, 0, 0, 0, x, y);
    XSync(other, 0);
    XCloseDisplay(other);
}

// The drop itself, in a process of its own: once the display back end has opened on the X server it stays
// there for the process, and the tests after it would run on that server instead of the offscreen one.
void DropOnTheServer() {
    const std::string display = XvfbDisplay();
    if (display.empty())
        GTEST_SKIP() << "no Xvfb";
    // The display back end, once opened here, stays on this server for the process; the variables
    // only choose it.
    testsupport::ScopedEnvironment env;
    env.Set("DISPLAY", display);
    env.Set("SDL_VIDEODRIVER", "x11");
    Recorder rec;
    HWND top = MakePopup(&rec, {100, 100, 300, 300});
    DragAcceptFiles(top, TRUE);
    Pump();
    const win::WindowPtr w = win::Rec(top);
    SDL_Window* window = w && w->visual ? w->visual->sdl : nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0) {
        // The recorder lives on this frame: its window must not outlast the test.
        DestroyWindow(top);
        Pump();
        GTEST_SKIP() << "the display was opened before this test";
    }
    std::vector<POINT> points;
    rec.handler = [&](HWND, UINT msg, WPARAM wp, LPARAM, bool* handled) -> LRESULT {
        if (msg == WM_DROPFILES) {
            POINT pt{-1, -1};
            DragQueryPoint(reinterpret_cast<HDROP>(wp), &pt);
            DragFinish(reinterpret_cast<HDROP>(wp));
            points.push_back(pt);
            *handled = true;
        }
        return 0;
    };
    // A drag source holds the pointer grab: the window sees no motion, only the drop.
    for (const POINT at : {POINT{150, 160}, POINT{260, 230}}) {
        WarpPointer(display, at.x, at.y);
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup("/music/a.mp3");
        e.drop.windowID = SDL_GetWindowID(window);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        e = SDL_Event{};
        e.type = SDL_DROPCOMPLETE;
        e.drop.windowID = SDL_GetWindowID(window);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Pump();
        Pump();
        ASSERT_FALSE(points.empty()) << "dropped at " << at.x << "," << at.y;
        EXPECT_EQ(points.back().x, at.x - 100);
        EXPECT_EQ(points.back().y, at.y - 100);
        points.clear();
    }
    DestroyWindow(top);
    Pump();
}

TEST(X11DropDeathTest, DroppedFilesLandUnderThePointer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DropOnTheServer();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
