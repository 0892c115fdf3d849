// Painting and composition: children over parents, regions clipping painting and hit testing,
// window-DC XOR drawing, presenting pixel blocks, minimised windows.
#include <gtest/gtest.h>

#include "platform/win/present.h"
#include "tests/platform/win/visual_fixture.h"

using namespace wintest;
using plat::win::GetComposedPixel;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A red popup with a green child. The rectangles give left, top, right and bottom: the parent is
// 100 by 100 at screen (100, 100), the child 40 by 40 at (10, 10) inside it. GetComposedPixel
// counts from the corner of the window it is given, so the child's (0, 0) is the parent's (10,
// 10). SetUp pumps once, so each test starts with both windows painted.
struct Composition : ::testing::Test {
    Recorder parentRec, childRec, siblingRec;
    HWND parent = nullptr, child = nullptr;
    void SetUp() override {
        PaintSolid(&parentRec, kRed);
        PaintSolid(&childRec, kGreen);
        parent = MakePopup(&parentRec, {100, 100, 200, 200});
        child = MakeChild(&childRec, parent, {10, 10, 50, 50});
        Pump();
    }
    // Destroying the parent destroys its children too, so the child needs no call of its own.
    void TearDown() override { DestroyWindow(parent); }
};

TEST_F(Composition, ChildrenPaintOverTheirParentAndHidingUncovers) {
    EXPECT_EQ(GetComposedPixel(parent, 5, 5), kRed);
    EXPECT_EQ(GetComposedPixel(parent, 20, 20), kGreen);
    EXPECT_EQ(GetComposedPixel(child, 0, 0), kGreen);
    // The parent repainting itself does not cover its child for good.
    InvalidateRect(parent, nullptr, TRUE);
    Pump();
    EXPECT_EQ(GetComposedPixel(parent, 20, 20), kGreen);
    ShowWindow(child, SW_HIDE);
    Pump();
    EXPECT_EQ(GetComposedPixel(parent, 20, 20), kRed);
    ShowWindow(child, SW_SHOWNA);
    // MoveWindow takes a position and a size: the child now spans 60 to 79, which uncovers (20,
    // 20) and takes in (65, 65).
    MoveWindow(child, 60, 60, 20, 20, TRUE);
    Pump();
    EXPECT_EQ(GetComposedPixel(parent, 20, 20), kRed);
    EXPECT_EQ(GetComposedPixel(parent, 65, 65), kGreen);
}

TEST_F(Composition, SiblingAboveClipsTheOneBelow) {
    PaintSolid(&siblingRec, kBlue);
    HWND above = MakeChild(&siblingRec, parent, {30, 30, 70, 70}); // new windows go on top
    Pump();
    InvalidateRect(child, nullptr, FALSE); // the lower one repaints; the upper one stays
    Pump();
    // The child spans 10 to 49 and the sibling 30 to 69, so (40, 40) lies in both and (20, 20) in
    // the child alone.
    EXPECT_EQ(GetComposedPixel(parent, 40, 40), kBlue);
    EXPECT_EQ(GetComposedPixel(parent, 20, 20), kGreen);
    EXPECT_EQ(GetWindow(child, GW_HWNDPREV), above);
}

TEST_F(Composition, RegionClipsPaintingAndHitTestingAndEmptyDiffersFromNone) {
    // GetWindowRgn copies into a region that already exists. This one stays the test's own and is
    // deleted at the end, while a region given to SetWindowRgn belongs to the system and must not
    // be.
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(child, probe), ERROR) << "no region yet";

    // Region coordinates start at the child's corner. The parent's (15, 15) is the child's (5, 5),
    // inside the 20 by 20 region; (40, 40) is the child's (30, 30), outside it.
    SetWindowRgn(child, CreateRectRgn(0, 0, 20, 20), TRUE);
    Pump();
    EXPECT_EQ(GetWindowRgn(child, probe), SIMPLEREGION);
    EXPECT_EQ(GetComposedPixel(parent, 15, 15), kGreen);
    EXPECT_EQ(GetComposedPixel(parent, 40, 40), kRed) << "outside the region the parent shows";
    // WindowFromPoint takes screen coordinates, hence the parent's origin of 100 added to each.
    EXPECT_EQ(WindowFromPoint({100 + 15, 100 + 15}), child);
    EXPECT_EQ(WindowFromPoint({100 + 40, 100 + 40}), parent) << "hit testing falls through";

    SetWindowRgn(child, CreateRectRgn(0, 0, 0, 0), TRUE);
    Pump();
    EXPECT_EQ(GetWindowRgn(child, probe), NULLREGION);
    EXPECT_EQ(GetComposedPixel(parent, 15, 15), kRed) << "an empty region hides the window";
    EXPECT_EQ(WindowFromPoint({100 + 15, 100 + 15}), parent) << "and lets clicks through";

    SetWindowRgn(child, nullptr, TRUE);
    Pump();
    EXPECT_EQ(GetWindowRgn(child, probe), ERROR);
    EXPECT_EQ(GetComposedPixel(parent, 40, 40), kGreen) << "no region: the whole rectangle";
    DeleteObject(probe);
}

TEST_F(Composition, TopLevelRegionLetsPointsThroughToTheWindowBeneath) {
    Recorder topRec;
    // It has the parent's exact rectangle, so the region alone decides which of the two a point
    // hits.
    HWND over = MakePopup(&topRec, {100, 100, 200, 200});
    EXPECT_EQ(WindowFromPoint({150, 150}), over);
    SetWindowRgn(over, CreateRectRgn(0, 0, 10, 10), FALSE);
    EXPECT_EQ(WindowFromPoint({105, 105}), over);
    EXPECT_EQ(WindowFromPoint({150, 150}), parent) << "outside the top region: the window beneath";
    // Destroyed here because its recorder goes out of scope before TearDown runs.
    DestroyWindow(over);
}

TEST_F(Composition, XorDrawnTwiceThroughWindowDcLeavesThePicture) {
    HDC dc = GetDC(child);
    ASSERT_TRUE(dc);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    // XOR undoes itself: 00FF00 with FFFFFF gives FF00FF, and FF00FF with FFFFFF gives 00FF00
    // again. There is no Pump in between, so the drawing has to show at once and no repaint can
    // restore the green.
    SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 30, 5);
    EXPECT_EQ(GetComposedPixel(child, 10, 5), RGB(255, 0, 255)) << "green XOR white";
    // LineTo moved the current position to the line's end, so the second pass must go back to the
    // start to cover the same pixels.
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 30, 5);
    EXPECT_EQ(GetComposedPixel(child, 10, 5), kGreen);
    // The pen must be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(child, dc);
}

TEST_F(Composition, PresentedPixelsAreClippedToTheVisiblePart) {
    Recorder coverRec;
    PaintSolid(&coverRec, kBlue);
    HWND cover = MakeChild(&coverRec, parent, {10, 10, 20, 50}); // covers the child's left strip
    Pump();
    std::vector<std::uint32_t> block(40 * 40, 0x00FFFFFFu); // B,G,R,X white
    // The last argument is the length of a row in bytes: 40 pixels of 4 bytes. The block is as
    // large as the child, so only the sibling's strip, the child's columns 0 to 9, may stay
    // unchanged.
    ASSERT_TRUE(plat::win::PresentPixels(child, 0, 0, block.data(), 40, 40, 40 * 4));
    EXPECT_EQ(GetComposedPixel(child, 20, 20), RGB(255, 255, 255));
    EXPECT_EQ(GetComposedPixel(child, 5, 20), kBlue) << "the sibling above keeps its pixels";
    EXPECT_EQ(GetComposedPixel(parent, 60, 60), kRed) << "nothing outside the window";
    int w = 0, h = 0;
    EXPECT_TRUE(plat::win::GetWindowSize(child, &w, &h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 40);
    DestroyWindow(cover);
}

// A renderer draws nothing for a window nobody can see: hidden, under a hidden parent, covered by a
// sibling whole (the help pages over the view), or in a minimised window.
TEST_F(Composition, ShowsPixelsOnlyWhilePartOfTheWindowCanBeSeen) {
    EXPECT_TRUE(plat::win::ShowsPixels(child));
    Recorder coverRec;
    PaintSolid(&coverRec, kBlue);
    // Covers 20 of the child's 40 columns. No Pump follows the steps below, so the answer has to
    // come from the windows' present state and not from a finished paint.
    HWND cover = MakeChild(&coverRec, parent, {10, 10, 30, 50});
    EXPECT_TRUE(plat::win::ShowsPixels(child)) << "half covered";
    // The cover now spans 5 to 54 both ways and encloses the child's 10 to 49.
    MoveWindow(cover, 5, 5, 50, 50, TRUE);
    EXPECT_FALSE(plat::win::ShowsPixels(child)) << "covered whole";
    ShowWindow(cover, SW_HIDE);
    EXPECT_TRUE(plat::win::ShowsPixels(child));
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(plat::win::ShowsPixels(child));
    ShowWindow(child, SW_SHOWNA);
    ShowWindow(parent, SW_HIDE);
    EXPECT_FALSE(plat::win::ShowsPixels(child)) << "under a hidden parent";
    ShowWindow(parent, SW_SHOWNA);
    ShowWindow(parent, SW_MINIMIZE);
    EXPECT_FALSE(plat::win::ShowsPixels(child)) << "minimised";
    ShowWindow(parent, SW_RESTORE);
    EXPECT_TRUE(plat::win::ShowsPixels(child));
    DestroyWindow(cover);
    Pump();
}

// A renderer's picture painted over in part (a sibling moved off it, the window shown again) has to
// be presented again: the count moves once the paint is over, and not for a present.
TEST_F(Composition, ExposuresCountThePaintsOverPresentedPixels) {
    // Finishes any paint still due, so that it cannot count after the start value is read.
    Pump();
    const std::uint64_t start = plat::win::Exposures(child);
    std::vector<std::uint32_t> block(40 * 40, 0x00FFFFFFu);
    ASSERT_TRUE(plat::win::PresentPixels(child, 0, 0, block.data(), 40, 40, 40 * 4));
    Pump();
    EXPECT_EQ(plat::win::Exposures(child), start) << "a present";
    Recorder coverRec;
    PaintSolid(&coverRec, kBlue);
    HWND cover = MakeChild(&coverRec, parent, {10, 10, 30, 50});
    Pump();
    // Read after the Pump, so paints caused by the cover's arrival are already in the count.
    const std::uint64_t covered = plat::win::Exposures(child);
    // At (100, 100) the cover lies wholly outside the 100 by 100 parent and leaves the child
    // entirely free.
    MoveWindow(cover, 100, 100, 20, 40, TRUE);
    EXPECT_EQ(plat::win::Exposures(child), covered) << "not before the paint";
    Pump();
    // Only growth is checked, as one exposure may take more than one paint.
    EXPECT_GT(plat::win::Exposures(child), covered) << "uncovered";
    const std::uint64_t uncovered = plat::win::Exposures(child);
    ShowWindow(child, SW_HIDE);
    ShowWindow(child, SW_SHOWNA);
    Pump();
    EXPECT_GT(plat::win::Exposures(child), uncovered) << "shown again";
    EXPECT_EQ(plat::win::Exposures(nullptr), 0u);
    DestroyWindow(cover);
    Pump();
}

TEST_F(Composition, MinimisedWindowIsNotPaintedUntilRestored) {
    int paints = 0;
    // Set after SetUp has pumped, so the first paint of the window is not counted. The count goes
    // up before the minimised check, so a WM_PAINT sent to the minimised window would show in it.
    parentRec.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        if (msg != WM_PAINT)
            return 0;
        ++paints;
        *handled = true;
        if (IsIconic(hwnd))
            return 0; // draws nothing while minimised, as the skinned windows do
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    };
    ShowWindow(parent, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(parent));
    InvalidateRect(parent, nullptr, TRUE);
    Pump(); // returns: no endless WM_PAINT
    EXPECT_EQ(paints, 0);
    ShowWindow(parent, SW_RESTORE);
    EXPECT_FALSE(IsIconic(parent));
    Pump();
    // The invalidation made while minimised and the restore together lead to a single paint.
    EXPECT_EQ(paints, 1);
}

TEST_F(Composition, HandlerThatNeverPaintsGetsOneWmPaint) {
    int paints = 0;
    // Claims WM_PAINT without BeginPaint, so the handler never validates the window. Pump must
    // still return, with the message delivered once and not over and over.
    childRec.handler = [&](HWND, UINT msg, WPARAM, LPARAM, bool* handled) -> LRESULT {
        if (msg == WM_PAINT) {
            ++paints;
            *handled = true;
        }
        return 0;
    };
    InvalidateRect(child, nullptr, FALSE);
    Pump();
    EXPECT_EQ(paints, 1);
}

TEST_F(Composition, ReparentedPopupComposesIntoItsNewParent) {
    Recorder popRec;
    PaintSolid(&popRec, kBlue);
    HWND pop = MakePopup(&popRec, {0, 0, 10, 10}, parent);
    EXPECT_EQ(GetParent(pop), parent) << "a popup's parent is its owner";
    // SetParent leaves the style alone, so the popup style is replaced by WS_CHILD separately.
    // Only then does MoveWindow count from the parent's corner.
    SetParent(pop, parent);
    SetWindowLong(pop, GWL_STYLE, WS_CHILD | WS_VISIBLE);
    MoveWindow(pop, 80, 80, 10, 10, TRUE);
    Pump();
    EXPECT_EQ(GetComposedPixel(parent, 85, 85), kBlue);
    EXPECT_EQ(GetAncestor(pop, GA_ROOT), parent);
    // As a child it is drawn into its parent's picture and has no SDL window of its own.
    EXPECT_EQ(plat::win::GetSdlWindow(pop), nullptr);
    RECT rc;
    GetWindowRect(pop, &rc);
    // Screen position: the parent's 100 plus the child's 80.
    EXPECT_EQ(rc.left, 180);
    DestroyWindow(pop);
}

} // namespace
