// The library panel: hidden at creation, its lists switched and paged by its buttons and the wheel,
// and its buttons disabled once built.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "panels/player/active_list.h"
#include "panels/player/library_frame.h"
#include "panels/player/list_counterparts.h"
#include "panels/player/player_bar.h"
#include "panels/player/player_panels.h"
#include "panels/player/set_frame.h"
#include "panels/visual/panel_build.h"
#include "panels/visual/visual_services.h"
#include "platform/base/paths.h"
#include "platform/win/windows.h"
#include "presets/record/preset_record.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "tests/panels/player/player_fixture.h"
#include "tests/shell/app_folder.h"
#include "tests/support/message_loop.h"
#include "tests/support/program_state.h"
#include "tests/widgets/widget_fixture.h"

namespace {

// The panel picture from the image package, and the preference panel's pop-ups closed on a press.
struct LibraryServices : CVisualServices {
    // Tests clear this before calling Create. ImageEntry then answers every name with an empty
    // vector, which Create reports as 0.
    bool hasPicture = true;
    std::vector<int> popupsClosed;
    LibraryServices() {
        // The lambda keeps this object's address, so the services object must stay where it was
        // built. The fixture holds it as a member for the whole test.
        closePopups = [this](int which) { popupsClosed.push_back(which); };
    }
    // Any name other than the panel's own picture gets an empty vector, so a test needs no other
    // image data to build the panel.
    std::vector<std::uint8_t> ImageEntry(const char* name) override {
        if (!hasPicture || std::string(name) != "libraryWindow.bmp") {
            return {};
        }
        return wtest::BmpBytes(*wtest::MakeBlock(RGB(40, 40, 40), 330, 240));
    }
};

class LibraryFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell goes in before the first window is made. TearDown takes it out before the
        // fixture's members are destroyed, so the panel's destructor runs with no shell installed.
        InstallWidgetShell(&shell);
        ASSERT_TRUE(parent.Make());
    }
    void TearDown() override { InstallWidgetShell(nullptr); }

    // Created, hidden and built as the player does.
    void Build() {
        // An ASSERT inside a helper ends the helper alone, not the test that called it. After a
        // failure here the test goes on with a panel that is not fully built.
        ASSERT_EQ(panel.Create(parent.GetSafeHwnd()), 1);
        panel.ShowPanel(0);
        ASSERT_EQ(panel.CreateChildren(), 1);
    }
    void Fill(UIListWnd& list, int count) {
        // Names start again at item0 on each call, so a second Fill adds names the list already
        // has. They count as further cells: 21 and then 30 give 51.
        for (int i = 0; i < count; ++i) {
            list.InsertItem("item" + std::to_string(i) + ".png");
        }
        // The buttons describe the shown list, so filling a hidden list leaves them as they were
        // until that list is switched to.
        panel.UpdatePageButtons();
    }
    bool Enabled(UILibraryFrame::Button b) { return IsEnabled(panel.Buttons[b]); }
    void Press(UILibraryFrame::Button b) {
        // The handler is called directly with the button as sender. No mouse message is sent, so
        // Windows holding back input from a disabled window plays no part.
        YUIEventRecord press;
        press.sender = &panel.Buttons[b];
        EXPECT_EQ(UILibraryFrame::LibraryFrameEventProc(&press, YUIN_BTN_DOWN), 1);
    }
    void Wheel(short delta) {
        // The wheel distance travels in the high word of wParam. The cast to WORD keeps the bits
        // of a negative value: -120 becomes 0xFF88 and reads back as -120 when taken as a signed
        // short. SendMessage returns after the handling, so the page can be checked at once.
        SendMessage(panel.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
    }

    // The order of these members matters. The panel is built from the services and so comes after
    // them, and destruction runs backwards: panel, services, parent window, shell.
    wtest::FakeShell shell;
    ptest::Parent parent;
    LibraryServices services;
    UILibraryFrame panel{services};
};

TEST_F(LibraryFrameTest, StartsHiddenWithTheShapeListAndEveryButtonDisabled) {
    Build();
    EXPECT_FALSE(IsWindowVisible(panel.GetSafeHwnd()));
    EXPECT_EQ(panel.dragMode, 2);
    EXPECT_EQ(panel.ListType, UILibraryFrame::kShapeList);
    EXPECT_EQ(&panel.ShownListWnd(), &panel.ShapeList);
    // The style bit is read because IsWindowVisible also looks at the parents. With the panel
    // hidden it would be false for all three lists and could not tell the shown one apart.
    EXPECT_EQ(GetWindowLong(panel.BGList.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_EQ(GetWindowLong(panel.ColorList.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_NE(GetWindowLong(panel.ShapeList.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE, 0);
    // Frame 1 marks the type button of the shown list; the other type buttons stand at frame 0.
    EXPECT_EQ(panel.Buttons[UILibraryFrame::ShapeButton].frame, 1);
    for (std::size_t i = 0; i < panel.Buttons.size(); ++i) {
        EXPECT_FALSE(IsEnabled(panel.Buttons[i])) << i;
        // State 2 goes with a disabled button, so the drawn state and the window's enabled flag
        // are checked to agree.
        EXPECT_EQ(panel.Buttons[i].state, 2) << i;
    }
    EXPECT_EQ(panel.ShapeList.cellWidth, 62);
    EXPECT_EQ(panel.ShapeList.cellHeight, 45);
}

TEST_F(LibraryFrameTest, WithoutItsPictureThePanelIsNotMade) {
    services.hasPicture = false;
    EXPECT_EQ(panel.Create(parent.GetSafeHwnd()), 0);
}

TEST_F(LibraryFrameTest, PagingFollowsTheCountAndThePage) {
    Build();
    struct Case {
        int items;
        bool next;
    };
    // A page holds 20 cells. Twenty items still fit page 0, so there is no next page; the
    // twenty-first is the first cell of page 1 and enables the button.
    for (const Case c : {Case{0, false}, Case{20, false}, Case{21, true}}) {
        // The list is emptied first because Fill adds to what is there. Without this the second
        // case would still give 20, but the third would give 41.
        panel.ShapeList.RemoveAllItems();
        Fill(panel.ShapeList, c.items);
        EXPECT_EQ(Enabled(UILibraryFrame::NextPageButton), c.next) << c.items;
        EXPECT_FALSE(Enabled(UILibraryFrame::PrevPageButton)) << c.items;
        EXPECT_FALSE(Enabled(UILibraryFrame::TopPageButton)) << c.items;
    }
    // The last case left 21 items, and 30 more make 51. Pages count from 0, so the last is page 2
    // with items 40 to 50.
    Fill(panel.ShapeList, 30); // 51 items: three pages
    Press(UILibraryFrame::NextPageButton);
    EXPECT_EQ(panel.ShapeList.page, 1);
    EXPECT_TRUE(Enabled(UILibraryFrame::PrevPageButton));
    EXPECT_TRUE(Enabled(UILibraryFrame::TopPageButton));
    EXPECT_TRUE(Enabled(UILibraryFrame::NextPageButton));
    Press(UILibraryFrame::NextPageButton);
    EXPECT_EQ(panel.ShapeList.page, 2);
    EXPECT_FALSE(Enabled(UILibraryFrame::NextPageButton));
    // Past the last page the list refuses.
    panel.NextPage();
    EXPECT_EQ(panel.ShapeList.page, 2);
    Press(UILibraryFrame::TopPageButton);
    EXPECT_EQ(panel.ShapeList.page, 0);
    EXPECT_FALSE(Enabled(UILibraryFrame::TopPageButton));

    // The wheel: a notch down pages forward, up pages back; less than a notch pages nothing.
    struct Step {
        short delta;
        int page;
    };
    // Each step starts from the page the one before left. The -240 turn goes from page 1 to page
    // 2, which is also the last page, so it does not tell one page per message from one page per
    // notch.
    for (const Step s :
         {Step{-120, 1}, Step{-60, 1}, Step{-240, 2}, Step{120, 1}, Step{60, 1}, Step{120, 0}}) {
        Wheel(s.delta);
        EXPECT_EQ(panel.ShapeList.page, s.page) << s.delta;
    }
    // A press on page 0 must leave the page at 0 and not take it to -1.
    Press(UILibraryFrame::PrevPageButton);
    EXPECT_EQ(panel.ShapeList.page, 0);
}

TEST_F(LibraryFrameTest, TheTypeButtonsSwitchTheShownAndActiveList) {
    Build();
    // ActiveList is a global that outlives this fixture, so its value is kept here and put back at
    // the end of the test.
    YUIWnd* before = ActiveList;
    // The shown type again changes nothing, not even the active list.
    EXPECT_EQ(panel.ShowLibraryList(UILibraryFrame::kShapeList), 0);
    EXPECT_EQ(ActiveList, before);
    // The 21 images go into a hidden list. The next-page button may become enabled only when that
    // list is shown, as the other two lists are empty.
    Fill(panel.BGList, 21);
    struct Case {
        UILibraryFrame::Button button;
        int type;
        UIListWnd* list;
        bool next;
    };
    // The order makes each press a real switch. The shape list is shown at the start, so it comes
    // last; pressing the button of the shown type would change nothing.
    for (const Case c :
         {Case{UILibraryFrame::ImageBGButton, UILibraryFrame::kImageList, &panel.BGList, true},
          Case{UILibraryFrame::ColorBGButton, UILibraryFrame::kColourList, &panel.ColorList, false},
          Case{UILibraryFrame::ShapeButton, UILibraryFrame::kShapeList, &panel.ShapeList, false}}) {
        Press(c.button);
        EXPECT_EQ(panel.ListType, c.type);
        EXPECT_EQ(ActiveList, c.list);
        EXPECT_EQ(&panel.ShownListWnd(), c.list);
        // The three type buttons behave as a radio group: the pressed one goes to frame 1 and the
        // other two must return to 0.
        for (UILibraryFrame::Button b :
             {UILibraryFrame::ShapeButton, UILibraryFrame::ImageBGButton, UILibraryFrame::ColorBGButton}) {
            EXPECT_EQ(panel.Buttons[b].frame, b == c.button ? 1 : 0) << c.type;
        }
        // The cast gives all three pointers one type, which a braced list in a range-for needs to
        // be deduced.
        for (UIListWnd* list : {&panel.ShapeList, &panel.BGList, static_cast<UIListWnd*>(&panel.ColorList)}) {
            EXPECT_EQ(GetWindowLong(list->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE ? 1 : 0,
                      list == c.list ? 1 : 0)
                << c.type;
        }
        EXPECT_EQ(Enabled(UILibraryFrame::NextPageButton), c.next) << c.type;
    }
    ActiveList = before;
}

TEST_F(LibraryFrameTest, OpenAndDeleteWorkOnTheShownListAndAPressClosesThePopups) {
    Build();
    panel.ShowLibraryList(UILibraryFrame::kColourList);
    // Colour cells are named by the decimal value of their COLORREF: 255 is 0x0000FF, red, and
    // 65280 is 0x00FF00, green.
    panel.ColorList.InsertItem("255");
    panel.ColorList.InsertItem("65280");
    // The selection holds positions, so 0 picks the cell named 255 and leaves the one named 65280,
    // which then moves up to position 0.
    panel.ColorList.selection = {0};
    Press(UILibraryFrame::DeleteButton);
    ASSERT_EQ(panel.ColorList.GetCount(), 1);
    EXPECT_EQ(panel.ColorList.GetItemName(0), "65280");
    EXPECT_EQ(panel.ShapeList.GetCount(), 0);

    // Open adds to the shown list and shows the last page, where the new item went.
    Fill(panel.ColorList, 20);
    // This stands in for the colour dialog, which would wait for a user. Returning true reports
    // that a colour was chosen.
    panel.ColorList.pickColour = [](COLORREF* chosen) {
        *chosen = RGB(9, 8, 7);
        return true;
    };
    Press(UILibraryFrame::OpenButton);
    // One colour was left, Fill added 20 and the pick added one, which makes 22. The last page is
    // (22 - 1) / 20 = 1.
    EXPECT_EQ(panel.ColorList.GetCount(), 22);
    EXPECT_EQ(panel.ColorList.page, 1);
    EXPECT_TRUE(Enabled(UILibraryFrame::PrevPageButton));
    EXPECT_FALSE(Enabled(UILibraryFrame::NextPageButton));

    YUIEventRecord press;
    press.sender = &panel.Buttons[UILibraryFrame::OpenButton];
    UILibraryFrame::LibraryFrameEventProc(&press, YUIN_LBUTTONDOWN);
    // A single entry is expected although two buttons were pressed earlier in the test:
    // YUIN_BTN_DOWN runs the command, and YUIN_LBUTTONDOWN is what closes the pop-ups.
    EXPECT_EQ(services.popupsClosed, std::vector<int>{0});
}

// The player builds the panel hidden, with its tips on the main window's tool tip and every
// button disabled, and starts with the preset list taking the edit keys.
TEST(LibraryPanelInThePlayer, IsBuiltHiddenWithItsTipsAndNothingToPress) {
    // Declared first and so destroyed last, after the window, the panels and the folder.
    const testsupport::ProgramState state;
    AppFolder folder;
    plat::OverrideProgramFolder(folder.Path());
    // The main window is given a pointer to the panels, so they are declared outside its block and
    // outlive it.
    CPlayerPanels panels;
    {
        CKLV main;
        main.SetPanelHost(&panels);
        main.Switches.updater = false;
        ASSERT_TRUE(main.Create());
        UILibraryFrame& library = panels.Library();
        EXPECT_FALSE(IsWindowVisible(library.GetSafeHwnd()));
        EXPECT_EQ(library.ListType, UILibraryFrame::kShapeList);
        // The tips stand in the order of the Buttons array, and the loop below runs to that
        // array's size. A new button needs its text at the same index here.
        const char* tips[] = {"Choose Shape Window", "Choose Image Window", "Choose Color Window",
                              "View Previous 20",    "View Top 20",         "View Next 20",
                              "Open(Ctrl+O)",        "Delete (Del)"};
        for (std::size_t i = 0; i < library.Buttons.size(); ++i) {
            EXPECT_EQ(main.ToolTip.GetText(library.Buttons[i].GetSafeHwnd()), tips[i]);
            EXPECT_FALSE(IsEnabled(library.Buttons[i])) << tips[i];
        }
        // Addresses are compared, not texts: the list must write through to the main window's own
        // field, so that both see the folder chosen last.
        EXPECT_EQ(library.ShapeList.RememberedFolder, &main.LastShapeFolder);
        EXPECT_EQ(library.BGList.RememberedFolder, &main.LastBackgroundFolder);
        EXPECT_EQ(ActiveList, &panels.Set().PresetList);
        // Shape animation goes on just when there is more than one shape: a count of 1 expects 0
        // and a count of 2 expects 1.
        EXPECT_EQ(CurrentPreset.bAnimateShape, CurrentPreset.nShapeCnt > 1 ? 1 : 0);
        // Key A opens the panel in play-list mode and closes it again; the edit keys stay with the
        // play list either way.
        for (int open : {1, 0}) {
            // The same action opens and closes. The first pass expects ListClosed to be 0, the
            // second 1.
            panels.Act(PanelAction::TogglePlayList);
            EXPECT_EQ(panels.Bar().ListClosed, 1 - open);
            EXPECT_EQ(panels.Set().PresetMode, 0);
            EXPECT_EQ(ActiveList, &panels.Set().PlayList);
        }
        // The window is closed while both it and the panels still exist.
        testsupport::CloseMainWindow(main.Window());
    }
}

// The preset panel beside the library, joined as the player joins them.
class CounterpartTest : public LibraryFrameTest {
protected:
    // The order matters. The base makes the parent window, the preset is saved before it is
    // emptied, and the lists are joined once both panels have their children.
    void SetUp() override {
        LibraryFrameTest::SetUp();
        savedPreset = CurrentPreset;
        CurrentPreset = PresetData{};
        Build();
        ASSERT_EQ(set.Create(parent.GetSafeHwnd()), 1);
        ASSERT_EQ(set.CreateChildren(), 1);
        JoinListCounterparts(set, panel);
    }
    // The joins and the clipboard refer to lists, so they are cleared before the panels go. The
    // panels go before the base takes the shell out, and the saved preset returns after nothing
    // here can change it any more.
    void TearDown() override {
        ReleaseListCounterparts();
        ListClipboard = ListClipboardData{};
        panels.reset();
        CurrentPreset = savedPreset;
        LibraryFrameTest::TearDown();
    }
    // Copies the cells as a drag out of the list does, shows its counterpart as leaving the list
    // does, and drops them there.
    static UIListWnd* Drag(UIListWnd& source, const std::vector<std::string>& names) {
        // SelectItem with these arguments adds to the selection, so it is emptied first. Just the
        // cells inserted below are then copied.
        source.ClearSelection();
        for (const std::string& name : names) {
            source.InsertItem(name);
            source.SelectItem(source.GetCount() - 1, FALSE, 1);
        }
        source.CopyItems();
        // A null result means that no counterpart was shown; it is passed back, and the caller's
        // comparison with the expected list fails.
        UIListWnd* target = source.showCounterpart();
        if (target) {
            target->PasteItems();
        }
        return target;
    }

    PresetData savedPreset;
    std::unique_ptr<CPlayerPanels> panels = std::make_unique<CPlayerPanels>();
    // This refers into the object held by panels, so it must be declared after it and not be used
    // once TearDown has reset the pointer.
    UISetFrame& set = panels->Set();
};

TEST_F(CounterpartTest, ADragShowsTheCounterpartListAndCopiesTheCellsThere) {
    struct Case {
        const char* name;
        UIListWnd* source;
        UIListWnd* target;
        std::vector<std::string> cells;
    };
    // The cases share their lists: the first fills the shape library, which is the source of the
    // fourth. Counts are therefore taken afresh before each drag.
    const Case cases[] = {
        {"panel shapes to the shape library", &set.ShapeList, &panel.ShapeList, {"s1.png", "s2.png"}},
        {"panel images to the image library", &set.BGList, &panel.BGList, {"i1.jpg"}},
        {"panel colours to the colour library", &set.ColorList, &panel.ColorList, {"255", "65280"}},
        {"shape library to the panel's shapes", &panel.ShapeList, &set.ShapeList, {"s3.png"}},
        {"image library to the panel's images", &panel.BGList, &set.BGList, {"i2.jpg", "i3.jpg"}},
        {"colour library to the panel's colours", &panel.ColorList, &set.ColorList, {"16711680"}},
    };
    // Each drag starts with the other list of its panel shown.
    panel.ShowLibraryList(UILibraryFrame::kColourList);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = c.target->GetCount();
        EXPECT_EQ(Drag(*c.source, c.cells), c.target);
        EXPECT_EQ(ActiveList, c.target);
        EXPECT_TRUE(&panel.ShownListWnd() == c.target || &set.ShownListWnd() == c.target);
        ASSERT_EQ(c.target->GetCount(), before + static_cast<int>(c.cells.size()));
        // Pasted cells go behind the existing ones in their old order, so cell i of the drag
        // stands at before + i.
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(c.target->GetItemName(before + static_cast<int>(i)), c.cells[i]);
        }
        // Switch away, so the next drag has to switch back.
        panel.ShowLibraryList(c.target == &panel.ColorList ? UILibraryFrame::kShapeList
                                                           : UILibraryFrame::kColourList);
        set.ShowList(UISetFrame::kPresetListType);
    }
}

TEST_F(CounterpartTest, FilesDroppedOnALibraryListRefreshItsPageButtons) {
    AppFolder folder;
    const std::string dropped = folder.Path() + "/dropped.png";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before it is dropped. Its content is plain text, and the list takes it all the same.
    std::ofstream(dropped) << "picture";
    panel.ShowLibraryList(UILibraryFrame::kImageList);
    // Twenty cells fill page 0 exactly, so there is still nothing to page back to.
    Fill(panel.BGList, 20);
    EXPECT_FALSE(Enabled(UILibraryFrame::PrevPageButton));
    // The twenty-first cell opens a second page, which the drop shows.
    EXPECT_EQ(panel.BGList.AddDroppedFiles({dropped}), 1);
    EXPECT_EQ(panel.BGList.page, 1);
    // The test does not call UpdatePageButtons after the drop, so these states show that the drop
    // itself had the buttons refreshed.
    EXPECT_TRUE(Enabled(UILibraryFrame::PrevPageButton));
    EXPECT_TRUE(Enabled(UILibraryFrame::TopPageButton));
    EXPECT_FALSE(Enabled(UILibraryFrame::NextPageButton));
}

} // namespace
