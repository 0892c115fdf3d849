// The main window's shared hover tip, fed by the message loop, and the tip of the preview's
// response-frequency handles: what shows, where, when it goes, and its colours on screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/osd/osd_globals.h"
#include "platform/base/clock.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/render_windows.h"
#include "tests/support/engine_state.h"
#include "tests/support/shell_state.h"

namespace {

constexpr COLORREF kPaleYellow = RGB(255, 255, 225);
constexpr UINT_PTR kGuardTimer = 77;

// A visible top-level window at (100, 100) with two child windows to hover.
class Host {
public:
    Host() {
        WNDCLASS wc;
        if (!GetClassInfo(nullptr, "TipTestHost", &wc)) {
            wc.lpfnWndProc = &Host::Proc;
            wc.lpszClassName = "TipTestHost";
            RegisterClass(&wc);
        }
        window = CreateWindowEx(0, "TipTestHost", "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
        left = CreateWindowEx(0, "TipTestHost", "a", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, window, nullptr,
                              nullptr, nullptr);
        right = CreateWindowEx(0, "TipTestHost", "b", WS_CHILD | WS_VISIBLE, 100, 10, 80, 30, window, nullptr,
                               nullptr, nullptr);
    }
    ~Host() { DestroyWindow(window); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HWND window, left, right;
    static bool guardFired;

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER && wParam == kGuardTimer) {
            KillTimer(hwnd, kGuardTimer);
            guardFired = true;
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
};

bool Host::guardFired = false;

// The player's loop: each message goes to the main window's pre-translation, then is dispatched.
void Pump(CKLV* main) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (!main || !main->PreTranslateMessage(&m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

// Runs the loop until `done` holds or `ms` have passed (a timer of the host says when).
bool RunUntil(Host& host, CKLV* main, int ms, const std::function<bool()>& done) {
    Host::guardFired = false;
    SetTimer(host.window, kGuardTimer, static_cast<UINT>(ms), nullptr);
    for (;;) {
        Pump(main);
        if (done()) {
            KillTimer(host.window, kGuardTimer);
            return true;
        }
        if (Host::guardFired) {
            return false;
        }
        WaitMessage();
    }
}

RECT ScreenRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// A main window, made and never started, sets the shell's and the engine's flags of a new player.
class SharedToolTip : public ::testing::Test {
protected:
    testsupport::ShellState shellState;
    testsupport::EngineState engineState;
};

TEST_F(SharedToolTip, ShowsTheRestingPointersToolBelowItUntilAClickOrTheWayOff) {
    CKLV main;
    ASSERT_EQ(main.CreateToolTip(), 1);
    CToolTipCtrl& tip = main.ToolTip;
    HWND box = tip.Window();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(IsWindowVisible(box));
    EXPECT_TRUE(GetWindowLongPtr(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
    tip.SetDelayTime(TTDT_INITIAL, 150);
    tip.SetDelayTime(TTDT_RESHOW, 10);

    Host host;
    ASSERT_TRUE(tip.AddTool(host.left, "Open"));
    ASSERT_TRUE(tip.AddTool(host.right, "Shortcut\n(\xe2\x86\x91\xe2\x86\x93)(Mute:M)"));
    EXPECT_FALSE(tip.AddTool(nullptr, "nothing"));
    const auto shown = [&](HWND tool) { return [&tip, tool] { return tip.ShownTool() == tool; }; };

    // The pointer rests on the left tool: its tip shows after the delay, below the pointer.
    const std::uint64_t restedAt = plat::TickCount64();
    plat::win::InjectMouseMove(150, 125);
    Pump(&main);
    // A loaded machine may take longer than the delay to get here; only an early look can tell.
    if (plat::TickCount64() - restedAt < 150) {
        EXPECT_FALSE(IsWindowVisible(box)) << "not before the delay";
    }
    ASSERT_TRUE(RunUntil(host, &main, 3000, shown(host.left)));
    EXPECT_TRUE(IsWindowVisible(box));
    const RECT one = ScreenRect(box);
    EXPECT_EQ(one.left, 150);
    EXPECT_EQ(one.top, 125 + 20);
    EXPECT_NE(GetFocus(), box) << "the tip never takes the keyboard";
    Pump(&main);
    EXPECT_EQ(plat::win::GetComposedPixel(box, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(plat::win::GetComposedPixel(box, 1, 1), kPaleYellow);

    // To the neighbour: its two lines follow at once, the box no wider than the wrapping width.
    plat::win::InjectMouseMove(250, 125);
    ASSERT_TRUE(RunUntil(host, &main, 3000, shown(host.right)));
    const RECT two = ScreenRect(box);
    EXPECT_GT(two.bottom - two.top, one.bottom - one.top) << "the line break makes two lines";
    EXPECT_LE(two.right - two.left, 200 + 8);

    // A text changed while it shows is the one shown.
    const std::string longer = "Repeat : On (All) Repeat : Off Repeat : On (1) Shuffle Repeat : On (All) "
                               "Repeat : Off Repeat : On (1) Shuffle";
    tip.UpdateTipText(longer.c_str(), host.right);
    EXPECT_EQ(tip.GetText(host.right), longer);
    EXPECT_GT(ScreenRect(box).bottom - ScreenRect(box).top, two.bottom - two.top);
    EXPECT_LE(ScreenRect(box).right - ScreenRect(box).left, 200 + 8) << "wraps at the width";

    // A click takes it away, and resting on the same tool does not bring it back.
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, 250, 125);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, 250, 125);
    Pump(&main);
    EXPECT_FALSE(IsWindowVisible(box));
    plat::win::InjectMouseMove(252, 126);
    EXPECT_FALSE(RunUntil(host, &main, 400, [&] { return IsWindowVisible(box); }));

    // Off every tool: gone at once.
    plat::win::InjectMouseMove(150, 125);
    ASSERT_TRUE(RunUntil(host, &main, 3000, shown(host.left)));
    plat::win::InjectMouseMove(150, 300);
    Pump(&main);
    EXPECT_FALSE(IsWindowVisible(box));
    EXPECT_EQ(tip.ShownTool(), nullptr);
}

TEST_F(SharedToolTip, GoesAfterItsTimeAndShowsNothingWhileInactive) {
    CKLV main;
    main.CreateToolTip();
    CToolTipCtrl& tip = main.ToolTip;
    tip.SetDelayTime(TTDT_INITIAL, 10);
    tip.SetDelayTime(TTDT_AUTOPOP, 100);
    Host host;
    tip.AddTool(host.left, "Open");
    plat::win::InjectMouseMove(150, 125);
    ASSERT_TRUE(RunUntil(host, &main, 3000, [&] { return IsWindowVisible(tip.Window()); }));
    EXPECT_TRUE(RunUntil(host, &main, 3000, [&] { return !IsWindowVisible(tip.Window()); }));
    EXPECT_FALSE(RunUntil(host, &main, 300, [&] { return IsWindowVisible(tip.Window()); }))
        << "not again while the pointer stays";

    plat::win::InjectMouseMove(150, 300);
    tip.Activate(FALSE);
    plat::win::InjectMouseMove(150, 125);
    EXPECT_FALSE(RunUntil(host, &main, 300, [&] { return IsWindowVisible(tip.Window()); }));
    tip.DelTool(host.left);
    EXPECT_EQ(tip.GetText(host.left), "");
    plat::win::InjectPointerLeft();
    Pump(&main);
}

class FrequencyTip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            surface.Create("RenderSurface", WS_CHILD | WS_VISIBLE, RECT{0, 0, 320, 240}, host.window, 0));
        FrequencyHandlesFlag.store(1);
        MaxHandleRect.Set(100, 60, 120, 70);
        MinHandleRect.Set(100, 200, 120, 210);
        Pump(nullptr);
    }
    void TearDown() override {
        plat::win::InjectPointerLeft();
        Pump(nullptr);
    }
    // The view's timer: shows the tip of the handle hovered.
    void TimerFires() { SendMessage(surface.Window(), WM_TIMER, 0, 0); }
    bool TipVisible() { return IsWindowVisible(surface.Tip.m_hWnd); }

    // The handles' flag and boxes, as found.
    testsupport::EngineState engineState;
    Host host;
    CRenderSurface surface;
};

TEST_F(FrequencyTip, TheHoveredHandlesTipStandsByItsHandleAndGoesWhenThePointerLeaves) {
    ASSERT_NE(surface.Tip.m_hWnd, nullptr);
    EXPECT_EQ(surface.Tip.width, 108);

    // Resting on the maximum handle: after the view's timer, the tip 40 pixels above the handle.
    plat::win::InjectMouseMove(100 + 110, 100 + 65);
    Pump(nullptr);
    EXPECT_FALSE(TipVisible());
    TimerFires();
    Pump(nullptr);
    ASSERT_TRUE(TipVisible());
    EXPECT_EQ(surface.Tip.text, "Max Frequency Rate (Alt + R + \xe2\x86\x91\xe2\x86\x93)");
    EXPECT_EQ(ScreenRect(surface.Tip.m_hWnd).left, 100 + 100);
    EXPECT_EQ(ScreenRect(surface.Tip.m_hWnd).top, 100 + 60 - 40);
    EXPECT_TRUE(GetWindowLongPtr(surface.Tip.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(plat::win::GetComposedPixel(surface.Tip.m_hWnd, 2, 2), kPaleYellow);
    EXPECT_EQ(surface.TipShown, 1);
    EXPECT_EQ(surface.TipHandle, 0);

    // Straight on to the minimum handle: its tip at the handle's lower edge, at once.
    plat::win::InjectMouseMove(100 + 110, 100 + 205);
    Pump(nullptr);
    ASSERT_TRUE(TipVisible());
    EXPECT_EQ(surface.Tip.text, "Min Frequency Rate (Ctrl + R + \xe2\x86\x91\xe2\x86\x93)");
    EXPECT_EQ(ScreenRect(surface.Tip.m_hWnd).left, 100 + 100);
    EXPECT_EQ(ScreenRect(surface.Tip.m_hWnd).top, 100 + 210);
    EXPECT_EQ(surface.TipHandle, 1);

    // Off the handles: hidden and forgotten; a timer that fires late shows nothing.
    plat::win::InjectMouseMove(100 + 10, 100 + 10);
    Pump(nullptr);
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(surface.Hovered, -1);
    EXPECT_EQ(surface.TipShown, 0);
    EXPECT_EQ(surface.TipHandle, -1);
    TimerFires();
    Pump(nullptr);
    EXPECT_FALSE(TipVisible());
}

TEST_F(FrequencyTip, ShownAndHiddenByCallers) {
    surface.Hovered = 1;
    surface.ShowFrequencyTip(1);
    EXPECT_TRUE(TipVisible());
    // Preset application clears the handles and hides the tip this way.
    surface.ShowFrequencyTip(0);
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(surface.Hovered, -1);
    surface.ShowFrequencyTip(1);
    EXPECT_FALSE(TipVisible()) << "no handle hovered: nothing to show";
    EXPECT_EQ(surface.TipShown, 0);
}

} // namespace
