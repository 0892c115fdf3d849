// The player bar's six layouts and the scale switches: sizes, shapes, and every child back in its
// place after a switch and its way back.
#include "shell/render_windows.h"
#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

// A child's rectangle in its parent's coordinates.
RECT ViewRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    // A null source window stands for screen coordinates. The rectangle is passed as its two
    // corner points, hence the count of 2.
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

SIZE WindowSize(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

TEST_F(PlayerTest, EachLayoutHasItsSizeAndAShapeOfItsBuffer) {
    struct Case {
        int (UIMainFrame::*build)(int);
        int width, height;
    } cases[] = {
        {&UIMainFrame::BuildStandardLayout, 414, 381}, {&UIMainFrame::BuildStandardListLayout, 414, 381},
        {&UIMainFrame::BuildCollapsedLayout, 414, 70}, {&UIMainFrame::BuildMiniLayout, 240, 251},
        {&UIMainFrame::BuildMiniListLayout, 240, 251}, {&UIMainFrame::BuildSimpleLayout, 240, 76},
    };
    // The layouts are built one after another on the same bar with nothing reset in between, so
    // each also has to replace the size and buffer of the one before.
    for (const Case& c : cases) {
        // The argument has to come back as the result; 7 is passed so that a fixed 0 or 1 would
        // not pass.
        EXPECT_EQ((bar.*c.build)(7), 7);
        const SIZE size = WindowSize(bar.GetSafeHwnd());
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, c.height);
        EXPECT_EQ(bar.displayBuffer.Width(), c.width);
        EXPECT_EQ(bar.displayBuffer.Height(), c.height);
    }
}

TEST_F(PlayerTest, KeyColouredPixelsAreCutFromTheShape) {
    // A skin whose strips are the key colour leaves nothing of the window; the test skin has none,
    // so the whole black buffer is the shape.
    bar.BuildMiniLayout(0);
    // `GetWindowRgn` copies into a region that already exists, so one is made first. The copy
    // belongs to the test, which deletes it below.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(bar.GetSafeHwnd(), region), ERROR);
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_EQ(box.right - box.left, 240);
    EXPECT_EQ(box.bottom - box.top, 251);
    DeleteObject(region);
}

TEST_F(PlayerTest, MiniScaleTwiceRestoresEveryChildAndText) {
    // Taken before the first switch, since the switches move these rectangles and the way back is
    // compared with them.
    const auto rects = bar.ChildRects;
    const RECT song = bar.SongRect, time = bar.TimeRect;
    const SIZE parentSize = WindowSize(parent.GetSafeHwnd());
    bar.ToggleMiniScale();
    EXPECT_EQ(bar.MiniScale, 1);
    EXPECT_EQ(bar.MaxTip, "Standard Scale");
    EXPECT_EQ(WindowSize(bar.GetSafeHwnd()).cx, 240);
    // The standard layouts are 414 wide and the mini ones 240, a difference of 174. The parent
    // gives up 184, ten more than the bar.
    EXPECT_EQ(WindowSize(parent.GetSafeHwnd()).cx, parentSize.cx - 184);
    // This child moves by a fixed step, 60 to the left and 130 up. The loop below shows that the
    // second switch takes back the whole step, so that repeated switches do not make children
    // drift.
    EXPECT_EQ(bar.ChildRects[UIMainFrame::kRectOpen].left, rects[UIMainFrame::kRectOpen].left - 60);
    EXPECT_EQ(bar.ChildRects[UIMainFrame::kRectOpen].top, rects[UIMainFrame::kRectOpen].top - 130);
    // The help button and the bar button change places: each scale shows one of them and hides the
    // other.
    EXPECT_FALSE(IsWindowVisible(bar.Buttons[UIMainFrame::HelpButton].GetSafeHwnd()));
    EXPECT_TRUE(IsWindowVisible(bar.Buttons[UIMainFrame::BarButton].GetSafeHwnd()));
    bar.ToggleMiniScale();
    EXPECT_EQ(bar.MiniScale, 0);
    for (int i = 0; i < UIMainFrame::kRectCount; ++i) {
        EXPECT_TRUE(
            EqualRect(&bar.ChildRects[static_cast<std::size_t>(i)], &rects[static_cast<std::size_t>(i)]))
            << i;
    }
    EXPECT_TRUE(EqualRect(&bar.SongRect, &song));
    EXPECT_TRUE(EqualRect(&bar.TimeRect, &time));
    EXPECT_EQ(WindowSize(parent.GetSafeHwnd()).cx, parentSize.cx);
    EXPECT_TRUE(IsWindowVisible(bar.Buttons[UIMainFrame::HelpButton].GetSafeHwnd()));
    EXPECT_FALSE(IsWindowVisible(bar.Buttons[UIMainFrame::BarButton].GetSafeHwnd()));
}

TEST_F(PlayerTest, SimpleScaleClosesThePlayListAndComesBack) {
    // The preview the main window makes, which the scales move.
    CRenderSurface surface;
    // The preview starts at 400 x 300, from 7 to 407 and from 18 to 318.
    ASSERT_EQ(surface.Create("RenderSurface", WS_CHILD, RECT{7, 18, 407, 318}, parent.GetSafeHwnd(), 0), 1);
    RenderSurfaceWindow = &surface;
    // Clears the global pointer also when a failed assertion leaves the test early. It is declared
    // after `surface` and so destroyed before it, which keeps the pointer from outliving the
    // window object.
    struct Unset {
        ~Unset() { RenderSurfaceWindow = nullptr; }
    } unset;
    // The simple scale is entered from the mini scale with the play list open, so the state to
    // come back to is this one and not the fixture's first.
    bar.ToggleMiniScale();
    bar.TogglePlayListPart();
    EXPECT_EQ(bar.ListClosed, 0);
    const auto rects = bar.ChildRects;
    const RECT view = ViewRect(surface.Window());
    // The mini scale has shrunk the 400 x 300 preview to 226 x 170.
    EXPECT_EQ(view.right - view.left, 226);
    EXPECT_EQ(view.bottom - view.top, 170);
    bar.ToggleSimpleScale();
    EXPECT_EQ(bar.SimpleScale, 1);
    EXPECT_EQ(bar.ListClosed, 1);
    EXPECT_EQ(WindowSize(bar.GetSafeHwnd()).cy, 76);
    EXPECT_EQ(bar.Buttons[UIMainFrame::BarButton].frame, 1);
    EXPECT_FALSE(IsWindowVisible(bar.Buttons[UIMainFrame::MaxButton].GetSafeHwnd()));
    EXPECT_FALSE(IsWindowVisible(bar.Buttons[UIMainFrame::ModeButton].GetSafeHwnd()));
    bar.ToggleSimpleScale();
    EXPECT_EQ(bar.SimpleScale, 0);
    EXPECT_EQ(bar.Buttons[UIMainFrame::BarButton].frame, 0);
    EXPECT_TRUE(IsWindowVisible(bar.Buttons[UIMainFrame::MaxButton].GetSafeHwnd()));
    EXPECT_TRUE(IsWindowVisible(bar.Buttons[UIMainFrame::ModeButton].GetSafeHwnd()));
    // Compared with the rectangles taken in the mini scale with the list open, not with those of
    // the standard scale.
    for (int i = 0; i < UIMainFrame::kRectCount; ++i) {
        EXPECT_TRUE(
            EqualRect(&bar.ChildRects[static_cast<std::size_t>(i)], &rects[static_cast<std::size_t>(i)]))
            << i;
    }
    const RECT back = ViewRect(surface.Window());
    EXPECT_TRUE(EqualRect(&back, &view))
        << back.left << "," << back.top << " " << back.right << "," << back.bottom;
}

TEST_F(PlayerTest, ThePlayListPartTogglesTheListLayout) {
    bar.TogglePlayListPart();
    EXPECT_EQ(bar.ListClosed, 0);
    // The standard layout and its list layout are both 381 high, so the height only shows that the
    // bar did not change size; `ListClosed` tells the two apart.
    EXPECT_EQ(WindowSize(bar.GetSafeHwnd()).cy, 381);
    bar.TogglePlayListPart();
    EXPECT_EQ(bar.ListClosed, 1);
}

// The main window is a plain window, not a skinned one: every scale switch makes its outline again
// from its skinned children, so the part the bar gave up is cut away and the part it took shows.
TEST_F(PlayerTest, ScaleSwitchesRemakeThePlainMainWindowsOutline) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Plain main window";
    RegisterClass(&wc);
    HWND main = CreateWindowEx(0, "Plain main window", "main", WS_POPUP | WS_VISIBLE, 0, 0, 414, 381, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    // The switches work on the window that holds the bar, so the bar is moved out of the fixture's
    // parent into this one for the test.
    SetParent(bar.GetSafeHwnd(), main);
    // Each step starts from the scale the step before left, so their order matters. `inside` has
    // to lie in the new outline and `outside` beyond it: after the first, (239, 250) is the last
    // pixel of 240 x 251 and (300, 100) lies to its right. The point (100, 100) is cut away by the
    // second step, as 76 rows are too few to reach it, and has to show again after the third.
    struct Step {
        void (UIMainFrame::*toggle)();
        POINT inside, outside;
    } steps[] = {
        {&UIMainFrame::ToggleMiniScale, {239, 250}, {300, 100}},   // 240 x 251
        {&UIMainFrame::ToggleSimpleScale, {239, 75}, {100, 100}},  // 240 x 76
        {&UIMainFrame::ToggleSimpleScale, {100, 100}, {300, 100}}, // the mini scale again
        {&UIMainFrame::ToggleMiniScale, {300, 100}, {420, 100}},   // 414 x 381
    };
    for (const Step& s : steps) {
        (bar.*s.toggle)();
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // `ERROR` would mean that the window has no region at all, and the point checks below
        // would then say nothing about its outline.
        ASSERT_NE(GetWindowRgn(main, region), ERROR);
        EXPECT_TRUE(PtInRegion(region, s.inside.x, s.inside.y)) << bar.MiniScale << bar.SimpleScale;
        EXPECT_FALSE(PtInRegion(region, s.outside.x, s.outside.y)) << bar.MiniScale << bar.SimpleScale;
        DeleteObject(region);
    }
    // The bar goes back first, because destroying a window destroys its children too, and the
    // fixture's bar would go with it.
    SetParent(bar.GetSafeHwnd(), parent.GetSafeHwnd());
    DestroyWindow(main);
}

TEST_F(PlayerTest, DraggingTheBarMovesTheMainWindow) {
    RECT before{};
    GetWindowRect(parent.GetSafeHwnd(), &before);
    // A point of the view band, where no child of the bar lies.
    POINT from{200, 150};
    ClientToScreen(bar.GetSafeHwnd(), &from);
    // Makes sure that the press lands on the bar itself; over a child the child would get it and
    // the test would not be about dragging the bar.
    ASSERT_EQ(WindowFromPoint(from), bar.GetSafeHwnd());
    plat::win::InjectMouseMove(from.x, from.y);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, from.x, from.y);
    plat::win::InjectMouseMove(from.x + 30, from.y + 50);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, from.x + 30, from.y + 50);
    // The whole drag is injected before the messages are run, and the parent's place is read only
    // afterwards.
    plat::win::PumpPending();
    RECT after{};
    GetWindowRect(parent.GetSafeHwnd(), &after);
    // The parent has to move by just what the mouse moved, 30 across and 50 down, wherever on the
    // bar the drag began.
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 50);
    // The release has to give up the mouse capture, or later mouse input would still go to the
    // window that holds it.
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
} // namespace ptest

namespace ptest {
namespace {

// The open panel stands below the bar in both scales, in the scale's size.
TEST_F(PlayerTest, TheOpenPanelFollowsTheBarIntoTheMiniScale) {
    UISetFrame set;
    ASSERT_EQ(set.Create(parent.GetSafeHwnd()), 1);
    ASSERT_EQ(set.CreateChildren(), 1);
    // The bar keeps a plain pointer to this local panel, so it is cleared again at the end of the
    // test, before `set` is destroyed.
    bar.SetFrame = &set;
    // Measures in the fixture parent's coordinates, so that the edges of the panel and the bar can
    // be compared directly.
    const auto placed = [this](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, parent.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    bar.TogglePlayListPart();
    RECT panel = placed(set.GetSafeHwnd());
    EXPECT_EQ(panel.top, placed(bar.GetSafeHwnd()).bottom);
    EXPECT_EQ(panel.right - panel.left, UISetFrame::kPanelWidth);
    bar.ToggleMiniScale();
    panel = placed(set.GetSafeHwnd());
    EXPECT_TRUE(IsWindowVisible(set.GetSafeHwnd()));
    // In the mini scale the panel overlaps the bar by two rows, where in the standard scale it
    // starts right at the bar's bottom edge.
    EXPECT_EQ(panel.top, placed(bar.GetSafeHwnd()).bottom - 2);
    EXPECT_EQ(panel.right - panel.left, UISetFrame::kMiniPanelWidth);
    EXPECT_EQ(panel.bottom - panel.top, UISetFrame::kMiniPanelHeight);
    // Back to the standard scale while the panel is still attached, so that the switch handles
    // both together.
    bar.ToggleMiniScale();
    bar.SetFrame = nullptr;
}

} // namespace
} // namespace ptest
