// Which rows of a song that is not there may leave the play list: only a file missing from a folder
// that is there and holds something. A folder that is not there, an empty one (a drive's mount point
// while it is not mounted), one that may not be entered, a link to a drive that is not there,
// something that is no file, and a path the system cannot follow all keep the row.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "panels/player/song_file.h"

namespace {

namespace fs = std::filesystem;

class SongFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root_);
        fs::create_directories(root_ / "there");
        std::ofstream(root_ / "there" / "song.wav") << "x";
        fs::create_symlink(root_ / "stick" / "song.wav", root_ / "there" / "link.wav");
        fs::create_symlink(root_ / "there" / "song.wav", root_ / "there" / "to-song.wav");
        ::mkfifo((root_ / "there" / "pipe.wav").c_str(), 0600);
        fs::create_symlink(root_ / "there" / "loop.wav", root_ / "there" / "loop.wav");
        // The mount point a drive that is not mounted leaves behind.
        fs::create_directories(root_ / "mnt" / "usb");
    }
    void TearDown() override {
        fs::permissions(root_ / "there", fs::perms::owner_all);
        fs::remove_all(root_);
    }
    std::string At(const std::string& rest) const { return (root_ / rest).string(); }

    const fs::path root_ = fs::temp_directory_path() / ("kalevo-song-file-" + std::to_string(::getpid()));
};

TEST_F(SongFileTest, OnlyAFileMissingFromAFolderThatIsThereCountsAsDeleted) {
    const struct {
        std::string path;
        SongFile file;
    } cases[] = {
        {At("there/song.wav"), SongFile::There},
        {At("there/gone.wav"), SongFile::Deleted},
        {At("there\\gone.wav"), SongFile::Deleted},
        {At("there/gone.wav/"), SongFile::Deleted},
        {At("stick/Music/gone.wav"), SongFile::OutOfReach},
        {At("mnt/usb/gone.wav"), SongFile::OutOfReach},
        {At("mnt/usb/Music/gone.wav"), SongFile::OutOfReach},
        {At("there/link.wav"), SongFile::OutOfReach},
        {At("there/to-song.wav"), SongFile::There},
        {At("there/pipe.wav"), SongFile::OutOfReach},
        {At("there"), SongFile::OutOfReach},
        {At("there/song.wav/gone.wav"), SongFile::OutOfReach},
        {At("there/loop.wav"), SongFile::OutOfReach},
        {At("there/" + std::string(300, 'a') + ".wav"), SongFile::OutOfReach},
        {"", SongFile::OutOfReach},
        // A name alone is looked for in the player's own folder, a file at the root in the root.
        {"kalevo-no-such-song.wav", SongFile::Deleted},
        {"/kalevo-no-such-song.wav", SongFile::Deleted},
        {"kalevo-no-such-folder/song.wav", SongFile::OutOfReach},
    };
    SongFileLook look;
    for (const auto& c : cases) {
        EXPECT_EQ(look(c.path), c.file) << c.path;
        // A look of its own gives the same answer as one that looked at other folders before.
        EXPECT_EQ(SongFileLook{}(c.path), c.file) << c.path;
    }
}

// A folder the player may not enter says nothing of its files: the row stays. (The superuser enters
// every folder, so there it cannot be tried.)
TEST_F(SongFileTest, AFolderThatMayNotBeEnteredKeepsItsRows) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser enters every folder";
    }
    fs::permissions(root_ / "there", fs::perms::none);
    EXPECT_EQ(SongFileLook{}(At("there/song.wav")), SongFile::OutOfReach);
    EXPECT_EQ(SongFileLook{}(At("there/gone.wav")), SongFile::OutOfReach);
}

} // namespace
