// The thumbnail grid list through the mouse: geometry and hit tests, the rubber band, clicks with
// the modifier keys, page-spanning selection, drags and removal.
#include "tests/widgets/widget_fixture.h"
#include "widgets/list_wnd.h"

using namespace wtest;

namespace {

constexpr COLORREF kSelected = RGB(255, 255, 0);

// A list that draws each cell in its swatch colour, with a yellow corner when selected.
struct SwatchList : YUIListWnd {
    int applied = -2;
    int applyCount = 0;
    int refuse = -1; // item index CanRemoveItem refuses
    int DrawCell(int position, YImage* target) override {
        const RECT cell = GetCellRect(position);
        CellImageProvider* provider = GetItemAt(position).provider;
        std::unique_ptr<YImage> picture = provider ? provider->MakeImage(0, cellWidth, cellHeight) : nullptr;
        if (picture) {
            picture->BlitTo(target, cell.left, cell.top, nullptr);
        }
        if (GetItemAt(position).state & 2) {
            const RECT corner{cell.left, cell.top, cell.left + 4, cell.top + 4};
            target->FillSolidRect(&corner, kSelected);
        }
        return 1;
    }
    void ApplySelection(int position) override {
        applied = position;
        ++applyCount;
    }
    BOOL CanRemoveItem(int index) override { return index != refuse; }
};

COLORREF Swatch(int i) {
    return RGB(static_cast<BYTE>(10 + i), 80, 120);
}

struct List : WidgetTest {
    SwatchList list;

    // 5 x 4 cells of 20 x 15 with gaps 1 at (1, 1); `n` items.
    void Make(int n, int cellW = 20, int cellH = 15) {
        ASSERT_TRUE(list.Create("List", WS_CHILD | WS_VISIBLE, 0, 0, 200, 120, panel.m_hWnd, 0));
        list.SetGrid(5, 4, 1, 1, cellW, cellH);
        list.gridLeft = 1;
        list.gridTop = 1;
        list.backgroundColour = RGB(0, 0, 40);
        for (int i = 0; i < n; ++i) {
            list.ownedProviders.push_back(std::make_unique<ColorSwatchProvider>(Swatch(i)));
            list.AddItem(list.ownedProviders.back().get(), "item" + std::to_string(i), "", FALSE, FALSE);
        }
        list.FirstPage();
        Pump();
    }
    POINT Centre(int position) {
        const RECT c = list.GetCellRect(position);
        return POINT{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
    }
    void ClickCell(int position) {
        const POINT c = Centre(position);
        Click(list.m_hWnd, c.x, c.y);
    }
    std::vector<int> Order() {
        std::vector<int> out;
        for (const auto& [p, i] : list.cellMap) {
            out.push_back(i);
        }
        return out;
    }
};

TEST_F(List, GeometryAndHitTests) {
    ASSERT_TRUE(list.Create("L", WS_CHILD | WS_VISIBLE, 0, 0, 400, 240, panel.m_hWnd, 0));
    list.SetGrid(5, 4, 1, 1, -1, -1);
    EXPECT_EQ(list.cellWidth, 79);
    EXPECT_EQ(list.cellHeight, 59);
    list.SetGrid(5, 4, 1, 1, 79, 58);
    list.gridLeft = list.gridTop = 1;
    for (int i = 0; i < 12; ++i) {
        list.AddItem(nullptr, "x", "", FALSE, FALSE);
    }
    list.FirstPage();
    struct Case {
        int x, y, hit, under;
    };
    const Case cases[] = {
        {81, 1, 1, 1},    // column 1 spans 80 .. 159 after the grid left
        {80, 1, 0, -1},   // the gap after column 0 hits column 0, outside its cell
        {399, 1, 4, -1},  // right of the grid: the last column
        {1, 200, -1, -1}, // row 3 has no items
        {-5, -5, 0, -1},  // before the grid: the first cell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    EXPECT_EQ(list.GetItemAt(99).name, "") << "an empty item, never a read past the end";
    EXPECT_EQ(list.GetItem(-1).provider, nullptr);
    EXPECT_EQ(list.SetPage(1, FALSE), 0) << "12 items fit on page 0";
}

TEST_F(List, ClicksSelectAndRenderCellsAndBlanks) {
    Make(7);
    ClickCell(2);
    EXPECT_EQ(list.selection, (std::set<int>{2}));
    EXPECT_EQ(list.applied, 2);
    EXPECT_EQ(Composed(list.m_hWnd, Centre(2).x, Centre(2).y), Swatch(2));
    const RECT c2 = list.GetCellRect(2);
    EXPECT_EQ(Composed(list.m_hWnd, c2.left + 1, c2.top + 1), kSelected);
    const RECT c9 = list.GetCellRect(9);
    EXPECT_EQ(Composed(list.m_hWnd, c9.left + 2, c9.top + 2), RGB(0, 0, 0)) << "blank cell past the items";
    EXPECT_EQ(Composed(list.m_hWnd, 0, 0), RGB(0, 0, 40));

    plat::win::InjectKey(VK_CONTROL, true);
    ClickCell(4);
    plat::win::InjectKey(VK_CONTROL, false);
    EXPECT_EQ(list.selection, (std::set<int>{2, 4})) << "Ctrl adds";
    ClickCell(5);
    EXPECT_EQ(list.selection, (std::set<int>{5})) << "a plain click replaces";
}

TEST_F(List, RubberBandIsXorDrawnAndSelectsTheCoveredCells) {
    Make(12);
    const POINT from = Centre(0);
    const POINT to = Centre(7);
    const COLORREF under = Composed(list.m_hWnd, from.x + 5, from.y);
    Press(list.m_hWnd, from.x, from.y);
    MoveTo(list.m_hWnd, from.x + 1, from.y); // the band's fixed corner
    MoveTo(list.m_hWnd, to.x, to.y);
    EXPECT_EQ(Composed(list.m_hWnd, from.x + 5, from.y), under ^ 0x00FFFFFF) << "the outline is XOR-drawn";
    Release(list.m_hWnd, to.x, to.y);
    EXPECT_EQ(list.selection, (std::set<int>{0, 1, 2, 5, 6, 7}));
    EXPECT_NE(Composed(list.m_hWnd, from.x + 5, from.y), under ^ 0x00FFFFFF) << "the redraw wipes it";

    // With Alt the band deselects, but never the last selected cell (it starts on a cell that is
    // not selected: a press on a selected one would drag).
    list.ClearSelection();
    list.SelectItem(5, FALSE, 1);
    list.SelectItem(6, FALSE, 1);
    list.SelectItem(7, FALSE, 1);
    plat::win::InjectKey(VK_MENU, true);
    Press(list.m_hWnd, from.x, from.y);
    MoveTo(list.m_hWnd, from.x + 1, from.y);
    Release(list.m_hWnd, to.x, to.y);
    plat::win::InjectKey(VK_MENU, false);
    EXPECT_EQ(list.selection, (std::set<int>{7}));
}

TEST_F(List, ShiftClickSpansPagesColumnByColumn) {
    struct Case {
        int anchor;      // selected first, on its page
        int releasePage; // the page shift-clicked on
        int release;     // the position shift-clicked
        std::set<int> expected;
    };
    const Case cases[] = {
        {1, 0, 12, {1, 2, 6, 7, 11, 12}},            // same page: the rectangle
        {16, 1, 22, {16, 17, 21, 22}},               // anchor page 0, row 3 -> page 1 row 0
        {22, 0, 16, {16, 17, 21, 22}},               // anchor after the current page
        {6, 2, 41, {6, 11, 16, 21, 26, 31, 36, 41}}, // whole page in between
    };
    for (const Case& c : cases) {
        SwatchList fresh;
        ASSERT_TRUE(fresh.Create("L", WS_CHILD | WS_VISIBLE, 0, 0, 200, 120, panel.m_hWnd, 0));
        fresh.SetGrid(5, 4, 1, 1, 20, 15);
        fresh.gridLeft = fresh.gridTop = 1;
        for (int i = 0; i < 50; ++i) {
            fresh.ownedProviders.push_back(std::make_unique<ColorSwatchProvider>(Swatch(i)));
            fresh.AddItem(fresh.ownedProviders.back().get(), "i", "", FALSE, FALSE);
        }
        fresh.SetPage(c.anchor / 20, TRUE);
        const RECT a = fresh.GetCellRect(c.anchor);
        Click(fresh.m_hWnd, a.left + 5, a.top + 5);
        fresh.SetPage(c.releasePage, TRUE);
        const RECT r = fresh.GetCellRect(c.release);
        plat::win::InjectKey(VK_SHIFT, true);
        Click(fresh.m_hWnd, r.left + 5, r.top + 5);
        plat::win::InjectKey(VK_SHIFT, false);
        Pump();
        EXPECT_EQ(fresh.selection, c.expected) << "anchor " << c.anchor << " release " << c.release;
    }
}

TEST_F(List, DraggingTheSelectionMovesItAsABlock) {
    Make(8);
    plat::win::InjectKey(VK_CONTROL, true);
    ClickCell(1);
    ClickCell(2);
    plat::win::InjectKey(VK_CONTROL, false);
    const POINT from = Centre(1);
    Press(list.m_hWnd, from.x, from.y);
    EXPECT_EQ(list.mouseMode, YUIListWnd::kDragItems);
    MoveTo(list.m_hWnd, Centre(5).x, Centre(5).y);
    Release(list.m_hWnd, Centre(5).x, Centre(5).y);
    EXPECT_EQ(Order(), (std::vector<int>{0, 3, 4, 5, 6, 1, 2, 7}));
    EXPECT_EQ(list.selection, (std::set<int>{5, 6}));

    // Released past the last item: the block goes to the end.
    Press(list.m_hWnd, Centre(5).x, Centre(5).y);
    Release(list.m_hWnd, Centre(15).x, Centre(15).y);
    EXPECT_EQ(Order(), (std::vector<int>{0, 3, 4, 5, 6, 7, 1, 2}));
    // Press and release on the same selected cell: only that cell stays selected.
    Click(list.m_hWnd, Centre(6).x, Centre(6).y);
    EXPECT_EQ(list.selection, (std::set<int>{6}));
}

TEST_F(List, RemovalClosesUpAndRecordsOnlyWhatWent) {
    Make(6);
    list.refuse = 2;
    for (int p : {1, 2, 4}) {
        list.SelectItem(p, FALSE, 1);
    }
    EXPECT_EQ(list.RemoveSelectedItems(), 1);
    EXPECT_EQ(Order(), (std::vector<int>{0, 2, 3, 5}));
    EXPECT_TRUE(list.selection.empty());
    ASSERT_EQ(list.history.undo.size(), 1u);
    EXPECT_EQ(list.history.undo.back().pairs, (YUIListPairs{{1, 1}, {4, 4}}));
    EXPECT_EQ(list.RemoveSelectedItems(), 0);
}

TEST_F(List, WithoutBandSelectionAClickOffTheCellsBringsThePreviousSelectionBack) {
    Make(6);
    list.bandSelection = 0;
    ClickCell(3);
    const int applies = list.applyCount;
    Press(list.m_hWnd, Centre(1).x, Centre(1).y);
    Release(list.m_hWnd, 190, 110); // on no cell
    EXPECT_EQ(list.selection, (std::set<int>{3}));
    EXPECT_EQ(list.applied, 3);
    EXPECT_EQ(list.applyCount, applies + 1);
}

} // namespace
