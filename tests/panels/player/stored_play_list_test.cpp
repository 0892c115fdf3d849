// The stored play list: read at start-up after the command line's songs, the last song chosen again,
// and written back at the close only when it was read.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

class StoredPlayListTest : public PlayerTest {
protected:
    // A stored list of the named songs, each a file of the folder.
    void Store(const std::vector<std::string>& names) {
        std::ofstream dat(folder_ / "playlist.dat");
        dat << "#EXTM3U\r\n";
        for (const std::string& name : names) {
            dat << "#EXTINF:240," << name << "\r\n" << File(name + ".wav") << "\r\n";
        }
    }
    std::string Stored() {
        std::ostringstream text;
        text << std::ifstream(folder_ / "playlist.dat").rdbuf();
        return text.str();
    }
};

TEST_F(StoredPlayListTest, AStartThatEndsBeforeReadingTheListLeavesItAlone) {
    Store({"a", "b", "c"});
    const std::string before = Stored();
    DestroyWindow(bar.GetSafeHwnd());
    EXPECT_EQ(Stored(), before);
}

TEST_F(StoredPlayListTest, AReadListIsWrittenBackWithItsChanges) {
    Store({"a", "b"});
    bar.LoadPlayListDat();
    AddRows({File("c.wav")});
    DestroyWindow(bar.GetSafeHwnd());
    const std::string stored = Stored();
    for (const char* title : {"#EXTINF:240,a", "#EXTINF:240,b", "#EXTINF:240,c"}) {
        EXPECT_NE(stored.find(title), std::string::npos) << title;
    }
}

TEST_F(StoredPlayListTest, RowsDraggedToANewPlaceAreStoredInTheirNewOrder) {
    Store({"a", "b", "c"});
    bar.LoadPlayListDat();
    // Row a dragged below row b, as the mouse does it.
    list.Redraw();
    const int x = (list.textArea.left + list.textArea.right) / 2;
    const auto y = [this](int row) { return row * list.Pitch() + 1 + list.Pitch() / 2; };
    HWND window = list.GetSafeHwnd();
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y(0)));
    SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y(1)));
    SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y(1)));
    ASSERT_EQ(list.rows[0]->text, "b");
    // A song added afterwards: the moved rows cannot stay as the file has them.
    AddRows({File("d.wav")});
    bar.StorePlayListNow();
    bar.StoredList.WaitUntilWritten();
    const std::string stored = Stored();
    std::vector<std::size_t> places;
    for (const char* title : {"#EXTINF:240,b", "#EXTINF:240,a", "#EXTINF:240,c", "#EXTINF:240,d"}) {
        places.push_back(stored.find(title));
        EXPECT_NE(places.back(), std::string::npos) << title;
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << stored;
    EXPECT_EQ(stored.find("#EXTINF:240,a", places[1] + 1), std::string::npos) << stored;
}

TEST_F(StoredPlayListTest, TheLastSongOfTheStoredListIsChosenAfterTheOpenedSongs) {
    struct Case {
        std::vector<std::string> opened, stored;
        const char* lastSong; // null: no key
        const char* chosen;   // null: nothing shown
    };
    const std::vector<Case> cases = {
        {{}, {"a", "b", "c"}, "2", "c"},
        {{"opened"}, {"a", "b", "c"}, "2", "c"},
        {{"x", "y"}, {"a", "b", "c"}, "0", "a"},
        // Past the stored list's end or not a number: its first song.
        {{"opened"}, {"a", "b", "c"}, "3", "a"},
        {{"opened"}, {"a", "b"}, "\"two\"", "a"},
        {{}, {"a", "b"}, nullptr, "a"},
        // Nothing stored: the first opened song is ready.
        {{"x", "y"}, {}, "1", "x"},
        {{}, {}, "1", nullptr},
    };
    for (const Case& c : cases) {
        list.RemoveAll();
        list.currentRow = -1;
        ConfigStore.Clear();
        if (c.lastSong) {
            ConfigStore.SetText("Info", "LastSongNumber", c.lastSong);
        }
        std::filesystem::remove(folder_ / "playlist.dat");
        if (!c.stored.empty()) {
            Store(c.stored);
        }
        for (const std::string& name : c.opened) {
            AddRows({File(name + ".wav")});
        }
        bar.LoadPlayListDat();
        const std::string where =
            "opened " + std::to_string(c.opened.size()) + ", last " + (c.lastSong ? c.lastSong : "none");
        if (!c.chosen) {
            EXPECT_EQ(bar.SongShown, 0) << where;
            continue;
        }
        EXPECT_EQ(bar.SongShown, 1) << where;
        EXPECT_EQ(list.GetCurrentItem().text, c.chosen) << where;
    }
}

} // namespace
} // namespace ptest
