// The stored play list after any mix of edits through the player's own list: the file always reads
// as the list written whole, and an edit of a list the writer holds hands it the edit, never the
// whole list, whether rows were added, taken out, moved, or the file changed behind the player's back.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "panels/player/m3u_file.h"
#include "resources/player/player_ids.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;
namespace fs = std::filesystem;

// The tests here share one pattern: put a stored list in place, start the player on it, edit the
// rows through List(), let the writer settle with Stored(), then compare the bytes of Dat() with
// WholeWrite(), the reference made from the rows as they stand now.
class StoredListEdits : public WholePlayer {
protected:
    std::string Dat() const { return folder.Data("playlist.dat"); }
    // A stored list of `count` described songs, as an earlier session left it.
    void StoreSongs(int count) {
        std::vector<PlayListEntry> entries;
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            entries.push_back({"song " + n, "0:02", (media / ("stored " + n + ".wav")).string()});
        }
        ASSERT_TRUE(WriteM3UFile(Dat(), entries));
    }
    // Pumping comes first so that pending window work can reach the writer before the wait. The
    // second round takes in work that was queued only while the first one ran.
    void Stored() {
        for (int round = 0; round < 2; ++round) {
            Pump();
            player->Bar().StoredList.WaitUntilWritten();
        }
    }
    // Writes to a file of its own, so asking for the expected text never touches the stored list
    // under test. It needs a live player, as it reads the current rows.
    std::string WholeWrite() {
        const std::string path = (media / "whole.m3u").string();
        EXPECT_TRUE(WriteM3UFile(path, List().StoredEntries()));
        return ReadText(path);
    }
    int Add(const std::string& path, const char* presetList = "") {
        return player->Bar().AddFileToPlayList(path.c_str(), presetList);
    }
    // Sets the selection without mouse events. The set is ordered, so the focus lands on the
    // lowest selected row, or on -1 when nothing is selected; row numbers are not checked here.
    void Select(const std::set<int>& rows) {
        List().selection = rows;
        List().focusRow = rows.empty() ? -1 : *rows.begin();
    }
    // Tells a file replaced by a rename from one changed in place, which keeps its inode.
    static ino_t Inode(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_ino;
    }
};

TEST_F(StoredListEdits, AnEditOfAStoredListHandsTheWriterTheEditNotTheList) {
    StoreSongs(3000);
    CKLV main;
    ASSERT_TRUE(Start(main));
    ASSERT_EQ(List().Count(), 3000);
    const std::string song = Song("added.wav");
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run in order on one list, each starting from the rows and the file the previous
    // one left.
    const std::vector<Step> steps = {{"a row in the middle taken out",
                                      [&] {
                                          Select({1500});
                                          List().RemoveSelectedItems();
                                      }},
                                     {"rows dragged two down",
                                      [&] {
                                          Select({10, 11, 40});
                                          // Select put the focus on row 10, so dragging to 12 is a
                                          // move of two rows.
                                          List().DragRowsTo(12);
                                          // No button release follows in the test, so the press
                                          // mode is put back by hand before the next step.
                                          List().pressMode = YUIPlayListWnd::kNoPress;
                                      }},
                                     {"the file cut short behind the player's back",
                                      [&] { fs::resize_file(Dat(), fs::file_size(Dat()) - 3); }},
                                     {"the first rows taken out", [&] {
                                          Select({0, 1, 2});
                                          List().RemoveSelectedItems();
                                      }}};
    for (const Step& step : steps) {
        // Taken before the step acts: cutting the file short keeps its inode, so a later
        // difference comes from the writer.
        const ino_t inode = Inode(Dat());
        step.act();
        // Cutting the file changes no row, so in that step this addition is the only edit that
        // gives the writer something to store.
        ASSERT_EQ(Add(song), 1) << step.what;
        Stored();
        EXPECT_EQ(ReadText(Dat()), WholeWrite()) << step.what;
        // Written whole, by the writer from its own copy.
        EXPECT_NE(Inode(Dat()), inode) << step.what;
        EXPECT_EQ(player->Bar().StoredList.RowsHandedWhole(), 0u) << step.what;
    }
    Close(main);
}

// A removal, a drag or Clear is stored as an addition is, without waiting for the next addition or
// the close: a player killed after it does not bring the rows back.
TEST_F(StoredListEdits, AnEditWithNoAdditionAfterItIsStoredAsSoonAsAnAddition) {
    StoreSongs(40);
    CKLV main;
    ASSERT_TRUE(Start(main));
    ASSERT_EQ(List().Count(), 40);
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {{"rows taken out with the Delete command",
                                      [&] {
                                          Select({3, 17});
                                          List().DoCommand(res::kCmdDeleteRows);
                                      }},
                                     {"a row dragged down",
                                      [&] {
                                          Select({0});
                                          List().DragRowsTo(9);
                                          List().pressMode = YUIPlayListWnd::kNoPress;
                                      }},
                                     {"the last row taken out",
                                      [&] {
                                          // Counted when the step runs, not when the table is
                                          // built: 40 rows less the two deleted leave 38, so this
                                          // selects row 37.
                                          Select({List().Count() - 1});
                                          List().RemoveSelectedItems();
                                      }},
                                     {"the list cleared", [&] { List().DoCommand(res::kCmdClear); }}};
    for (const Step& step : steps) {
        const std::string before = ReadText(Dat());
        step.act();
        Stored();
        const std::string after = ReadText(Dat());
        // Matching the reference is not enough alone; the text must also have changed, which shows
        // that this step was stored without an addition to prompt it.
        EXPECT_NE(after, before) << step.what;
        EXPECT_EQ(after, WholeWrite()) << step.what;
    }
    Close(main);
}

TEST_F(StoredListEdits, AnyMixOfEditsLeavesTheFileAsTheListWrittenWhole) {
    StoreSongs(60);
    const std::vector<std::string> songs = {Song("a.wav"), Song("b.wav"), Song("c.wav")};
    // A list with a song that needs measuring and one that cannot be measured.
    const std::string list = (media / "mixed.m3u").string();
    WriteText(list, "#EXTM3U\r\n#EXTINF:2,x\r\n" + songs[0] + "\r\n" + songs[1] + "\r\n" +
                        (media / "missing.wav").string() + "\r\n");
    CKLV main;
    ASSERT_TRUE(Start(main));
    // The fixed seed repeats the same edits on each run with the same standard library, so a step
    // number in a failure can be found again.
    std::mt19937 random(55);
    // Gives 0 to n - 1, and 0 for an empty list, where the range would otherwise be invalid.
    // Callers must still check that row 0 exists.
    const auto below = [&](int n) {
        return std::uniform_int_distribution<int>(0, std::max(n - 1, 0))(random);
    };
    for (int step = 0; step < 120; ++step) {
        const int count = List().Count();
        std::string what;
        // Above 100 rows only cases 0 to 4 can be drawn, none of which adds a row, so the list
        // stays small enough to rewrite and compare often.
        switch (below(count > 100 ? 5 : 9)) {
        case 0:
        case 1:
            what = "removal";
            {
                std::set<int> rows;
                // Repeated draws fall together in the set, so one to four rows go. On an empty
                // list the removal runs with nothing selected.
                for (int i = below(4) + 1; i > 0 && count > 0; --i) {
                    rows.insert(below(count));
                }
                Select(rows);
                List().RemoveSelectedItems();
            }
            break;
        case 2:
        case 3:
            what = "drag";
            if (count > 2) {
                std::set<int> rows = {below(count), below(count)};
                Select(rows);
                // Overrides the lowest row chosen by Select, so these drags are held by the last
                // selected row; the target may lie above it, below it or on it.
                List().focusRow = *rows.rbegin();
                List().DragRowsTo(below(count));
                List().pressMode = YUIPlayListWnd::kNoPress;
            }
            break;
        case 4:
            what = "behind the player's back";
            // Keeps the unsigned subtraction from wrapping, and leaves alone a file with little
            // more than the 9-byte header line.
            if (fs::file_size(Dat()) > 20) {
                fs::resize_file(Dat(), fs::file_size(Dat()) - 5);
            }
            break;
        case 5:
            what = "a song a preset list brought";
            Add(songs[2], "/presets/p.psl");
            break;
        case 6:
            what = "a list opened";
            Add(list);
            break;
        case 7:
            what = "the list cleared";
            // Clears on only one draw in four, so the list has time to grow between clears.
            if (below(4) == 0) {
                List().DoCommand(res::kCmdClear);
            }
            break;
        default:
            what = "songs added";
            // Picks only a.wav or b.wav, often one already listed, so duplicate rows are covered
            // too; c.wav is kept for the preset list case.
            Add(songs[static_cast<std::size_t>(below(2))]);
            Add(songs[static_cast<std::size_t>(below(2))]);
            break;
        }
        // Now and then several edits go out together; the file is looked at as the close looks at it.
        if (below(3) != 0) {
            // A cut file alone changes no row, so the hand-over is asked for here instead of being
            // left to an edit.
            List().HandOverTo(player->Bar().StoredList, true);
            Stored();
            ASSERT_EQ(ReadText(Dat()), WholeWrite()) << "step " << step << ": " << what;
        }
    }
    Stored();
    EXPECT_EQ(ReadText(Dat()), WholeWrite());
    // Taken before the close, while the rows can still be read, to check that closing leaves the
    // same text.
    const std::string shown = WholeWrite();
    Close(main);
    EXPECT_EQ(ReadText(Dat()), shown);
}

} // namespace
