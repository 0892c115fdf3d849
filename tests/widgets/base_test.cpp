// The skinned window base: the marker, dragging, wheel routing, the covering test and shapes.
#include <algorithm>

#include "tests/widgets/widget_fixture.h"

using namespace wtest;

namespace {

// A child that counts the wheel notches it receives.
struct WheelProbe : YUIWnd {
    int notches = 0;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override {
        // One notch is WHEEL_DELTA, so a delta of -240 counts as -2. The sum is signed, and
        // turning back cancels turning forward.
        notches += delta / WHEEL_DELTA;
        return YUIWnd::OnMouseWheel(flags, delta, point);
    }
};

struct Base : WidgetTest {};

TEST_F(Base, SkinnedByTheMarkersAddressNotItsText) {
    EXPECT_TRUE(IsSkinWnd(panel.m_hWnd));
    static const char otherText[] = "UI10";
    // The text is put at a different address, so a check that compared characters could be fooled
    // while one that compares pointers is not. The array is static and stays valid as long as the
    // window may hold its address.
    SetWindowLongPtr(panel.m_hWnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(otherText));
    EXPECT_FALSE(IsSkinWnd(panel.m_hWnd));
    // Marking again restores the recognised address, which shows that the check reads the window's
    // current user data and not a remembered answer.
    panel.MarkSkinWnd();
    EXPECT_TRUE(IsSkinWnd(panel.m_hWnd));
}

TEST_F(Base, DragModeTwoMovesTheTopLevelWindowNeverTheChild) {
    YUIWnd inner;
    ASSERT_TRUE(inner.Create("Inner", WS_CHILD | WS_VISIBLE, 10, 10, 110, 60, panel.m_hWnd, 0));
    inner.dragMode = 2;
    inner.SetEventHandler(&RecordEvent);

    Click(inner.m_hWnd, 20, 20);
    EXPECT_EQ(inner.moved, 0) << "a press and release without moving";
    RECT before;
    GetWindowRect(panel.m_hWnd, &before);

    Press(inner.m_hWnd, 20, 20);
    // Computed before the move, while the child is still at its old place. The pointer travels
    // from client (20, 20) to (35, 28), which is the 15 by 8 pixels the panel must shift.
    const POINT to = ToScreen(inner.m_hWnd, 35, 28);
    plat::win::InjectMouseMove(to.x, to.y);
    Pump();
    EXPECT_EQ(inner.moved, 1);
    RECT after, innerRect;
    GetWindowRect(panel.m_hWnd, &after);
    EXPECT_EQ(after.left - before.left, 15);
    EXPECT_EQ(after.top - before.top, 8);
    GetWindowRect(inner.m_hWnd, &innerRect);
    // The panel carried the child along, so its offset is still the 10 it was created with. Had
    // the child moved by itself, the offset would be 25.
    EXPECT_EQ(innerRect.left - after.left, 10) << "the child keeps its place in the panel";
    // The release uses the same screen point. The child has followed the pointer by now, so this
    // point is its client (20, 20) again and the release lands on it.
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, to.x, to.y, NextTime());
    Pump();
    EXPECT_EQ(inner.moved, 0);
    EXPECT_EQ(inner.buttonDown, 0);
    // A capture left behind would send later mouse input to the child, so the end of the drag has
    // to give it up as well as reset both flags.
    EXPECT_EQ(GetCapture(), nullptr);
    const std::vector<YUIEventTag> tags = Tags(true);
    EXPECT_NE(std::find(tags.begin(), tags.end(), YUIN_LBUTTONDOWN), tags.end());
}

TEST_F(Base, WheelGoesToTheVisibleEnabledSkinnedChildUnderThePointerOrIsSwallowed) {
    WheelProbe left, right, hidden;
    ASSERT_TRUE(left.Create("L", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, panel.m_hWnd, 0));
    ASSERT_TRUE(right.Create("R", WS_CHILD | WS_VISIBLE, 100, 0, 200, 100, panel.m_hWnd, 0));
    ASSERT_TRUE(hidden.Create("H", WS_CHILD, 200, 0, 300, 100, panel.m_hWnd, 0));
    Wheel(panel.m_hWnd, 1, 150, 50);
    Wheel(panel.m_hWnd, -2, 50, 50);
    Wheel(panel.m_hWnd, 1, 250, 50); // over the hidden one: swallowed
    // No child lies at this point at all, so none of the counters may change.
    Wheel(panel.m_hWnd, 1, 350, 250);
    EXPECT_EQ(right.notches, 1);
    EXPECT_EQ(left.notches, -2);
    EXPECT_EQ(hidden.notches, 0);
    // The pointer goes back to the spot that worked before, so only the disabling can explain why
    // the count stays at 1.
    right.EnableWnd(FALSE);
    Wheel(panel.m_hWnd, 1, 150, 50);
    EXPECT_EQ(right.notches, 1) << "a disabled child gets nothing";
}

TEST_F(Base, PopupOfTheProgramCoversThePointUnlessTheCheckIsOff) {
    YUIWnd control;
    ASSERT_TRUE(control.Create("C", WS_CHILD | WS_VISIBLE, 10, 10, 110, 110, panel.m_hWnd, 0));
    YUIWnd popup;
    ASSERT_TRUE(popup.Create("P", WS_POPUP | WS_VISIBLE, 150, 150, 200, 200, panel.m_hWnd, 0));
    Pump();
    EXPECT_FALSE(control.IsPointUncovered({60, 60})) << "client (60, 60) is screen (170, 170)";
    // Screen (130, 130) lies outside the popup, which spans 150 to 200 both ways, so the same
    // control is covered at one point and free at another.
    EXPECT_TRUE(control.IsPointUncovered({20, 20}));
    control.checkCovering = 0;
    EXPECT_TRUE(control.IsPointUncovered({60, 60}));
    control.checkCovering = 1;
    // With the check on again, hiding the popup is enough: a window that is not shown covers
    // nothing.
    ShowWindow(popup.m_hWnd, SW_HIDE);
    EXPECT_TRUE(control.IsPointUncovered({60, 60}));
}

TEST_F(Base, ShapeFromChildrenAndSavedRegions) {
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first and
    // reused for each query.
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    panel.UnionChildRegions(FALSE, RGN_OR);
    EXPECT_EQ(GetWindowRgn(panel.m_hWnd, probe), NULLREGION) << "no skinned child: the panel disappears";

    YUIWnd a, b;
    ASSERT_TRUE(a.Create("A", WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, panel.m_hWnd, 0));
    ASSERT_TRUE(b.Create("B", WS_CHILD | WS_VISIBLE, 50, 10, 90, 30, panel.m_hWnd, 0));
    // The system owns the region after this call, so the test must not delete it. In the panel it
    // covers x 50 to 55 and y 10 to 15: (52, 12) is inside, while (60, 20) is outside although it
    // lies in the child's rectangle.
    SetWindowRgn(b.m_hWnd, CreateRectRgn(0, 0, 5, 5), FALSE);
    panel.UnionChildRegions(FALSE, RGN_OR);
    GetWindowRgn(panel.m_hWnd, probe);
    EXPECT_TRUE(PtInRegion(probe, 15, 15));
    EXPECT_TRUE(PtInRegion(probe, 52, 12));
    EXPECT_FALSE(PtInRegion(probe, 60, 20)) << "the child's own shape counts, moved to its place";

    YUIWnd plain;
    ASSERT_TRUE(plain.Create("Plain", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, panel.m_hWnd, 0));
    // Any region would do as long as it is not empty, because the call must hand it back as it was
    // and still report 1.
    HRGN target = CreateRectRgn(1, 1, 3, 3);
    EXPECT_EQ(plain.CombineSavedRegion(target), 1);
    RECT box;
    GetRgnBox(target, &box);
    EXPECT_EQ(box.right, 3) << "neither a saved nor a window region: unchanged";
    DeleteObject(target);
    DeleteObject(probe);
}

TEST_F(Base, AWindowThatIsNotSkinnedTakesItsShapeFromItsSkinnedChildren) {
    // The main window is no skinned window itself; its panels give it its outline.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KalevoPlainMain";
    RegisterClass(&wc);
    HWND main = CreateWindowEx(0, "KalevoPlainMain", "", WS_POPUP | WS_VISIBLE, 300, 300, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    {
        // The inner block ends the life of both child objects before their parent window is
        // destroyed below.
        YUIWnd bar, hidden;
        ASSERT_TRUE(bar.Create("Bar", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, main, 0));
        ASSERT_TRUE(hidden.Create("Hidden", WS_CHILD, 90, 40, 150, 80, main, 0));
        EXPECT_EQ(UnionSkinChildRegions(main, FALSE, RGN_OR), 1);
        HRGN probe = CreateRectRgn(0, 0, 0, 0);
        // A simple region is a single rectangle, here the bar's. The point (100, 50) lies within
        // the hidden child's rectangle, so it would be inside if hidden children counted.
        ASSERT_EQ(GetWindowRgn(main, probe), SIMPLEREGION);
        EXPECT_TRUE(PtInRegion(probe, 10, 10));
        EXPECT_FALSE(PtInRegion(probe, 100, 50)) << "outside every shown panel the window is cut away";
        DeleteObject(probe);
    }
    DestroyWindow(main);
}

TEST_F(Base, RedrawPaintsTheRenderedFaceThroughTheDisplayBuffer) {
    EXPECT_EQ(Composed(panel.m_hWnd, 5, 5), WidgetTest::kPanel);
    EXPECT_TRUE(panel.HasDisplayBuffer());
    EXPECT_TRUE(panel.HasWorkBuffer());
}

} // namespace
