// The play list: wheel and keys, selection with the modifiers, dragging rows, removal, and what it
// draws at both scales.
#include "tests/widgets/widget_fixture.h"
#include "widgets/playlist_wnd.h"

using namespace wtest;

namespace {

// Distance in pixels from one row to the next. The mouse and pixel tests reach rows through it, so
// it has to follow the list's row height.
constexpr int kPitch = 14;

// Members are destroyed in reverse order, so the list goes before the skin picture, to which the
// shell is given only a plain pointer.
struct PlayList : WidgetTest {
    std::unique_ptr<YImage> standard = MakeBlock(RGB(30, 30, 30), 10, 10);
    YUIPlayListWnd list;

    void Make(int n, int visible = 17) {
        // One magenta spot in an otherwise grey skin. The separator gets its colour from here,
        // which lets the drawing test recognise it.
        const RECT dot{4, 5, 5, 7};
        standard->FillSolidRect(&dot, RGB(250, 0, 250));
        shell.standardSkin = standard.get();
        ASSERT_TRUE(list.Create("PlayList", WS_CHILD | WS_VISIBLE, 0, 0, 400, 235, panel.m_hWnd, 0));
        list.SetImage(YUIPlayListWnd::kUpButton, MakeBlock(RGB(1, 1, 1), 4, 3));
        list.SetImage(YUIPlayListWnd::kThumb, MakeBlock(RGB(1, 1, 1), 4, 10));
        list.SetImage(YUIPlayListWnd::kDownButton, MakeBlock(RGB(1, 1, 1), 4, 3));
        EXPECT_FALSE(list.SetImage(13, MakeBlock(RGB(1, 1, 1), 1, 1)));
        list.visibleRows = visible;
        list.downOffset = 232;
        for (int i = 0; i < n; ++i) {
            const std::string title = "Song " + std::to_string(i);
            list.AddItem(title.c_str(), "3:00", PropValue(("/music/" + title + ".mp3").c_str()),
                         PropValue(""));
        }
        // Set after the rows are added, so filling the list records nothing.
        list.SetEventHandler(&RecordEvent);
        list.Redraw();
        SetFocus(list.m_hWnd);
        Pump();
    }
    // Middle of the row k places below the top of the view: k = 2 gives 28 + 1 + 7 = 36. It equals
    // a row index only while topRow is 0.
    int RowY(int k) { return k * kPitch + 1 + kPitch / 2; }
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (auto& r : list.rows) {
            out.push_back(r->text);
        }
        return out;
    }
    void Key(UINT vk) {
        plat::win::InjectKey(vk, true);
        plat::win::InjectKey(vk, false);
        Pump();
    }
};

TEST_F(PlayList, WheelScrollsByATenthAndStopsAtTheEnd) {
    // 25 rows less 17 visible leave 8 as the last top row. A tenth of 25, cut to a whole number,
    // is 2, so four notches get there and the fifth changes nothing.
    Make(25);
    for (int expected : {2, 4, 6, 8, 8}) {
        Wheel(list.m_hWnd, -1, 100, 50);
        EXPECT_EQ(list.topRow, expected);
    }
    EXPECT_FLOAT_EQ(list.scrollRatio, 100.0f);
    Wheel(list.m_hWnd, 1, 100, 50);
    EXPECT_EQ(list.topRow, 6);
}

TEST_F(PlayList, PressOnASelectionCollapsesOnReleaseOrDragsItAll) {
    Make(10);
    Click(list.m_hWnd, 50, RowY(2));
    plat::win::InjectKey(VK_SHIFT, true);
    Click(list.m_hWnd, 50, RowY(4));
    plat::win::InjectKey(VK_SHIFT, false);
    EXPECT_EQ(list.selection, (std::set<int>{2, 3, 4}));

    // Row 3 is already selected, so the press has to leave the selection whole. Moving down one
    // row shifts rows 2 to 4 by one, and Song 5 hops over the block to index 2.
    Press(list.m_hWnd, 50, RowY(3));
    MoveTo(list.m_hWnd, 50, RowY(4));
    Release(list.m_hWnd, 50, RowY(4));
    EXPECT_EQ(list.selection, (std::set<int>{3, 4, 5})) << "the three rows moved down by one";
    EXPECT_EQ(Titles()[2], "Song 5");
    EXPECT_EQ(Titles()[3], "Song 2");
    EXPECT_EQ(GetCapture(), nullptr) << "the release ends the press";

    Click(list.m_hWnd, 50, RowY(4));
    EXPECT_EQ(list.selection, (std::set<int>{4})) << "a press without a drag leaves only that row";
}

TEST_F(PlayList, DragThatWouldPushARowOutDoesNothing) {
    Make(6);
    Click(list.m_hWnd, 50, RowY(0));
    plat::win::InjectKey(VK_CONTROL, true);
    Click(list.m_hWnd, 50, RowY(1));
    plat::win::InjectKey(VK_CONTROL, false);
    // From row 1 to row 0 is a shift of -1, which would put the selected row 0 at -1. The whole
    // move is dropped, not only that row's part.
    Press(list.m_hWnd, 50, RowY(1));
    MoveTo(list.m_hWnd, 50, RowY(0));
    Release(list.m_hWnd, 50, RowY(0));
    EXPECT_EQ(Titles()[0], "Song 0");
    EXPECT_EQ(Titles()[1], "Song 1");
}

TEST_F(PlayList, CurrentRowFollowsRemovalAndDoubleClickActivates) {
    Make(10);
    // Both removed rows come before row 7, so the current index drops by two and still names Song
    // 7. Removing that very row next leaves no current row, shown as -1.
    list.currentRow = 7;
    list.selection = {2, 5};
    list.RemoveSelectedItems();
    EXPECT_EQ(list.currentRow, 5);
    EXPECT_EQ(list.Count(), 8);
    EXPECT_EQ(Titles()[5], "Song 7");
    list.selection = {5};
    list.RemoveSelectedItems();
    EXPECT_EQ(list.currentRow, -1);

    const POINT p = ToScreen(list.m_hWnd, 50, RowY(1));
    // Two presses on one point with stamps 100 apart count as a double click, however fast the
    // test itself runs.
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, p.x, p.y, 900000);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, p.x, p.y, 900010);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, p.x, p.y, 900100);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, p.x, p.y, 900110);
    Pump();
    EXPECT_EQ(list.currentRow, 1);
    EXPECT_EQ(list.GetCurrentItem().text, "Song 1");
    EXPECT_STREQ(list.GetCurrentItem().value.AsString(), "/music/Song 1.mp3");
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().back().tag, YUIN_PLAYLIST_DBLCLK);
}

TEST_F(PlayList, CtrlClickDeselectsThenUpDoesNothingAndDownTakesTheFirstRow) {
    Make(5);
    Click(list.m_hWnd, 50, RowY(2));
    plat::win::InjectKey(VK_CONTROL, true);
    // This second click takes row 2 out again and puts focusRow at -1. From there Up has nowhere
    // to go, while Down reaches -1 + 1 = 0.
    Click(list.m_hWnd, 50, RowY(2));
    plat::win::InjectKey(VK_CONTROL, false);
    EXPECT_TRUE(list.selection.empty());
    EXPECT_EQ(list.focusRow, -1);
    Key(VK_UP);
    EXPECT_TRUE(list.selection.empty());
    Key(VK_DOWN);
    EXPECT_EQ(list.selection, (std::set<int>{0}));
    Key(VK_DOWN);
    Key(VK_UP);
    EXPECT_EQ(list.selection, (std::set<int>{0}));
}

TEST_F(PlayList, ColoursAndTheIndicatorAtBothScales) {
    Make(25);
    list.rows[1]->secondValue = PropValue("/lists/evening.psl");
    list.currentRow = 1;
    list.selection = {0};
    list.Redraw();
    Pump();
    const int x = 150; // between the two texts
    EXPECT_EQ(Composed(list.m_hWnd, x, RowY(0)), RGB(96, 111, 109)) << "selected";
    EXPECT_EQ(Composed(list.m_hWnd, x, RowY(1)), RGB(255, 255, 255)) << "an entry with a preset list";
    EXPECT_EQ(Composed(list.m_hWnd, x, RowY(2)), RGB(192, 222, 219));
    EXPECT_EQ(Composed(list.m_hWnd, 395, 0), RGB(250, 0, 250)) << "the separator";
    EXPECT_EQ(Composed(list.m_hWnd, 397, 1), RGB(96, 111, 109)) << "the column down to the thumb";
    EXPECT_EQ(Composed(list.m_hWnd, 397, 200), RGB(192, 222, 219));

    list.topRow = 8; // the end: the column fills down to the thumb at the bottom
    // Row 20 lies within rows 8 to 24, now on view. At this scale the separator and the column sit
    // 174 pixels further left, at 221 and 223.
    list.currentRow = 20;
    shell.miniScale = 1;
    list.Redraw();
    Pump();
    EXPECT_EQ(Composed(list.m_hWnd, 221, 0), RGB(250, 0, 250));
    EXPECT_EQ(Composed(list.m_hWnd, 223, 200), RGB(96, 111, 109));

    // As many rows as fit: ratio 0, the thumb at the top, as with fewer rows.
    list.RemoveAll();
    list.currentRow = -1;
    for (int i = 0; i < 17; ++i) {
        list.AddItem("x", "1:00", PropValue("p"), PropValue(""));
    }
    // A stale top row. With 17 rows and 17 visible, 0 rows are left to scroll, so a ratio taken
    // over that number would divide by zero.
    list.topRow = 3;
    list.Redraw();
    EXPECT_EQ(list.scrollRatio, 0.0f);
    EXPECT_EQ(list.topRow, 0) << "no current row: the view goes back to the first";
}

} // namespace
