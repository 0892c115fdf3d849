// Editing across the thumbnail lists: which lists copy, move or refuse each other's cells, the
// context menu's greyed commands, hover tips, dragging to the other panel, dropped files, and undo
// and redo over random edits of two lists.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "panels/player/active_list.h"
#include "panels/player/player_panels.h"
#include "panels/player/preset_list_wnd.h"
#include "panels/player/set_frame.h"
#include "panels/player/thumbnail_list_wnd.h"
#include "presets/library/preset_image_library.h"
#include "resources/player/player_ids.h"
#include "tests/panels/player/lists_fixture.h"
#include "tests/panels/player/player_fixture.h"
#include "tests/support/box_answerer.h"
#include "tests/support/program_state.h"

namespace {

using listtest::Shape;

// The names in position order are a snapshot of the list, used to compare its whole content before
// and after edits.
std::vector<std::string> Names(const UIListWnd& list) {
    std::vector<std::string> names;
    for (int p = 0; p < list.GetCount(); ++p) {
        names.push_back(list.GetItemName(p));
    }
    return names;
}

std::string LibraryFile(int i) {
    return "lib" + std::to_string(i) + ".png";
}

// Counts the wheel turns it is sent.
struct WheelCounter : wtest::WidgetTest::Panel {
    // The distance is kept as well as the count, so a test can tell that a turn was passed on with
    // its sign and size unchanged.
    BOOL OnMouseWheel(UINT, short delta, POINT) override {
        ++turns;
        lastDelta = delta;
        return TRUE;
    }
    int turns = 0;
    int lastDelta = 0;
};

// Seven lists are set up for these tests: the base fixture's shapes, images and colours, which
// follow CurrentPreset, a preset list in the same panel, and three library lists in a second
// window. Edits in the preset's lists also change its pools; the library lists have no pool.
struct EditingTest : listtest::ListsTest {
    CPresetImageLibrary library;
    wtest::WidgetTest::Panel libraryPanel;
    UIListWnd shapeLibrary, imageLibrary;
    UIColorLibraryListWnd colourLibrary;
    UIPresetListWnd presets;

    void SetUp() override {
        ListsTest::SetUp();
        // Both globals can hold pointers to lists of an earlier test, so they are cleared before
        // this test's lists exist.
        ListClipboard = ListClipboardData{};
        ActiveList = nullptr;
        // The library lists sit in a window of their own beside the panel's.
        ASSERT_TRUE(libraryPanel.Make(400, 300));
        MoveWindow(libraryPanel.GetSafeHwnd(), 600, 100, 400, 300, TRUE);
        const HWND parent = libraryPanel.GetSafeHwnd();
        const RECT box{0, 0, 314, 183};
        ASSERT_TRUE(shapeLibrary.CreateLibraryList("Shape_List", box, parent));
        ASSERT_TRUE(imageLibrary.CreateLibraryList("BG_List", box, parent));
        ASSERT_TRUE(colourLibrary.CreateLibraryList("Color_List", box, parent));
        ASSERT_TRUE(presets.Create(RECT{0, 0, 400, 235}, panel.GetSafeHwnd()));
        for (int i = 0; i < 5; ++i) {
            shapeLibrary.InsertItem(LibraryFile(i));
            imageLibrary.InsertItem("img" + std::to_string(i) + ".jpg");
            // Each colour repeats one byte three times: for i = 1 the value is 0x020202, whose tip
            // reads (2,2,2).
            colourLibrary.AddFile(std::to_string(0x010101 * (i + 1)));
        }
        // Twenty of these take the built-in places, which leaves positions 20 and 21 as the two
        // that can be deleted.
        for (int i = 0; i < 22; ++i) {
            presets.AddItem(nullptr, "Preset" + std::to_string(i + 1), "", FALSE, FALSE);
        }
        // Filling the lists goes through the same calls as editing, so the histories are emptied
        // to let each test start with nothing to undo.
        for (UIListWnd* list : Lists()) {
            list->history.Clear();
        }
    }
    std::vector<UIListWnd*> Lists() {
        return {&shapes, &images, &colours, &presets, &shapeLibrary, &imageLibrary, &colourLibrary};
    }
    // The result is exactly the given positions. The selection is a set, so a position given
    // twice, as the random test may do, is selected once.
    void Select(UIListWnd& list, std::initializer_list<int> positions) {
        list.ClearSelection();
        for (int p : positions) {
            list.SelectItem(p, FALSE, 1);
        }
    }
    // The point is in the list's client coordinates, as the mouse helpers take it.
    static POINT CellCentre(const UIListWnd& list, int position) {
        const RECT r = list.GetCellRect(position);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(EditingTest, EachPairOfListsCopiesMovesOrRefuses) {
    enum Op { Copy, Cut };
    struct Case {
        const char* name;
        UIListWnd* source;
        UIListWnd* target;
        Op op;
        // Both numbers are counts for the two cells selected in each case. A refused paste changes
        // neither list, so both are 0.
        int targetGrows, sourceShrinks;
    };
    // Successful pastes are undone at the end of their case, so each case finds the lists as SetUp
    // left them.
    const Case cases[] = {
        {"shape library to the panel's shapes", &shapeLibrary, &shapes, Copy, 2, 0},
        {"panel images to the image library", &images, &imageLibrary, Copy, 2, 0},
        {"colour library to the panel's colours", &colourLibrary, &colours, Copy, 2, 0},
        {"image library to the shape library", &imageLibrary, &shapeLibrary, Copy, 2, 0},
        {"a cut from the image library to the panel's images", &imageLibrary, &images, Cut, 2, 2},
        {"colours into an image list", &colourLibrary, &images, Copy, 0, 0},
        {"images into a colour list", &imageLibrary, &colourLibrary, Copy, 0, 0},
        {"a copy into its own list", &shapeLibrary, &shapeLibrary, Copy, 0, 0},
        {"picture cells into the preset list", &shapeLibrary, &presets, Copy, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> sourceBefore = Names(*c.source);
        const int targetBefore = c.target->GetCount();
        // Two cells that are not neighbours show that the selection is taken cell by cell and not
        // as a range. Each source must have at least four items.
        Select(*c.source, {1, 3});
        if (c.op == Copy) {
            c.source->CopyItems();
        } else {
            c.source->CutItems();
        }
        // The source and the kind of operation come from the global ListClipboard, filled by the
        // copy or cut above; the target decides whether it takes the cells.
        c.target->PasteItems();
        EXPECT_EQ(c.target->GetCount(), targetBefore + c.targetGrows);
        EXPECT_EQ(c.source->GetCount(), static_cast<int>(sourceBefore.size()) - c.sourceShrinks);
        if (c.targetGrows > 0) {
            EXPECT_EQ(c.target->GetItemName(targetBefore), sourceBefore[1]) << "appended in order";
            // For 30 images and two more, (32 - 1) / 20 gives page 1; for a library of 5 and two
            // more, (7 - 1) / 20 gives page 0.
            EXPECT_EQ(c.target->page, (c.target->GetCount() - 1) / 20) << "the last page shows";
            // One undo takes the whole paste out again.
            c.target->UndoCommand();
            EXPECT_EQ(c.target->GetCount(), targetBefore);
        }
        if (c.sourceShrinks > 0) {
            EXPECT_EQ(ListClipboard.state, 0) << "a pasted cut is used up";
            // A cut between two lists leaves one step in each history. The target's undo above
            // took the cells out there, and this second undo puts them back at their old positions
            // in the source.
            c.source->UndoCommand();
            EXPECT_EQ(Names(*c.source), sourceBefore);
        }
        // The count must be back at 0 after refused pastes too, so each path that raises it has to
        // lower it again.
        EXPECT_EQ(RenderPauseBusy.load(), 0);
    }
}

TEST_F(EditingTest, ACutPastedIntoItsOwnListMovesToThePressedCell) {
    Select(imageLibrary, {0, 1});
    imageLibrary.CutItems();
    // The right-clicked cell is where the paste goes.
    imageLibrary.pressPosition = 3;
    // The target position counts in the list as it is once the cut cells are taken out. Without
    // img0 and img1, three cells remain, so position 3 is their end and the two go behind img4.
    imageLibrary.PasteItems();
    EXPECT_EQ(Names(imageLibrary),
              (std::vector<std::string>{"img2.jpg", "img3.jpg", "img4.jpg", "img0.jpg", "img1.jpg"}));
    // A cut whose cells changed since is kept within the list: the stale pair is left out.
    Select(imageLibrary, {0, 4});
    imageLibrary.CutItems();
    Select(imageLibrary, {4});
    // A cut leaves its cells in place until the paste, so position 4, img1, can still be deleted
    // here. The clipboard then names a cell that is gone, and only img2 is moved.
    imageLibrary.DeleteSelected();
    // Position 10 lies past the end of the four remaining cells, so the paste falls back to the
    // end of the list.
    imageLibrary.pressPosition = 10;
    imageLibrary.PasteItems();
    EXPECT_EQ(Names(imageLibrary),
              (std::vector<std::string>{"img3.jpg", "img4.jpg", "img0.jpg", "img2.jpg"}));
    // Moving user shapes in front of the built-in ones puts them at position 20.
    Select(shapes, {30});
    shapes.CutItems();
    shapes.pressPosition = 3;
    shapes.PasteItems();
    // The first 20 shapes are built in and keep their places. A paste aimed at position 3 is moved
    // to 20, the first place behind them, and shape 3 stays where it was.
    EXPECT_EQ(shapes.GetItemName(20), Shape(30));
    EXPECT_EQ(shapes.GetItemName(3), Shape(3));
}

TEST_F(EditingTest, UndoingAPasteShrinksThePresetsPoolAndRedoRestoresIt) {
    Select(shapeLibrary, {0, 2});
    shapeLibrary.CopyItems();
    // The preset starts with 30 images. The two pasted names take slots 30 and 31, and the count
    // goes to 32.
    images.PasteItems();
    EXPECT_EQ(CurrentPreset.nBgBoxCnt, 32);
    images.UndoCommand();
    EXPECT_EQ(CurrentPreset.nBgBoxCnt, 30);
    // The freed slot must be emptied as well as the count lowered, so that no old name stays
    // behind the end of the pool.
    EXPECT_EQ(CurrentPreset.aStrBgBox[30], "");
    images.RedoCommand();
    EXPECT_EQ(CurrentPreset.nBgBoxCnt, 32);
    EXPECT_EQ(CurrentPreset.aStrBgBox[31], LibraryFile(2));
    // The colour list keeps the preset's colours in step whatever undo and redo leave.
    Select(colourLibrary, {4});
    colourLibrary.CopyItems();
    colours.PasteItems();
    // Three colours and the pasted one make four; the undo takes the count back to three.
    EXPECT_EQ(CurrentPreset.nColorCnt, 4);
    colours.UndoCommand();
    EXPECT_EQ(CurrentPreset.nColorCnt, 3);
    Select(colours, {0});
    colours.DeleteSelected();
    colours.UndoCommand();
    EXPECT_EQ(CurrentPreset.nColorCnt, 3);
    // The deleted colour must return to the front and not be appended. 0x0000FF is red, since a
    // COLORREF keeps red in its lowest byte.
    EXPECT_EQ(CurrentPreset.aCrBGColor[0], 0x0000FF);
}

TEST_F(EditingTest, UndoOfAnAdditionShowsTheLastRemainingPageAndSelectsTheFirstCell) {
    // Five images are there already, so this makes 40, which is two full pages.
    for (int i = 5; i < 40; ++i) {
        imageLibrary.InsertItem("img" + std::to_string(i) + ".jpg");
    }
    imageLibrary.history.Clear();
    imageLibrary.InsertItem("img40.jpg");
    // InsertItem alone leaves its step pending. This call turns it into an undo step of the kind
    // that removes the added positions.
    imageLibrary.history.CommitPending(kListRemovePositions);
    EXPECT_EQ(imageLibrary.LastPage(), 2);
    Select(imageLibrary, {7});
    // With img40 gone, page 2 would be empty. The list goes back to page 1, (40 - 1) / 20, and the
    // selection of cell 7 is replaced by cell 0.
    imageLibrary.UndoCommand();
    EXPECT_EQ(imageLibrary.GetCount(), 40);
    EXPECT_EQ(imageLibrary.page, 1);
    EXPECT_EQ(imageLibrary.selection, (std::set<int>{0}));
    // Nothing left to undo: only a redraw.
    EXPECT_EQ(imageLibrary.UndoCommand(), 1);
    EXPECT_EQ(imageLibrary.page, 1);
    // A new step after an undo leaves nothing to redo.
    imageLibrary.InsertItem("img41.jpg");
    imageLibrary.history.CommitPending(kListRemovePositions);
    // The undone insertion of img40 could still be redone until this new step was committed, which
    // drops it.
    EXPECT_FALSE(imageLibrary.history.CanRedo());
}

TEST_F(EditingTest, RandomEditsOfTwoListsAreUndoneAndRedoneInFull) {
    // The fixed seed makes the edits the same on each run, so a failure can be repeated.
    std::mt19937 random(22);
    auto pick = [&random](int n) {
        // An empty list gives 0, which also keeps the remainder from dividing by zero.
        return n <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n));
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The edits of a round are redone at its end and stay in the lists, so each round takes
        // new starting snapshots. The histories must not reach back past them.
        images.FillFromPreset();
        imageLibrary.history.Clear();
        const std::vector<std::string> libraryStart = Names(imageLibrary);
        const std::vector<std::string> imagesStart = Names(images);
        const int poolStart = CurrentPreset.nBgBoxCnt;
        int added = 0;
        for (int edit = 0; edit < 12; ++edit) {
            // The casts are needed because the two arms of the conditional have different types
            // and must meet in the base class.
            UIListWnd& list = pick(2) ? static_cast<UIListWnd&>(images) : imageLibrary;
            UIListWnd& other = &list == &images ? static_cast<UIListWnd&>(imageLibrary) : images;
            Select(list, {pick(list.GetCount()), pick(list.GetCount())});
            switch (pick(4)) {
            case 0: // a new file
                // The round and the running number keep each new name unique, so a cell put back
                // in the wrong place shows up in the comparison.
                list.InsertItem("new" + std::to_string(round) + "-" + std::to_string(added++) + ".png");
                list.history.CommitPending(kListRemovePositions);
                break;
            case 1:
                list.DeleteSelected();
                break;
            case 2: // a move inside the list
                list.CutItems();
                // The press position may be one of the cut cells or lie close to the end, so this
                // also covers targets that have to be adjusted.
                list.pressPosition = pick(list.GetCount());
                list.PasteItems();
                break;
            default: // a copy or a cut into the other list
                if (pick(2)) {
                    list.CopyItems();
                } else {
                    list.CutItems();
                }
                other.PasteItems();
                break;
            }
        }
        const std::vector<std::string> libraryEdited = Names(imageLibrary);
        const std::vector<std::string> imagesEdited = Names(images);
        const int poolEdited = CurrentPreset.nBgBoxCnt;
        // Each list is undone to its start by itself. A cut between them left a step in both
        // histories, and the steps need not be undone in the order in which they were made.
        for (UIListWnd* list : {static_cast<UIListWnd*>(&images), static_cast<UIListWnd*>(&imageLibrary)}) {
            while (list->history.CanUndo()) {
                list->UndoCommand();
            }
        }
        EXPECT_EQ(Names(imageLibrary), libraryStart);
        EXPECT_EQ(Names(images), imagesStart);
        // The preset's count is compared besides the names, since it is kept apart from the list's
        // cells and could drift from them.
        EXPECT_EQ(CurrentPreset.nBgBoxCnt, poolStart) << "pastes and additions leave the pool again";
        // Redo must lead to the same content as the edits did, including cells that moved from one
        // list to the other.
        for (UIListWnd* list : {static_cast<UIListWnd*>(&images), static_cast<UIListWnd*>(&imageLibrary)}) {
            while (list->history.CanRedo()) {
                list->RedoCommand();
            }
        }
        EXPECT_EQ(Names(imageLibrary), libraryEdited);
        EXPECT_EQ(Names(images), imagesEdited);
        EXPECT_EQ(CurrentPreset.nBgBoxCnt, poolEdited);
        EXPECT_EQ(RenderPauseBusy.load(), 0);
    }
}

TEST_F(EditingTest, OpeningFilesStopsAtThePresetsSlots) {
    const std::string dir = ::testing::TempDir();
    YImage picture;
    picture.Create(4, 4, 32);
    // Three files are offered each time, so a pool with one free slot has to stop in the middle of
    // the choice.
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(dir + "/open" + std::to_string(i) + ".bmp");
        ASSERT_EQ(picture.SaveBmp(files.back()), 1);
    }
    struct Case {
        const char* name;
        UIListWnd* list;
        // The pointer lets a case set how full the preset is without adding that many cells to the
        // list.
        int* pool;
        int poolBefore, result, dialogs, added;
    };
    const Case cases[] = {
        // A full pool shows the limit message instead of the dialog.
        {"full shape pool", &shapes, &CurrentPreset.nShapeBoxCnt, 128, 0, 0, 0},
        {"full image pool", &images, &CurrentPreset.nBgBoxCnt, 128, 0, 0, 0},
        // One slot left: the first file is taken, the last one refused and told of.
        {"one image slot left", &images, &CurrentPreset.nBgBoxCnt, 127, 0, 1, 1},
        {"room for all", &shapes, &CurrentPreset.nShapeBoxCnt, 40, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *c.pool = c.poolBefore;
        const int before = c.list->GetCount();
        int dialogs = 0;
        // This takes the place of the file dialog and counts its calls, which shows that a full
        // pool is noticed before the dialog would open.
        c.list->chooseFiles = [&](const std::string&, std::vector<std::string>& chosen) {
            ++dialogs;
            chosen = files;
            return true;
        };
        // It is made anew for each case, so its count of message boxes covers that case alone.
        testsupport::BoxAnswerer answerer;
        EXPECT_EQ(c.list->OpenFiles(), c.result);
        EXPECT_EQ(dialogs, c.dialogs);
        // Result 0 goes with exactly one box and result 1 with none, so the expected number
        // follows from the result.
        EXPECT_EQ(answerer.boxes, 1 - c.result);
        EXPECT_EQ(c.list->GetCount(), before + c.added);
        EXPECT_EQ(*c.pool, c.poolBefore + c.added);
    }
    EXPECT_EQ(RenderPauseBusy.load(), 0);
}

TEST_F(EditingTest, TheMenuGreysWhatCannotBeDone) {
    using States = std::map<UINT, bool>;
    auto offered = [](const UIListWnd& list) {
        // A copy is taken because the lookup by key is not const. Just six commands are compared;
        // a command absent from the map would read as false.
        States s = list.MenuStates();
        return States{{res::kCmdCut, s[res::kCmdCut]},     {res::kCmdCopy, s[res::kCmdCopy]},
                      {res::kCmdPaste, s[res::kCmdPaste]}, {res::kCmdUndo, s[res::kCmdUndo]},
                      {res::kCmdRedo, s[res::kCmdRedo]},   {res::kCmdDelete, s[res::kCmdDelete]}};
    };
    auto states = [](bool cut, bool copy, bool paste, bool undo, bool redo, bool del) {
        return States{{res::kCmdCut, cut},   {res::kCmdCopy, copy}, {res::kCmdPaste, paste},
                      {res::kCmdUndo, undo}, {res::kCmdRedo, redo}, {res::kCmdDelete, del}};
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        UIListWnd* list;
        States expected;
    };
    // The cases build on each other: each arrange step changes what the one before left, and an
    // empty one reuses it. They cannot be reordered or run alone. Paste is refused for a copy of
    // the list's own cells but offered for a cut of them, since that is a move.
    const Case cases[] = {
        {"nothing selected, nothing to paste", [] {}, &imageLibrary,
         states(false, false, false, false, false, true)},
        {"a selection", [&] { Select(imageLibrary, {1}); }, &imageLibrary,
         states(true, true, false, false, false, true)},
        {"a copy of its own cells", [&] { imageLibrary.CopyItems(); }, &imageLibrary,
         states(true, true, false, false, false, true)},
        {"a copy from another list", [] {}, &images, states(false, false, true, false, false, true)},
        {"a cut of its own cells", [&] { imageLibrary.CutItems(); }, &imageLibrary,
         states(true, true, true, false, false, true)},
        {"after a paste",
         [&] {
             // State 1 turns the pending cut back into a copy. The paste then takes nothing from
             // the image library and leaves the clipboard full, which is why paste is still
             // offered afterwards.
             ListClipboard.state = 1;
             images.PasteItems();
         },
         &images, states(false, false, true, true, false, true)},
        // Undoing an addition leaves the first cell selected.
        {"after its undo", [&] { images.UndoCommand(); }, &images,
         states(true, true, true, false, true, true)},
        {"built-in shapes only",
         [&] {
             // Both positions are below 20 and so built in: they can be copied but not cut or
             // deleted. Paste is offered because the clipboard still holds picture cells from the
             // image library.
             Select(shapes, {0, 5});
         },
         &shapes, states(false, true, true, false, false, false)},
        {"a user shape among them",
         [&] {
             // One cell from position 20 on is enough to offer cut and delete, even with a
             // built-in shape selected beside it.
             Select(shapes, {5, 25});
         },
         &shapes, states(true, true, true, false, false, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(offered(*c.list), c.expected);
    }
}

TEST_F(EditingTest, TipsNameTheCellUnderThePointer) {
    images.InsertItem("/img/a.png");
    colours.AddFile("255");
    struct Case {
        UIListWnd* list;
        int position;
        const char* text;
    };
    // A picture's tip is its file name without the folder. A colour's tip lists red, green and
    // blue, so the value 255 reads (255,0,0). Positions count from 0, so 21 is Preset22.
    for (const Case& c : {Case{&colours, 3, "(255,0,0)"}, Case{&colours, 1, "(0,0,255)"},
                          Case{&images, 30, "a.png"}, Case{&imageLibrary, 0, "img0.jpg"},
                          Case{&colourLibrary, 1, "(2,2,2)"}, Case{&presets, 21, "Preset22"}}) {
        EXPECT_EQ(c.list->TipText(c.position), c.text);
    }
    // After a move the tip follows the cell, not the item that stood there.
    Select(colours, {3});
    colours.CutItems();
    colours.pressPosition = 0;
    colours.PasteItems();
    EXPECT_EQ(colours.TipText(0), "(255,0,0)");

    // Hovering waits for the timer; then the tip shows below the cell; it moves along at once.
    ShowWindow(libraryPanel.GetSafeHwnd(), SW_SHOW);
    ShowWindow(imageLibrary.GetSafeHwnd(), SW_SHOW);
    ShowWindow(shapeLibrary.GetSafeHwnd(), SW_HIDE);
    ShowWindow(colourLibrary.GetSafeHwnd(), SW_HIDE);
    const HWND list = imageLibrary.GetSafeHwnd();
    EXPECT_EQ(imageLibrary.Tip.width, 75);
    // As a COLORREF this is red 255, green 255 and blue 225, a light yellow.
    EXPECT_EQ(imageLibrary.Tip.backgroundColour, static_cast<COLORREF>(0xE1FFFF));
    POINT at = CellCentre(imageLibrary, 2);
    wtest::MoveTo(list, at.x, at.y);
    // The pointer's arrival just notes the cell; nothing shows until the timer message comes,
    // which the test sends itself instead of waiting.
    EXPECT_EQ(imageLibrary.Tip.pendingPosition, 2);
    EXPECT_EQ(imageLibrary.Tip.shown, 0);
    SendMessage(list, WM_TIMER, 0, 0);
    ASSERT_EQ(imageLibrary.Tip.shown, 1);
    EXPECT_TRUE(IsWindowVisible(imageLibrary.Tip.GetSafeHwnd()));
    EXPECT_EQ(imageLibrary.Tip.text, "img2.jpg");
    RECT tip{}, window{};
    GetWindowRect(imageLibrary.Tip.GetSafeHwnd(), &tip);
    GetWindowRect(list, &window);
    const RECT cell = imageLibrary.GetCellRect(2);
    // The tip stands in screen coordinates and the cell in those of the list, so the list's corner
    // is added. The tip lines up with the cell's left edge and starts at its bottom edge.
    EXPECT_EQ(tip.left, window.left + cell.left);
    EXPECT_EQ(tip.top, window.top + cell.bottom);
    at = CellCentre(imageLibrary, 3);
    wtest::MoveTo(list, at.x, at.y);
    // Once a tip is showing, a move to the next cell changes it without another timer message.
    EXPECT_EQ(imageLibrary.Tip.shownPosition, 3);
    EXPECT_EQ(imageLibrary.Tip.text, "img3.jpg");

    // The wheel over a tip pages the preset panel; the pointer on the tip hides it.
    WheelCounter setFrame;
    ASSERT_TRUE(setFrame.Make(50, 50));
    // The target is a static member and this window is local to the test, so it is set back to
    // null before the window goes.
    UIToolTip::WheelTarget = setFrame.GetSafeHwnd();
    SendMessage(imageLibrary.Tip.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    UIToolTip::WheelTarget = nullptr;
    EXPECT_EQ(setFrame.turns, 1);
    EXPECT_EQ(setFrame.lastDelta, -120);
    SendMessage(imageLibrary.Tip.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_FALSE(IsWindowVisible(imageLibrary.Tip.GetSafeHwnd()));
    // Both positions go to -1, which stands for no cell, so a later timer message finds nothing to
    // show.
    EXPECT_EQ(imageLibrary.Tip.pendingPosition, -1);
    EXPECT_EQ(imageLibrary.Tip.shownPosition, -1);

    // A shown or waiting tip goes when the pointer leaves its cell for a gap or leaves the list.
    const RECT left = imageLibrary.GetCellRect(2);
    const RECT right = imageLibrary.GetCellRect(3);
    const POINT gap{(left.right + right.left) / 2, (right.top + right.bottom) / 2};
    // The gap point is the middle between cells 2 and 3. If the cells touched, it would lie on one
    // of them and the check below would mean nothing.
    ASSERT_LT(left.right, right.left) << "no gap between the cells";
    for (const POINT away : {gap, POINT{-10, -10}}) {
        for (const bool waiting : {false, true}) {
            SCOPED_TRACE(std::to_string(away.x) + (waiting ? " waiting" : " shown"));
            at = CellCentre(imageLibrary, 3);
            wtest::MoveTo(list, at.x, at.y);
            if (!waiting) {
                SendMessage(list, WM_TIMER, 0, 0);
                ASSERT_TRUE(IsWindowVisible(imageLibrary.Tip.GetSafeHwnd()));
            }
            wtest::MoveTo(list, away.x, away.y);
            // The timer message is sent after the pointer has left. For a waiting tip this is the
            // real check: had the pending cell been kept, the tip would appear now.
            SendMessage(list, WM_TIMER, 0, 0);
            EXPECT_FALSE(IsWindowVisible(imageLibrary.Tip.GetSafeHwnd()));
            EXPECT_EQ(imageLibrary.Tip.shown, 0);
        }
    }
}

TEST_F(EditingTest, DeletingTheCellUnderATipTakesTheTipAway) {
    ShowWindow(libraryPanel.GetSafeHwnd(), SW_SHOW);
    struct Case {
        const char* name;
        UIListWnd* list;
        int position; // a cell the list lets go
    };
    // Two cells are deleted at the same position, one for each pass below. The position must be
    // one the list lets go and must have another cell behind it: the preset list has just 20 and
    // 21.
    const Case cases[] = {{"shapes", &shapes, 25},
                          {"images", &images, 2},
                          {"colours", &colours, 1},
                          {"presets", &presets, 20},
                          {"shape library", &shapeLibrary, 2},
                          {"image library", &imageLibrary, 2},
                          {"colour library", &colourLibrary, 2}};
    for (const Case& c : cases) {
        UIListWnd& list = *c.list;
        SCOPED_TRACE(c.name);
        for (UIListWnd* other : Lists()) {
            // The lists of a panel may lie over each other, so only the one being tested is shown.
            ShowWindow(other->GetSafeHwnd(), other == &list ? SW_SHOW : SW_HIDE);
        }
        // Position 25 is on page 1, so that page has to be showing before the pointer can rest on
        // the cell.
        list.ShowPageOf(c.position);
        // Shown over the cell, or still waiting for the timer when the Delete key comes.
        for (const bool waiting : {false, true}) {
            SCOPED_TRACE(waiting ? "waiting" : "shown");
            const POINT at = CellCentre(list, c.position);
            wtest::MoveTo(list.GetSafeHwnd(), at.x, at.y);
            ASSERT_EQ(list.Tip.pendingPosition, c.position);
            if (!waiting) {
                SendMessage(list.GetSafeHwnd(), WM_TIMER, 0, 0);
                ASSERT_TRUE(IsWindowVisible(list.Tip.GetSafeHwnd()));
            }
            const int count = list.GetCount();
            Select(list, {c.position});
            // This goes through the command and not straight to DeleteSelected, so the handling of
            // the tip is covered as well as the removal.
            list.DeleteCommand();
            ASSERT_EQ(list.GetCount(), count - 1);
            // A timer already on its way brings no tip for the cell's new item either.
            SendMessage(list.GetSafeHwnd(), WM_TIMER, 0, 0);
            EXPECT_FALSE(IsWindowVisible(list.Tip.GetSafeHwnd()));
            EXPECT_EQ(list.Tip.shown, 0);
            EXPECT_EQ(list.Tip.pendingPosition, -1);
            // The pointer leaves the list, so the next pass begins with a new arrival on the cell.
            wtest::MoveTo(list.GetSafeHwnd(), -10, -10);
        }
    }
}

TEST_F(EditingTest, DraggedCellsAreCopiedToTheCounterpartWhereTheyAreReleased) {
    ShowWindow(libraryPanel.GetSafeHwnd(), SW_SHOW);
    ShowWindow(imageLibrary.GetSafeHwnd(), SW_HIDE);
    ShowWindow(colourLibrary.GetSafeHwnd(), SW_HIDE);
    ShowWindow(images.GetSafeHwnd(), SW_HIDE);
    ShowWindow(colours.GetSafeHwnd(), SW_HIDE);
    ShowWindow(presets.GetSafeHwnd(), SW_HIDE);
    ShowWindow(shapes.GetSafeHwnd(), SW_HIDE);
    int shown = 0;
    // The hook does what the player's own would: it shows the other list and returns it as the
    // place to drop. The counter tells when the drag asks for it.
    shapeLibrary.showCounterpart = [&] {
        ++shown;
        ShowWindow(shapes.GetSafeHwnd(), SW_SHOW);
        return &shapes;
    };
    const HWND source = shapeLibrary.GetSafeHwnd();
    for (const bool ontoCounterpart : {true, false}) {
        SCOPED_TRACE(ontoCounterpart);
        const int before = shapes.GetCount();
        // The cell is selected before it is pressed, so the drag carries exactly this one.
        Select(shapeLibrary, {1});
        const POINT at = CellCentre(shapeLibrary, 1);
        wtest::Press(source, at.x, at.y);
        EXPECT_EQ(ListClipboard.state, 1) << "a drag starts as a copy";
        EXPECT_EQ(ListClipboard.source, &shapeLibrary);
        EXPECT_EQ(ActiveList, &shapeLibrary);
        // Five pixels to the side are enough to move but stay inside the list, so the counterpart
        // must not be asked for yet.
        wtest::MoveTo(source, at.x + 5, at.y);
        EXPECT_EQ(shown, 0) << "still inside the source";
        // Over the panel's list (in the other window), or over the panel's empty corner.
        const HWND over = ontoCounterpart ? shapes.GetSafeHwnd() : panel.GetSafeHwnd();
        // The points are relative to the window they are sent to: the first lies within the shape
        // list, the second in the panel's bottom right corner, where there is no list.
        const POINT release = ontoCounterpart ? POINT{40, 40} : POINT{395, 295};
        wtest::MoveTo(over, release.x, release.y);
        // The hook may be called more than once while the pointer is outside, so only a lower
        // limit is checked.
        EXPECT_GE(shown, 1) << "leaving the source shows the counterpart";
        wtest::Release(over, release.x, release.y);
        EXPECT_EQ(shapes.GetCount(), before + (ontoCounterpart ? 1 : 0));
        // The clipboard is emptied after a failed drop too, so an abandoned drag leaves nothing
        // for a later paste.
        EXPECT_EQ(ListClipboard.state, 0);
        EXPECT_EQ(shapeLibrary.GetCount(), 5) << "a drag copies";
        shown = 0;
    }
    // The second drag added nothing, so the last shape is still the one dropped in the first pass.
    EXPECT_EQ(shapes.GetItemName(shapes.GetCount() - 1), LibraryFile(1));
}

TEST_F(EditingTest, DroppedFilesJoinTheListOrGoOnToTheMainWindow) {
    std::vector<std::string> passedOn;
    // The hook is a static member shared by all lists and captures local variables, so it is
    // cleared before the test ends. The same holds for LibraryPagesChanged below.
    UIListWnd::PassOnPaths = [&](const std::vector<std::string>& paths) {
        passedOn.insert(passedOn.end(), paths.begin(), paths.end());
    };
    const std::string dir = ::testing::TempDir();
    YImage picture;
    picture.Create(4, 4, 32);
    picture.Fill(RGB(1, 2, 3));
    const std::string png = dir + "/dropped.png";
    // SaveBmp writes bitmap data under a .png name, and the lists take the file all the same.
    ASSERT_EQ(picture.SaveBmp(png), 1);
    int pagesUpdated = 0;
    UIListWnd::LibraryPagesChanged = [&] { ++pagesUpdated; };

    // One file of each kind is dropped: the picture joins the list at position 5, behind the five
    // already there, and the song goes on to the main window. The result is 1 because one was
    // taken.
    EXPECT_EQ(imageLibrary.AddDroppedFiles({dir + "/song.mp3", png}), 1);
    EXPECT_EQ(imageLibrary.GetItemName(5), png);
    EXPECT_EQ(passedOn, std::vector<std::string>{dir + "/song.mp3"});
    EXPECT_EQ(pagesUpdated, 1);
    // The drop commits its own step, so undo works on it without a separate call to CommitPending.
    EXPECT_EQ(imageLibrary.history.undo.size(), 1u);
    // The same file again is there already: no second cell, no step.
    EXPECT_EQ(imageLibrary.AddDroppedFiles({png}), 1);
    EXPECT_EQ(imageLibrary.GetCount(), 6);
    EXPECT_EQ(imageLibrary.history.undo.size(), 1u);
    // A full pool refuses and passes the file on; the panel's list loads what it takes at once.
    CurrentPreset.nShapeBoxCnt = kPresetListSlots;
    // The result 0 says that nothing was taken, and the refused picture goes the same way as a
    // file of the wrong kind.
    EXPECT_EQ(shapes.AddDroppedFiles({png}), 0);
    EXPECT_EQ(passedOn.back(), png);
    CurrentPreset.nShapeBoxCnt = 40;
    // Earlier loads are forgotten, so the comparison below sees just the texture loaded by this
    // drop.
    host.textures.clear();
    EXPECT_EQ(shapes.AddDroppedFiles({png}), 1);
    // With 40 slots in use, the new name goes into slot 40, the first free one.
    EXPECT_EQ(CurrentPreset.aStrShapeBox[40], png);
    EXPECT_EQ(host.textures, std::vector<std::string>{png});
    EXPECT_EQ(RenderPauseBusy.load(), 0);
    UIListWnd::PassOnPaths = nullptr;
    UIListWnd::LibraryPagesChanged = nullptr;

    // Which windows take drops at all: not the colour lists nor the preset list.
    for (UIListWnd* list : Lists()) {
        // Windows marks a window that accepts dropped files with this extended style bit, so it
        // can be read without a real drop.
        const bool accepts = (GetWindowLongPtr(list->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
        EXPECT_EQ(accepts, list != &colours && list != &colourLibrary && list != &presets);
    }
}

} // namespace

namespace ptest {
namespace {

TEST(PanelHost, EditKeysActOnTheListClickedLast) {
    const testsupport::ProgramState state;
    wtest::FakeShell shell;
    InstallWidgetShell(&shell);
    {
        // The inner block destroys the panels while the shell is still installed, and before the
        // check that ActiveList was cleared.
        CPlayerPanels panels;
        Parent parent;
        ASSERT_TRUE(BuildSetFrame(panels, parent));
        UISetFrame& set = panels.Set();
        set.ShowList(UISetFrame::kImageListType);
        ShowWindow(set.GetSafeHwnd(), SW_SHOW);
        set.BGList.InsertItem("a.png");
        set.BGList.InsertItem("b.png");
        set.BGList.SelectItem(1, FALSE, 1);
        // The global is pointed at another list first, so the check below can pass only if the
        // click changes it.
        ActiveList = &set.PresetList;
        // A press and release beside the cells.
        const POINT at{395, 230};
        SendMessage(set.BGList.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessage(set.BGList.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        // The click lies beside the cells, which shows that pressing anywhere in a list is enough
        // to make it the active one.
        EXPECT_EQ(ActiveList, &set.BGList);
        // The selection is made again after the click, so the copy does not depend on what a press
        // beside the cells does to it.
        set.BGList.ClearSelection();
        set.BGList.SelectItem(1, FALSE, 1);
        // The action names no list; it goes to the active one, which is why the clipboard's source
        // is checked as well as the copied name.
        panels.Act(PanelAction::ListCopy);
        EXPECT_EQ(ListClipboard.source, &set.BGList);
        EXPECT_EQ(ListClipboard.names, std::vector<std::string>{"b.png"});
    }
    EXPECT_EQ(ActiveList, nullptr) << "a destroyed list is no longer active";
    InstallWidgetShell(nullptr);
}

} // namespace
} // namespace ptest
