// The whole player with a stored play list whose songs are gone, some deleted from a folder that is
// there, some on a drive that is not mounted and some directly in the empty mount point of a card that
// is not mounted: the look for a song that opens takes the deleted rows
// out of the list and out of "playlist.dat", and keeps the others for when the drive is back. A list of
// nothing but rows out of reach is looked over once and left as it was stored.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "panels/player/m3u_file.h"
#include "tests/panels/player/whole_player.h"

namespace {

using namespace wholeplayer;

class KeptRows : public WholePlayer {
protected:
    std::string Dat() const { return folder.Data("playlist.dat"); }
    static std::string Entry(const std::string& path) { return "#EXTINF:2,song\r\n" + path + "\r\n"; }
    // A song on a stick that is not plugged in, and one deleted from the media folder.
    std::string OutOfReach(int i) const {
        return (media / "usbdrive" / "Music" / "Album" / ("track " + std::to_string(i) + ".wav")).string();
    }
    std::string Deleted(int i) const { return (media / ("deleted " + std::to_string(i) + ".wav")).string(); }
    // A song directly in the mount point of a card that is not mounted: an empty folder.
    std::string InEmptyFolder(int i) const {
        return (media / "card" / ("song " + std::to_string(i) + ".wav")).string();
    }
    std::vector<std::string> StoredPaths() {
        std::vector<PlayListEntry> entries;
        EXPECT_EQ(ReadM3UFile(Dat(), &entries), ListFileRead::Read);
        std::vector<std::string> paths;
        for (const PlayListEntry& e : entries) {
            paths.push_back(e.path);
        }
        return paths;
    }
    std::vector<std::string> ListPaths() {
        std::vector<std::string> paths;
        for (const auto& row : List().rows) {
            paths.emplace_back(row->value.AsString());
        }
        return paths;
    }
    // Handles the messages the list's changes posted and waits until the writer wrote what they
    // handed it.
    void Stored() {
        for (int round = 0; round < 2; ++round) {
            Pump();
            player->Bar().StoredList.WaitUntilWritten();
        }
    }
    // Play on row `row`, as the user selects it and presses Play, and the look that follows.
    void PlayRow(int row) {
        UIMainFrame& bar = player->Bar();
        bar.Shuffle = 0;
        bar.Repeat = RepeatAll;
        bar.SelectRow(row);
        bar.DrawSongInfo(0);
        bar.PlayPause();
        ASSERT_TRUE(PumpUntil([&bar] { return !bar.Walking(); }));
    }
};

TEST_F(KeptRows, TheLookTakesOutTheDeletedRowsAndKeepsTheRowsOutOfReachInTheStoredList) {
    const std::string first = Song("first.wav"), last = Song("last.wav");
    std::filesystem::create_directories(media / "card");
    std::string text = "#EXTM3U\r\n" + Entry(first);
    std::vector<std::string> kept = {first};
    for (int i = 0; i < 20; ++i) {
        text += Entry(OutOfReach(i)) + Entry(Deleted(i)) + Entry(InEmptyFolder(i));
        kept.push_back(OutOfReach(i));
        kept.push_back(InEmptyFolder(i));
    }
    text += Entry(last);
    kept.push_back(last);
    WriteText(Dat(), text);
    CKLV main;
    ASSERT_TRUE(Start(main));
    ASSERT_EQ(List().Count(), 62);
    PlayRow(1);
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_EQ(List().GetCurrentItem().value.AsString(), last);
    Stored();
    EXPECT_EQ(ListPaths(), kept);
    EXPECT_EQ(StoredPaths(), kept);
    player->Bar().StopPlay();
    Close(main);
    EXPECT_EQ(StoredPaths(), kept);
}

TEST_F(KeptRows, ALookOverRowsAllOutOfReachWritesNothing) {
    std::string text = "#EXTM3U\r\n";
    std::vector<std::string> rows;
    for (int i = 0; i < 40; ++i) {
        text += Entry(OutOfReach(i));
        rows.push_back(OutOfReach(i));
    }
    WriteText(Dat(), text);
    CKLV main;
    ASSERT_TRUE(Start(main));
    Stored();
    struct stat before {};
    ASSERT_EQ(::stat(Dat().c_str(), &before), 0);
    const std::string bytes = ReadText(Dat());
    PlayRow(7);
    Stored();
    EXPECT_EQ(PlayState.load(), Stopped);
    EXPECT_EQ(ListPaths(), rows);
    struct stat after {};
    ASSERT_EQ(::stat(Dat().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ReadText(Dat()), bytes);
    Close(main);
    EXPECT_EQ(StoredPaths(), rows);
}

} // namespace
