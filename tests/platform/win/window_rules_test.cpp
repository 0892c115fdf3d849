// Window management rules: owners and z-order, activation and focus, styles and names, cursors.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/win/internal/visual.h"
#include "tests/platform/win/visual_fixture.h"

using namespace wintest;
using plat::win::InjectMouseButton;
using plat::win::MouseButton;

namespace {

// EnumWindows visits top-level windows from the top of the z-order down, so index 0 is the highest
// window. The callback captures nothing because it must convert to a plain function pointer; the
// vector travels through the LPARAM instead.
std::vector<HWND> TopOrder() {
    std::vector<HWND> out;
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// A smaller result means nearer the top. A window absent from the list yields order.size(), so it
// compares as below every listed one.
ptrdiff_t Pos(const std::vector<HWND>& order, HWND h) {
    return std::find(order.begin(), order.end(), h) - order.begin();
}

TEST(WindowRules, PopupMadeWithChildParentIsOwnedByItsTopLevelAndStaysAbove) {
    Recorder r1, r2, r3, r4;
    HWND main = MakePopup(&r1, {0, 0, 300, 300});
    HWND panel = MakeChild(&r2, main, {10, 10, 100, 100});
    // The owner argument is the child panel, but only a top-level window can own another, so the
    // checks below expect main in its place.
    HWND popup = MakePopup(&r3, {20, 20, 60, 60}, panel);
    HWND stranger = MakePopup(&r4, {500, 0, 600, 100});
    EXPECT_EQ(GetWindow(popup, GW_OWNER), main);
    EXPECT_EQ(GetParent(popup), main);
    EXPECT_EQ(GetWindowLongPtr(popup, GWL_HWNDPARENT), reinterpret_cast<LONG_PTR>(main));
    EXPECT_EQ(GetParent(panel), main);
    // stranger was created last and so starts above main. Raising main has to carry popup up with
    // it, giving popup, main, stranger from the top.
    SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    auto order = TopOrder();
    EXPECT_LT(Pos(order, popup), Pos(order, main)) << "owned above owner";
    EXPECT_LT(Pos(order, main), Pos(order, stranger));
    // Destroying the owner takes the owned window with it.
    DestroyWindow(main);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(panel));
    DestroyWindow(stranger);
}

TEST(WindowRules, TopmostBandStaysAbove) {
    Recorder r1, r2;
    HWND tip = MakePopup(&r1, {0, 0, 10, 10});
    HWND normal = MakePopup(&r2, {0, 0, 10, 10});
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLong(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // HWND_TOP raises a window only within its own band, so normal still ends up below the topmost
    // tip.
    SetWindowPos(normal, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    auto order = TopOrder();
    EXPECT_LT(Pos(order, tip), Pos(order, normal));
    SetWindowPos(tip, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Leaving the topmost band puts tip at the head of the ordinary windows, so normal must be
    // raised again before it can be above.
    SetWindowPos(normal, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    order = TopOrder();
    EXPECT_LT(Pos(order, normal), Pos(order, tip));
    DestroyWindow(tip);
    DestroyWindow(normal);
}

TEST(WindowRules, ShowingTopmostPopupActivatesAndHidingReturnsToOwner) {
    Recorder mainRec, popRec;
    HWND main = MakePopup(&mainRec, {0, 0, 300, 300});
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    // Made without WS_VISIBLE, so creation leaves main active and the flags of each later show
    // decide the activation.
    HWND pop = MakeWindow(&popRec, WS_POPUP, main, {10, 10, 50, 50});
    SetWindowPos(pop, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    EXPECT_EQ(GetActiveWindow(), main) << "SWP_NOACTIVATE keeps the activation";
    // Hiding first makes the next call a real change from hidden to shown, now without
    // SWP_NOACTIVATE.
    ShowWindow(pop, SW_HIDE);
    SetWindowPos(pop, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_EQ(GetActiveWindow(), pop);
    EXPECT_EQ(GetFocus(), pop);
    auto activates = Only(popRec, WM_ACTIVATE);
    ASSERT_FALSE(activates.empty());
    EXPECT_EQ(LOWORD(activates.back().wParam), WA_ACTIVE);
    EXPECT_EQ(activates.back().lParam, reinterpret_cast<LPARAM>(main)) << "the other window";
    ShowWindow(pop, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    DestroyWindow(main);
}

TEST(WindowRules, DesktopFocusOnANoActivatePopupKeepsTheActivation) {
    // A combo box's dropped list is mapped as a window of its own; the desktop may give it the focus.
    Recorder mainRec, listRec;
    HWND main = MakePopup(&mainRec, {0, 0, 300, 300});
    HWND list =
        MakePopup(&listRec, {10, 40, 110, 140}, main, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    Pump();
    ASSERT_EQ(GetActiveWindow(), main);
    // The push below needs the SDL window behind the list. Where there is none the pointer stays
    // null and the test is skipped.
    const win::WindowPtr w = win::Rec(list);
    SDL_Window* window = w && w->visual ? w->visual->sdl : nullptr;
    if (!window)
        GTEST_SKIP() << "no desktop windows";
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // The window ID routes the focus event to the list, as if the desktop had focused it; both
    // activation and focus must then stay on main.
    e.window.windowID = SDL_GetWindowID(window);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Pump();
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), main);
    DestroyWindow(main);
}

// A wheel turned just after a move: the desktop's events come together, and the wheel goes by where the
// pointer was as it turned, not by the layer's last pointer, which the move has not reached yet.
TEST(WindowRules, AWheelRightAfterAMoveGoesByThePointerOfItsOwnEvent) {
    Recorder rec;
    HWND main = MakePopup(&rec, {0, 0, 300, 300});
    // Settles the layer's pointer at (10, 10), far from the wheel's (200, 150), so a wheel placed
    // by the stale position would show up in the checks.
    plat::win::InjectMouseMove(10, 10);
    Pump();
    const win::WindowPtr w = win::Rec(main);
    SDL_Window* window = w && w->visual ? w->visual->sdl : nullptr;
    if (!window)
        GTEST_SKIP() << "no desktop windows";
    RECT r{};
    GetWindowRect(main, &r);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = 200;
    e.motion.y = 150;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(window);
    e.wheel.y = -1;
    e.wheel.mouseX = 200;
    e.wheel.mouseY = 150;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Both events are queued before this single pump. Pumping between them would let the move
    // arrive first, and the case would not be tested.
    Pump();
    const auto wheels = Only(rec, WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 1u);
    // WM_MOUSEWHEEL carries screen coordinates while SDL's are relative to the window, hence the
    // added corner. The cast to short keeps the sign of coordinates left of or above the origin.
    EXPECT_EQ(static_cast<short>(LOWORD(wheels[0].lParam)), r.left + 200);
    EXPECT_EQ(static_cast<short>(HIWORD(wheels[0].lParam)), r.top + 150);
    DestroyWindow(main);
}

TEST(WindowRules, ClickOnInactiveTopLevelActivatesItAndIsDelivered) {
    Recorder r1, r2;
    HWND first = MakePopup(&r1, {0, 0, 100, 100});
    HWND second = MakePopup(&r2, {200, 0, 300, 100});
    // The window shown last is active, so the click at (50, 50), inside first and outside second,
    // has to change the activation.
    ASSERT_EQ(GetActiveWindow(), second);
    InjectMouseButton(MouseButton::Left, true, 50, 50);
    InjectMouseButton(MouseButton::Left, false, 50, 50);
    Pump();
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(Only(r1, WM_LBUTTONDOWN).size(), 1u);
    auto activates = Only(r1, WM_ACTIVATE);
    ASSERT_FALSE(activates.empty());
    EXPECT_EQ(LOWORD(activates.back().wParam), WA_CLICKACTIVE);
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST(WindowRules, FocusMessagesNameTheOtherWindow) {
    Recorder topRec, aRec, bRec;
    HWND top = MakePopup(&topRec, {0, 0, 100, 100});
    HWND a = MakeChild(&aRec, top, {0, 0, 10, 10});
    HWND b = MakeChild(&bRec, top, {20, 0, 30, 10});
    SetFocus(a);
    EXPECT_EQ(SetFocus(b), a);
    auto kills = Only(aRec, WM_KILLFOCUS);
    auto sets = Only(bRec, WM_SETFOCUS);
    ASSERT_EQ(kills.size(), 1u);
    ASSERT_EQ(sets.size(), 1u);
    // Each message names the opposite window: WM_KILLFOCUS the one gaining the focus, WM_SETFOCUS
    // the one losing it.
    EXPECT_EQ(kills[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(sets[0].wParam, reinterpret_cast<WPARAM>(a));
    // Disabling the focus window takes the focus away.
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    DestroyWindow(top);
}

TEST(WindowRules, StylesNamesAndRectanglesReadBack) {
    Recorder topRec, childRec;
    HWND top = MakeWindow(&topRec, WS_POPUP, nullptr, {50, 60, 250, 160}, 0, "Kalevo");
    HWND child =
        MakeWindow(&childRec, WS_CHILD | WS_VISIBLE | WS_DISABLED, top, {5, 6, 25, 16}, 0, "RenderSurface");
    char name[32];
    EXPECT_EQ(GetWindowText(child, name, sizeof name), 13);
    EXPECT_STREQ(name, "RenderSurface");
    EXPECT_EQ(FindWindow(nullptr, "Kalevo"), top);
    EXPECT_EQ(GetWindowLong(child, GWL_STYLE), static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_DISABLED));
    EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
    ShowWindow(top, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(child));
    RECT rc;
    GetWindowRect(child, &rc);
    // The child's position is relative to top's client area, and a plain WS_POPUP has no frame: 50
    // + 5 = 55 and 60 + 6 = 66.
    EXPECT_EQ(rc.left, 55);
    EXPECT_EQ(rc.top, 66);
    GetClientRect(child, &rc);
    EXPECT_EQ(rc.right, 20);
    EXPECT_EQ(rc.bottom, 10);
    POINT pt{1, 2};
    ClientToScreen(child, &pt);
    EXPECT_EQ(pt.x, 56);
    // Point (1, 2) in the child is (56, 68) on the screen; less top's origin (50, 60) it becomes
    // (6, 8).
    ScreenToClient(top, &pt);
    EXPECT_EQ(pt.x, 6);
    EXPECT_EQ(pt.y, 8);
    auto sizes = Only(childRec, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(LOWORD(sizes[0].lParam), 20);
    DestroyWindow(top);
}

TEST(WindowRules, CursorsSharedCountedAndSetFromTheClass) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_TRUE(DestroyCursor(arrow));
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow) << "a shared cursor survives DestroyCursor";
    const std::uint32_t pixels[4] = {0xFF000000u, 0, 0, 0xFFFFFFFFu};
    HCURSOR own = CreateCursorFromPixels(pixels, 2, 2, 0, 0);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(own), arrow);
    EXPECT_EQ(GetCursor(), own);
    EXPECT_TRUE(DestroyCursor(own));
    EXPECT_FALSE(DestroyCursor(own));
    // ShowCursor returns its display count after the change. Two hides and two shows run 0, -1,
    // -2, -1, 0, so later tests find the count where it started.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);

    // Hovering a window of a class with a cursor shows that cursor.
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    WNDCLASS wc;
    wc.lpfnWndProc = RecorderProc;
    wc.hCursor = hand;
    wc.lpszClassName = "KalevoTestHand";
    RegisterClass(&wc);
    Recorder rec;
    // Created directly because MakeWindow uses its own class, which sets no cursor. The recorder
    // still goes last, where RecorderProc picks it up on WM_NCCREATE.
    HWND w = CreateWindowEx(0, "KalevoTestHand", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                            nullptr, &rec);
    SetCursor(arrow);
    plat::win::InjectMouseMove(10, 10);
    Pump();
    EXPECT_EQ(GetCursor(), hand);
    DestroyWindow(w);
}

} // namespace
