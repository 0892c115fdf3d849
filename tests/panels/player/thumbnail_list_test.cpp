// The thumbnail list every picture list is built on: its two grids, paging, the cache of the shown
// page's pictures, and adding image files through the open dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image/yimage.h"
#include "panels/player/background_lists.h"
#include "panels/player/thumbnail_list_wnd.h"
#include "presets/library/preset_image_library.h"
#include "shell/shell_globals.h"
#include "tests/support/box_answerer.h"
#include "tests/support/tga_files.h"
#include "tests/widgets/widget_fixture.h"

namespace {

namespace fs = std::filesystem;

// A swatch that counts the pictures made of it.
struct CountingSwatch : ColorSwatchProvider {
    // Cells of a list are given the same counter, so it adds up the pictures made for the whole
    // list. The swatch colour, RGB(9, 8, 7), is what the pixel checks below take as the sign of a
    // picture.
    explicit CountingSwatch(int* made) : ColorSwatchProvider(RGB(9, 8, 7)), made(made) {}
    std::unique_ptr<YImage> MakeImage(int index, int width, int height) override {
        ++*made;
        return ColorSwatchProvider::MakeImage(index, width, height);
    }
    // Borrowed from the test, which sets it back to 0 between steps; a cell must not make a
    // picture once that int is gone.
    int* made;
};

// The tests never hand the library to a list, yet look in it for what AddFile took. The folder
// holds the files a test writes.
struct ThumbnailListTest : wtest::WidgetTest {
    CPresetImageLibrary library;
    fs::path folder;

    void SetUp() override {
        WidgetTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes whole.
        folder = fs::temp_directory_path() / ("kalevo-thumbs-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        WidgetTest::TearDown();
    }
    // A small BMP file on disk; its path.
    std::string Picture(const std::string& name) {
        YImage image;
        image.Create(8, 6, 32);
        image.Fill(RGB(200, 30, 30));
        const std::string path = (folder / name).string();
        // The bytes are BMP whatever ending the name has, so with files made here it is the ending
        // that decides whether AddFile takes them.
        image.SaveBmp(path);
        return path;
    }
};

TEST_F(ThumbnailListTest, PanelAndLibraryFormsPageTwentyCells) {
    UIListWnd panelList, libraryList;
    ASSERT_TRUE(panelList.Create("Shape_List", RECT{0, 0, 400, 250}, panel.GetSafeHwnd()));
    ASSERT_TRUE(libraryList.CreateLibraryList("Shape_List", RECT{0, 0, 320, 190}, panel.GetSafeHwnd()));
    struct Case {
        UIListWnd* list;
        int gap, width, height;
    };
    for (const Case& c : {Case{&panelList, 4, 78, 58}, Case{&libraryList, 1, 62, 45}}) {
        UIListWnd& list = *c.list;
        EXPECT_EQ(list.columns, 5);
        EXPECT_EQ(list.rows, 4);
        EXPECT_EQ(list.horizontalGap, c.gap);
        EXPECT_EQ(list.verticalGap, c.gap);
        EXPECT_EQ(list.cellWidth, c.width);
        EXPECT_EQ(list.cellHeight, c.height);
        EXPECT_EQ(list.RememberedFolder, nullptr);
        // An empty list has page 0 only.
        list.SetPage(0, TRUE);
        EXPECT_EQ(list.SetPage(0, FALSE), 0) << "already shown";
        EXPECT_EQ(list.SetPage(1, FALSE), 0) << "beyond the last page";
        // The second argument forces the page: the same call with FALSE was refused just above
        // because page 0 was already shown.
        EXPECT_EQ(list.SetPage(0, TRUE), 1);
    }
    EXPECT_TRUE(libraryList.IsLibraryList());
    EXPECT_FALSE(panelList.IsLibraryList());
}

TEST_F(ThumbnailListTest, PanelCellsSitInTheFrameAndLibraryCellsFillTheirCell) {
    // Frame, hover, selection and swatch each have their own colour, so a single pixel tells which
    // of them was drawn last at that point.
    constexpr COLORREF kFrame = RGB(50, 60, 70);
    constexpr COLORREF kHover = RGB(0x71, 0xFF, 0xED);
    constexpr COLORREF kSelected = RGB(0xFF, 0xFF, 0x00);
    // The skin sheet's cell frame, solid.
    ControlSkin.Create(600, 700, 32);
    ControlSkin.Fill(kFrame);
    UIListWnd panelList, libraryList;
    ASSERT_TRUE(panelList.Create("Shape_List", RECT{0, 0, 400, 250}, panel.GetSafeHwnd()));
    ASSERT_TRUE(libraryList.CreateLibraryList("Shape_List", RECT{0, 0, 320, 190}, panel.GetSafeHwnd()));
    int made = 0;
    // Both lists get a plain cell at 0 and a selected one at 1. Position 2 stays empty, which
    // gives the three looks compared below.
    for (UIListWnd* list : {&panelList, &libraryList}) {
        list->AppendCell(std::make_unique<CountingSwatch>(&made), "a", FALSE, FALSE);
        list->AppendCell(std::make_unique<CountingSwatch>(&made), "b", FALSE, FALSE);
        list->SelectItem(1, FALSE, 1);
    }
    // Forced, so that the page is shown anew even if page 0 is already the current one; the pixels
    // are read from the buffer afterwards.
    panelList.SetPage(0, TRUE);
    YImage* picture = panelList.CellImage(0);
    ASSERT_NE(picture, nullptr);
    // Four less than the cell each way: 78 - 4 = 74 and 58 - 4 = 54.
    EXPECT_EQ(picture->Width(), 74) << "the panel's pictures sit inside the frame";
    EXPECT_EQ(picture->Height(), 54);
    // A reference, not a copy: the checks after each later Redraw read the new pixels through it.
    YImage& shown = panelList.displayBuffer;
    const RECT first = panelList.GetCellRect(0), second = panelList.GetCellRect(1),
               empty = panelList.GetCellRect(2);
    EXPECT_EQ(wtest::PixelOf(shown, first.left, first.top), kFrame);
    EXPECT_EQ(wtest::PixelOf(shown, first.left + 1, first.top + 1), RGB(9, 8, 7));
    // The selection outline lies inside the picture's edge: the plain cell shows its swatch from
    // (1, 1), while here (2, 2) is yellow and the swatch is back at (3, 3).
    EXPECT_EQ(wtest::PixelOf(shown, second.left + 2, second.top + 2), kSelected);
    EXPECT_EQ(wtest::PixelOf(shown, second.left + 3, second.top + 3), RGB(9, 8, 7));
    EXPECT_EQ(wtest::PixelOf(shown, empty.left + 60, empty.top + 40), kFrame) << "an empty cell is the frame";
    // In the mini scale an empty cell shows only the frame's 44 x 33 corner.
    shell.miniScale = 1;
    panelList.Redraw();
    // Counted from 0, (43, 32) is the last pixel of the 44 x 33 corner. The point (60, 40) lies
    // beyond it and was frame colour at full scale, so the second check also shows that the redraw
    // does not leave the old frame standing there.
    EXPECT_EQ(wtest::PixelOf(shown, empty.left + 43, empty.top + 32), kFrame);
    EXPECT_NE(wtest::PixelOf(shown, empty.left + 60, empty.top + 40), kFrame);
    // Back to full scale before the hover check, which reads the cell as it is drawn there.
    shell.miniScale = 0;
    // The hover outline goes round the picture.
    panelList.items[static_cast<std::size_t>(panelList.IndexAt(0))].state = 1;
    // The state was written straight into the item, so the redraw has to be asked for.
    panelList.Redraw();
    EXPECT_EQ(wtest::PixelOf(shown, first.left + 1, first.top + 1), kHover);

    libraryList.SetPage(0, TRUE);
    const RECT cell = libraryList.GetCellRect(1);
    // With no frame the swatch reaches the cell's corner, and the selection outline sits one pixel
    // nearer the edge than in the panel list.
    EXPECT_EQ(wtest::PixelOf(libraryList.displayBuffer, cell.left, cell.top), RGB(9, 8, 7));
    EXPECT_EQ(wtest::PixelOf(libraryList.displayBuffer, cell.left + 1, cell.top + 1), kSelected);
    ControlSkin.Release();
}

TEST_F(ThumbnailListTest, CellPicturesAreMadeOncePerPageVisit) {
    UIListWnd list;
    ASSERT_TRUE(list.CreateLibraryList("BG_List", RECT{0, 0, 320, 190}, panel.GetSafeHwnd()));
    int made = 0;
    for (int i = 0; i < 25; ++i) {
        list.AppendCell(std::make_unique<CountingSwatch>(&made), std::to_string(i), FALSE, FALSE);
    }
    // Starts the count after the additions, so that pictures made while appending are not counted
    // as the page's.
    made = 0;
    list.SetPage(0, TRUE);
    list.Redraw();
    wtest::Pump();
    EXPECT_EQ(made, 20) << "each picture of the page once";
    YImage* first = list.CellImage(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 62) << "library cells are drawn at the cell's size";
    EXPECT_EQ(first->Height(), 45);
    // The same pointer comes back, so the second call made no new picture. The list keeps the
    // picture; do not hold the pointer over a page change, which empties the cache.
    EXPECT_EQ(list.CellImage(3), first);
    // The cells are 0 to 24, so 25 is the first index past the end.
    EXPECT_EQ(list.CellImage(25), nullptr);
    EXPECT_EQ(list.CellImage(-1), nullptr);

    made = 0;
    list.NextPage();
    EXPECT_EQ(made, 5) << "the second page's five cells";
    list.FirstPage();
    // The count was not reset in between: 5 for the second page and 20 for the first one made
    // again.
    EXPECT_EQ(made, 25) << "a page change empties the cache";

    // Deleting a cell shifts what the later positions show; their pictures are made again.
    list.ClearSelection();
    list.SelectItem(0, FALSE, 1);
    made = 0;
    EXPECT_EQ(list.DeleteSelected(), 1);
    EXPECT_EQ(list.GetCount(), 24);
    // With cell 0 gone, the old cells 1 to 20 move into positions 0 to 19, so the page is still
    // full and none of its pictures can be kept.
    EXPECT_EQ(made, 20);
}

TEST_F(ThumbnailListTest, DeletingTheLastPagesOnlyItemGoesBackToTheFirstPage) {
    UIListWnd list;
    ASSERT_TRUE(list.CreateLibraryList("BG_List", RECT{0, 0, 320, 190}, panel.GetSafeHwnd()));
    int made = 0;
    for (int i = 0; i < 41; ++i) {
        list.AppendCell(std::make_unique<CountingSwatch>(&made), std::to_string(i), FALSE, FALSE);
    }
    // Pages count from 0 and hold 20 cells: 41 cells fill pages 0 and 1 and leave cell 40 alone on
    // page 2.
    EXPECT_EQ(list.LastPage(), 2);
    list.SelectItem(40, FALSE, 1);
    list.DeleteSelected();
    // Page 1 is now the last and is full, yet the list goes to page 0, not to the nearest page
    // left.
    EXPECT_EQ(list.page, 0);
    // The result is 1 even when nothing was deleted; only the count tells whether a cell went.
    EXPECT_EQ(list.DeleteSelected(), 1) << "nothing selected";
    EXPECT_EQ(list.GetCount(), 40);
}

TEST_F(ThumbnailListTest, AddFileTakesImageEndingsOnceEach) {
    UIListWnd list;
    ASSERT_TRUE(list.CreateLibraryList("Shape_List", RECT{0, 0, 320, 190}, panel.GetSafeHwnd()));
    const std::string png = Picture("a.png");
    const std::string mixed = Picture("b.Jpg");
    const std::string jpeg = Picture("c.jpeg");
    const std::string text = Picture("d.txt");
    struct Case {
        std::string path;
        int result, count;
    };
    // The rows build on each other in one list: each count includes what earlier rows added, and
    // the last row needs the first to have been taken.
    const Case cases[] = {
        {png, 1, 1},
        {mixed, 1, 2},
        {jpeg, 0, 2},                              // its last three characters are PEG
        {text, 0, 2},                              //
        {(folder / "missing.png").string(), 0, 2}, // cannot be read
        {png, 1, 2},                               // shown already: taken, not added again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(list.AddFile(c.path), c.result);
        EXPECT_EQ(list.GetCount(), c.count);
    }
    EXPECT_TRUE(library.HasImage(png, UIListWnd::kLibraryGroup));
    EXPECT_FALSE(library.HasImage(jpeg, UIListWnd::kLibraryGroup));
    EXPECT_NE(list.CellImage(0), nullptr) << "drawn from the library's preview";
}

// A Targa picture, as the open dialog offers them, gets its picture in its cell and keeps its bytes
// for the texture a preset makes of it: one packed with a map, left half red and right half blue.
TEST_F(ThumbnailListTest, ATargaPictureShowsInItsCell) {
    UIListWnd list;
    ASSERT_TRUE(list.CreateLibraryList("BG_List", RECT{0, 0, 320, 190}, panel.GetSafeHwnd()));
    tgatest::Picture picture;
    picture.type = 9;
    // The size of a library cell, so picture and cell have the same pixel grid and the points
    // checked below fall in the expected halves.
    picture.width = 62;
    picture.height = 45;
    picture.depth = 8;
    picture.mapType = 1;
    picture.mapLength = 2;
    picture.mapEntryBits = 24;
    // Targa stores a colour blue first: entry 0 is 0, 0, 255, which is red, and entry 1 is 255, 0,
    // 0, which is blue.
    picture.map = {0, 0, 255, 255, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Half of 62 is 31: columns 0 to 30 take entry 0 and columns 31 to 61 entry 1.
            picture.pixels.push_back(x < picture.width / 2 ? 0 : 1);
        }
    }
    const tgatest::Bytes bytes = tgatest::Encode(picture);
    const std::string path = (folder / "halves.TGA").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    ASSERT_EQ(list.AddFile(path), 1);
    const PresetImageEntry* entry = library.FindEntry(UIListWnd::kLibraryGroup, path);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->bytes, nullptr) << "kept for its texture";
    YImage* cell = list.CellImage(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(wtest::PixelOf(*cell, 10, 22), RGB(255, 0, 0));
    EXPECT_EQ(wtest::PixelOf(*cell, 50, 22), RGB(0, 0, 255));
}

TEST_F(ThumbnailListTest, OpenDialogStoresTheFolderAndTellsOnlyOfALastRefusal) {
    UIListWnd list;
    ASSERT_TRUE(list.CreateLibraryList("BG_List", RECT{0, 0, 320, 190}, panel.GetSafeHwnd()));
    std::string remembered = "/nowhere";
    // The list writes through this pointer, so the string must live as long as the list may open
    // files.
    list.RememberedFolder = &remembered;
    const std::string good = Picture("good.bmp");
    const std::string bad = (folder / "unreadable.png").string();
    std::string shownIn;
    std::vector<std::string> answer;
    // Stands in for the dialog: it notes the folder it was started in and gives the current row's
    // files; returning false means cancelled.
    list.chooseFiles = [&](const std::string& start, std::vector<std::string>& chosen) {
        shownIn = start;
        chosen = answer;
        return !answer.empty();
    };
    struct Case {
        std::vector<std::string> chosen;
        int result, boxes, count;
    };
    // One list serves the rows in turn. The second adds good.bmp although bad came first, and the
    // third finds it there already, so the count stays 1 while the result and the box follow the
    // last file.
    const Case cases[] = {
        {{}, 0, 0, 0},          // cancelled
        {{bad, good}, 1, 0, 1}, // the last file counts
        {{good, bad}, 0, 1, 1}, // good is shown already; the unreadable last one is told
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.size());
        answer = c.chosen;
        // Made anew for each row, before the files are opened, so its count covers that row's
        // boxes alone.
        testsupport::BoxAnswerer answerer;
        EXPECT_EQ(list.OpenFiles(), c.result);
        EXPECT_EQ(answerer.boxes, c.boxes);
        EXPECT_EQ(list.GetCount(), c.count);
    }
    // Holds the start of the last dialog only: the third began in the folder stored when the
    // second row's files were chosen, no longer in "/nowhere".
    EXPECT_EQ(shownIn, folder.string());
    EXPECT_EQ(remembered, folder.string());
    // The additions of one dialog are one undo step.
    EXPECT_EQ(list.history.undo.size(), 1u);
}

} // namespace
