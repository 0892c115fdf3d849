// The stored play list while the player runs: songs added are appended to "playlist.dat" (the file
// keeps its earlier bytes and reads back as a whole write of the list would), other changes write it
// whole, the window never waits for the writer, the close writes what is still on its way, a list
// whose last row was cut short keeps every whole row, and what another program put in the list's
// place is neither appended to nor, when it cannot be read as a list, written over.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "panels/player/m3u_file.h"
#include "panels/player/play_list_text.h"
#include "platform/base/thread.h"
#include "resources/player/player_ids.h"
#include "tests/panels/player/whole_player.h"
#include "tests/support/fifo.h"

namespace {

using namespace wholeplayer;
namespace fs = std::filesystem;

class StoredListWrites : public WholePlayer {
protected:
    std::string Dat() const { return folder.Data("playlist.dat"); }
    // The entry lines of a song of two seconds, as the player writes them.
    static std::string Entry(const std::string& title, const std::string& path) {
        return "#EXTINF:2," + title + "\r\n" + path + "\r\n";
    }
    static ino_t Inode(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_ino;
    }
    // Handles the messages the additions posted and waits until the writer wrote what they handed
    // it (and the whole list, when it asked for that).
    void Stored() {
        for (int round = 0; round < 2; ++round) {
            Pump();
            player->Bar().StoredList.WaitUntilWritten();
        }
    }
    // What writing the whole list gives.
    std::string WholeWrite() {
        const std::string path = (media / "whole.m3u").string();
        EXPECT_TRUE(WriteM3UFile(path, List().StoredEntries()));
        return ReadText(path);
    }
    // The songs of the play list and of the stored list, each as "title|seconds|path" (a length the
    // decoder measured and one read back from a list differ only in their padding).
    static std::string SongText(std::string_view title, std::string_view length, std::string_view path) {
        return std::string(title) + "|" + std::to_string(SecondsOfLengthText(length)) + "|" +
               std::string(path);
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> songs;
        const auto next = List().StoredEntries();
        PlayListEntryView entry;
        while (next(&entry)) {
            songs.push_back(SongText(entry.title, entry.lengthText, entry.path));
        }
        return songs;
    }
    std::vector<std::string> StoredSongs() {
        std::vector<PlayListEntry> entries;
        EXPECT_EQ(ReadM3UFile(Dat(), &entries), ListFileRead::Read);
        std::vector<std::string> songs;
        for (const PlayListEntry& e : entries) {
            songs.push_back(SongText(e.title, e.lengthText, e.path));
        }
        return songs;
    }
    int Add(const std::string& path, const char* presetList = "") {
        return player->Bar().AddFileToPlayList(path.c_str(), presetList);
    }
    void Remove(int row) {
        List().selection = {row};
        List().RemoveSelectedItems();
    }
};

TEST_F(StoredListWrites, AddedSongsAreAppendedAndOtherChangesWriteTheListWhole) {
    WriteText(Dat(), "#EXTM3U\r\n" + Entry("a", Song("a.wav")) + Entry("b", Song("b.wav")) +
                         Entry("c", Song("c.wav")));
    CKLV main;
    ASSERT_TRUE(Start(main));
    ASSERT_EQ(Rows().size(), 3u);

    enum class Disk { Appended, Rewritten, Untouched };
    struct Step {
        const char* what;
        std::function<void()> act;
        Disk disk;
    };
    const std::string list = (media / "three.m3u").string();
    WriteText(list,
              "#EXTM3U\r\n" + Entry("e", Song("e.wav")) + Entry("f", Song("f.wav")) + Song("g.wav") + "\r\n");
    const std::vector<Step> steps = {
        {"a song added", [&] { ASSERT_EQ(Add(Song("d.wav")), 1); }, Disk::Appended},
        // The list's last song has no description: it is measured, as adding it is.
        {"a list of three opened", [&] { ASSERT_EQ(Add(list), 1); }, Disk::Appended},
        {"songs handed over",
         [&] {
             ASSERT_EQ(main.OpenCommandLine("\"" + Song("h.wav") + "\" \"" + Song("i.wav") + "\"", 1, 1), 1);
         },
         Disk::Appended},
        {"a song a preset list brought", [&] { ASSERT_EQ(Add(Song("j.wav"), "/presets/j.psl"), 1); },
         Disk::Untouched},
        {"a song added after it", [&] { ASSERT_EQ(Add(Song("k.wav")), 1); }, Disk::Appended},
        {"a row in the middle taken out, a song added",
         [&] {
             Remove(1);
             ASSERT_EQ(Add(Song("l.wav")), 1);
         },
         Disk::Rewritten},
        // The new row may take the old one's memory: the file must not keep the old row.
        {"the last row taken out, a song added",
         [&] {
             Remove(List().Count() - 1);
             ASSERT_EQ(Add(Song("m.wav")), 1);
         },
         Disk::Rewritten},
        {"a song added to the rewritten list", [&] { ASSERT_EQ(Add(Song("n.wav")), 1); }, Disk::Appended},
        {"the file cut short behind the player's back, a song added",
         [&] {
             fs::resize_file(Dat(), fs::file_size(Dat()) - 3);
             ASSERT_EQ(Add(Song("o.wav")), 1);
         },
         Disk::Rewritten},
        {"the list cleared, a song added",
         [&] {
             List().DoCommand(res::kCmdClear);
             ASSERT_EQ(Add(Song("p.wav")), 1);
         },
         Disk::Rewritten},
        {"a last song added", [&] { ASSERT_EQ(Add(Song("q.wav")), 1); }, Disk::Appended},
    };
    for (const Step& step : steps) {
        const std::string before = ReadText(Dat());
        const ino_t inode = Inode(Dat());
        step.act();
        Stored();
        const std::string after = ReadText(Dat());
        EXPECT_EQ(after, WholeWrite()) << step.what;
        switch (step.disk) {
        case Disk::Appended:
            EXPECT_EQ(Inode(Dat()), inode) << step.what;
            EXPECT_GT(after.size(), before.size()) << step.what;
            EXPECT_EQ(after.substr(0, before.size()), before) << step.what;
            break;
        case Disk::Rewritten:
            EXPECT_NE(Inode(Dat()), inode) << step.what;
            break;
        case Disk::Untouched:
            EXPECT_EQ(Inode(Dat()), inode) << step.what;
            EXPECT_EQ(after, before) << step.what;
            break;
        }
    }
    const std::vector<std::string> shown = Shown();
    Close(main);
    CKLV again;
    ASSERT_TRUE(Start(again));
    EXPECT_EQ(Shown(), shown);
    Close(again);
}

TEST_F(StoredListWrites, TheWindowGoesOnWhileTheWriterWritesAndSongsAddedMeanwhileGoOutAsOne) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    const plat::ThreadId window = plat::CurrentThreadId();
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::vector<plat::ThreadId> writers;
    // Holds the writer inside its first write until the test lets it go. Were it called on the
    // window's thread, it would not hold it: the test fails instead of hanging.
    player->Bar().StoredList.SetWriteHook([&] {
        std::unique_lock<std::mutex> hold(lock);
        writers.push_back(plat::CurrentThreadId());
        changed.notify_all();
        if (plat::CurrentThreadId() != window) {
            changed.wait(hold, [&] { return released; });
        }
    });
    ASSERT_EQ(Add(Song("a.wav")), 1);
    Pump();
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return !writers.empty(); });
    }
    // The writer is held: songs still come in, each with its own message, and show.
    for (const char* name : {"b.wav", "c.wav", "d.wav"}) {
        ASSERT_EQ(Add(Song(name)), 1);
        Pump();
    }
    EXPECT_EQ(Rows().size(), 4u);
    {
        const std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(writers.size(), 1u);
        released = true;
    }
    changed.notify_all();
    player->Bar().StoredList.WaitUntilWritten();
    {
        const std::lock_guard<std::mutex> hold(lock);
        // The three songs that came while the writer was held went out in one write.
        EXPECT_EQ(writers.size(), 2u);
        for (const plat::ThreadId id : writers) {
            EXPECT_NE(id, window);
        }
    }
    EXPECT_EQ(StoredSongs(), Shown());
    player->Bar().StoredList.SetWriteHook(nullptr);
    Close(main);
}

TEST_F(StoredListWrites, TheCloseWritesWhatIsOnItsWayAndSaysWhenTheListCannotBeWritten) {
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        ASSERT_EQ(Add(Song("a.wav")), 1);
        Stored();
        // Handed to the writer and not yet written (it gathers more first) when the close begins, or
        // written just before: either way the close leaves it stored.
        ASSERT_EQ(Add(Song("b.wav")), 1);
        Pump();
        const std::vector<std::string> shown = Shown();
        Close(main);
        EXPECT_EQ(StoredSongs(), shown);
    }
    // A folder put in the list's place while the player runs: neither an addition nor the close can
    // write it, and the close says so.
    CKLV main;
    ASSERT_TRUE(Start(main));
    fs::remove(Dat());
    fs::create_directory(Dat());
    ASSERT_EQ(Add(Song("c.wav")), 1);
    Stored();
    testing::internal::CaptureStderr();
    Close(main);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("kalevo: could not save " + Dat() + ": "), std::string::npos) << said;
    EXPECT_TRUE(fs::is_directory(Dat()));
    fs::remove(Dat());
}

TEST_F(StoredListWrites, AListWhoseLastRowWasCutShortKeepsEveryWholeRowAndTakesNewSongsAfterThem) {
    const std::string a = Song("a.wav");
    const std::string b = Song("b.wav");
    const std::string c = Song("c.wav");
    const std::string whole = "#EXTM3U\r\n" + Entry("a", a) + Entry("b", b);
    struct Cut {
        const char* what;
        std::string tail;
        // Whether the cut row is still a row (a path line, however short, is one).
        bool row;
    };
    const std::vector<Cut> cuts = {
        {"half a description", "#EXTINF:2", false},
        {"a description alone", "#EXTINF:2,c\r\n", false},
        {"half a path", "#EXTINF:2,c\r\n" + c.substr(0, c.size() / 2), true},
        {"a path without its line end", "#EXTINF:2,c\r\n" + c, true},
        {"a path without its LF", "#EXTINF:2,c\r\n" + c + "\r", true},
    };
    for (const Cut& cut : cuts) {
        WriteText(Dat(), whole + cut.tail);
        CKLV main;
        ASSERT_TRUE(Start(main)) << cut.what;
        const std::vector<std::string> rows = Rows();
        ASSERT_EQ(rows.size(), cut.row ? 3u : 2u) << cut.what;
        EXPECT_EQ(rows[0], "a|0:02|" + a) << cut.what;
        EXPECT_EQ(rows[1], "b|0:02|" + b) << cut.what;
        // A song added now follows the whole rows, whatever the cut left.
        ASSERT_EQ(Add(Song("d.wav")), 1);
        Stored();
        EXPECT_EQ(StoredSongs(), Shown()) << cut.what;
        EXPECT_EQ(ReadText(Dat()), WholeWrite()) << cut.what;
        Close(main);
    }
}

TEST_F(StoredListWrites, AFileAnotherProgramWroteIsNeverAppendedToEvenAtTheSameSize) {
    enum class Foreign { RewrittenInPlace, ReplacedKeepingItsTime };
    for (const Foreign foreign : {Foreign::RewrittenInPlace, Foreign::ReplacedKeepingItsTime}) {
        const int which = static_cast<int>(foreign);
        fs::remove(Dat());
        CKLV main;
        ASSERT_TRUE(Start(main)) << which;
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
            ASSERT_EQ(Add(Song(name)), 1) << which;
        }
        Stored();
        ASSERT_EQ(StoredSongs(), Shown()) << which;
        // Another list of the same size, ending in a whole row as the player's does.
        const std::string mine = ReadText(Dat());
        std::string theirs = "#EXTM3U\r\n#EXTINF:9,x\r\n/x\r\n";
        theirs += std::string(mine.size() - theirs.size() - 2, '#') + "\r\n";
        const auto modified = fs::last_write_time(Dat());
        if (foreign == Foreign::RewrittenInPlace) {
            // Same inode and size; only its time tells (set apart from the player's write, which may
            // have come within the same tick of the file system's clock).
            const int fd = ::open(Dat().c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, theirs.data(), theirs.size(), 0), static_cast<ssize_t>(theirs.size()));
            ::close(fd);
            fs::last_write_time(Dat(), modified - std::chrono::seconds(5));
        } else {
            // Same size and time; only its inode tells.
            const std::string beside = Dat() + ".theirs";
            WriteText(beside, theirs);
            fs::last_write_time(beside, modified);
            fs::rename(beside, Dat());
        }
        ASSERT_EQ(Add(Song("e.wav")), 1) << which;
        Stored();
        const std::vector<std::string> shown = Shown();
        Close(main);
        // The player's rows, and the new one after them.
        EXPECT_EQ(StoredSongs(), shown) << which;
        EXPECT_EQ(shown.size(), 5u) << which;
    }
}

// The writer replaces the file a link names, as the other settings writers do; where that is no file
// it could read back (a FIFO, a device), neither an addition nor the close opens it for writing or
// puts a file in its place.
TEST_F(StoredListWrites, WhatCannotBeReadAsAListInTheListsPlaceStaysWhatItWas) {
    const std::string fifoPath = folder.Path() + "/elsewhere.fifo";
    const std::string nodePath = folder.Path() + "/elsewhere.null";
    struct Case {
        const char* what;
        // Makes the thing in the list's place; false when this system does not allow it.
        std::function<bool()> make;
        // What stands there, and must still, afterwards (links followed).
        mode_t type;
        std::string target;
    };
    std::unique_ptr<testsupport::Fifo> pipe;
    const auto fifo = [&] {
        pipe = std::make_unique<testsupport::Fifo>(fifoPath);
        return pipe->Made();
    };
    // A device of its own (the same as /dev/null), so that no fault can touch the system's.
    const auto node = [&] { return ::mknod(nodePath.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; };
    const std::vector<Case> cases = {
        {"a link to a FIFO", [&] { return fifo() && ::symlink(fifoPath.c_str(), Dat().c_str()) == 0; },
         S_IFIFO, fifoPath},
        {"a FIFO", [&] { return ::mkfifo(Dat().c_str(), 0600) == 0; }, S_IFIFO, Dat()},
        {"a link to a device", [&] { return node() && ::symlink(nodePath.c_str(), Dat().c_str()) == 0; },
         S_IFCHR, nodePath},
    };
    for (const Case& c : cases) {
        fs::remove(Dat());
        CKLV main;
        ASSERT_TRUE(Start(main)) << c.what;
        ASSERT_EQ(Add(Song("a.wav")), 1) << c.what;
        Stored();
        fs::remove(Dat());
        if (!c.make()) {
            Close(main);
            std::cout << "[ SKIPPED  ] " << c.what << ": this system does not let the test make it\n";
            continue;
        }
        ASSERT_EQ(Add(Song("b.wav")), 1) << c.what;
        Stored();
        testing::internal::CaptureStderr();
        Close(main);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("kalevo: could not save " + Dat() +
                            ": the file there cannot be read and is kept as it was\n"),
                  std::string::npos)
            << c.what << ": " << said;
        struct stat info {};
        ASSERT_EQ(::stat(c.target.c_str(), &info), 0) << c.what;
        EXPECT_EQ(info.st_mode & S_IFMT, c.type) << c.what;
        if (c.target != Dat()) {
            EXPECT_TRUE(fs::is_symlink(Dat())) << c.what;
        }
        for (const auto& entry : fs::directory_iterator(fs::path(c.target).parent_path())) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << c.what << ": " << entry.path();
        }
        if (pipe) {
            EXPECT_FALSE(pipe->Rescued()) << c.what;
            pipe.reset();
        }
        fs::remove(Dat());
        fs::remove(nodePath);
    }
}

} // namespace
