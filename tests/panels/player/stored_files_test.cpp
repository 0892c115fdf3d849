// The files the whole player reads and writes for the user: the stored play list, M3U lists (plain
// or extended), the user preset list and the start options. What the player wrote always comes back,
// a file it could not read (or did not fully understand) is never written over, and a FIFO or a
// device named as a file is refused at once instead of holding the window's thread.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "panels/player/m3u_file.h"
#include "tests/panels/player/whole_player.h"
#include "tests/support/box_answerer.h"
#include "tests/support/fifo.h"

namespace {

using namespace wholeplayer;
namespace fs = std::filesystem;

class StoredFiles : public WholePlayer {
protected:
    void SetUp() override {
        WholePlayer::SetUp();
        fs::remove(folder.Data("option.dat"));
    }
    const OpenErrorsGathered gathered;
};

TEST_F(StoredFiles, AStoredPlayListWithAPathAsLongAsTheSystemAllowsComesBackWhole) {
    const std::string song = Song("a.wav");
    // A path of 1,100 bytes (the play list keeps what it is given; the file need not exist here).
    std::string deep = media.string();
    while (deep.size() < 1100) {
        deep += "/" + std::string(200, 'd');
    }
    deep = deep.substr(0, 1096) + ".wav";
    WriteText(folder.Data("playlist.dat"),
              "#EXTM3U\r\n#EXTINF:2,a\r\n" + song + "\r\n#EXTINF:75,Deep\r\n" + deep + "\r\n");
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(Rows(), (std::vector<std::string>{"a|0:02|" + song, "Deep|1:15|" + deep}));
        // "Save List" writes a list that opens again.
        const std::string saved = (media / "saved.m3u").string();
        ASSERT_EQ(player->Bar().WriteM3U(saved.c_str()), 1);
        List().RemoveAll();
        EXPECT_EQ(player->Bar().AddFileToPlayList(saved.c_str(), ""), 1);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"a|0:02|" + song, "Deep|1:15|" + deep}));
        Close(main);
    }
    const std::string stored = ReadText(folder.Data("playlist.dat"));
    EXPECT_EQ(stored, "#EXTM3U\r\n#EXTINF:2,a\r\n" + song + "\r\n#EXTINF:75,Deep\r\n" + deep + "\r\n");
}

TEST_F(StoredFiles, AStoredPlayListThatCannotBeReadIsNeverWrittenOver) {
    const std::string song = Song("a.wav");
    const std::string overLong = "#EXTM3U\r\n#EXTINF:2,a\r\n" + song + "\r\n#EXTINF:1,x\r\n/" +
                                 std::string(CTextFile::kMaxLineLength, 'p') + "\r\n";
    // An over-long line, and a FIFO in the list's place.
    for (const bool fifo : {false, true}) {
        std::unique_ptr<testsupport::Fifo> pipe;
        fs::remove(folder.Data("playlist.dat"));
        if (fifo) {
            pipe = std::make_unique<testsupport::Fifo>(folder.Data("playlist.dat"));
            ASSERT_TRUE(pipe->Made());
        } else {
            WriteText(folder.Data("playlist.dat"), overLong);
        }
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_TRUE(Rows().empty()) << fifo;
        // Songs added in this session do not replace the list that could not be read; the close
        // says so.
        ASSERT_EQ(player->Bar().AddFileToPlayList(song.c_str(), ""), 1);
        testing::internal::CaptureStderr();
        Close(main);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("kalevo: could not save " + folder.Data("playlist.dat") +
                            ": it could not be read at the start and is kept as it was; the songs of this "
                            "session are not stored\n"),
                  std::string::npos)
            << fifo << ": " << said;
        if (fifo) {
            struct stat info {};
            EXPECT_EQ(stat(folder.Data("playlist.dat").c_str(), &info), 0);
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
            EXPECT_FALSE(pipe->Rescued()) << "the player waited on the FIFO";
        } else {
            EXPECT_EQ(ReadText(folder.Data("playlist.dat")), overLong);
        }
    }
}

TEST_F(StoredFiles, AListThePlayListCannotKeepIsRefusedSoTheStoredListAlwaysReadsBack) {
    // The limit of 64 MiB and a list of 64 MB that the user opens twice, both scaled down 1024 times.
    playListCap = textmode::kTextFileCap >> 10;
    constexpr std::size_t kListSize = 64'000'000 >> 10;
    const std::string dat = folder.Data("playlist.dat");
    std::vector<std::string> users;
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        ASSERT_EQ(player->Bar().AddFileToPlayList(Song("a.wav").c_str(), ""), 1);
        ASSERT_EQ(player->Bar().AddFileToPlayList(Song("b.wav").c_str(), ""), 1);
        Close(main);
    }
    std::string text = "#EXTM3U\r\n";
    std::vector<std::string> listed;
    for (int i = 0; text.size() < kListSize; ++i) {
        const std::string title = "Song " + std::to_string(i) + " " + std::string(400, 't');
        const std::string path = "/music/" + std::to_string(i) + std::string(500, 'p') + ".mp3";
        text += "#EXTINF:200," + title + "\r\n" + path + "\r\n";
        listed.push_back(title + "|3:20|" + path);
    }
    const std::string big = (media / "big.m3u").string();
    WriteText(big, text);
    std::vector<std::string> kept;
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        users = Rows();
        ASSERT_EQ(users.size(), 2u);
        kept = users;
        kept.insert(kept.end(), listed.begin(), listed.end());
        EXPECT_EQ(player->Bar().AddFileToPlayList(big.c_str(), ""), 1);
        // A second time it would take the stored list past the limit: refused whole, with a message.
        testsupport::BoxAnswerer answerer;
        EXPECT_EQ(player->Bar().AddFileToPlayList(big.c_str(), ""), 0);
        EXPECT_EQ(answerer.boxes, 1);
        EXPECT_EQ(Rows(), kept);
        Close(main);
    }
    EXPECT_LE(fs::file_size(dat), playListCap);
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(Rows(), kept);
        Close(main);
    }

    // Opened on the command line, which comes before the stored list is read, the list leaves the
    // stored one no room: that one is not added but kept as it was, and the close says that the
    // songs of the session are not stored.
    const std::string stored = ReadText(dat);
    {
        testsupport::BoxAnswerer answerer;
        CKLV main;
        ASSERT_TRUE(Start(main, "\"" + big + "\""));
        EXPECT_EQ(answerer.boxes, 1);
        EXPECT_EQ(Rows(), listed);
        testing::internal::CaptureStderr();
        Close(main);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("kalevo: could not save " + dat +
                            ": it was too large to add at the start and is kept as it was; the songs of this "
                            "session are not stored\n"),
                  std::string::npos)
            << said;
    }
    EXPECT_EQ(ReadText(dat), stored);
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(Rows(), kept);
        Close(main);
    }

    // Opened twice on the command line: the second time is told once, as the limit, and not also
    // as a file that could not be opened.
    fs::remove(dat);
    testsupport::BoxAnswerer answerer;
    CKLV main;
    ASSERT_TRUE(Start(main, "\"" + big + "\" \"" + big + "\""));
    EXPECT_EQ(answerer.boxes, 1);
    EXPECT_TRUE(OpenErrors().empty()) << OpenErrors().front();
    EXPECT_EQ(Rows(), listed);
    Close(main);
}

TEST_F(StoredFiles, AStoredPlayListLargerThanTheLimitIsToldAsAListPastTheLimitsIs) {
    // The limit of 64 MiB scaled down 1024 times, and a stored list a row larger.
    playListCap = textmode::kTextFileCap >> 10;
    const std::string dat = folder.Data("playlist.dat");
    std::string text = "#EXTM3U\r\n";
    for (int i = 0; text.size() <= playListCap; ++i) {
        text += "#EXTINF:200,Song " + std::to_string(i) + "\r\n/music/" + std::to_string(i) + ".mp3\r\n";
    }
    WriteText(dat, text);
    testsupport::BoxAnswerer answerer;
    CKLV main;
    ASSERT_TRUE(Start(main));
    EXPECT_EQ(answerer.boxes, 1);
    EXPECT_TRUE(Rows().empty());
    ASSERT_EQ(player->Bar().AddFileToPlayList(Song("a.wav").c_str(), ""), 1);
    testing::internal::CaptureStderr();
    Close(main);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("kalevo: could not save " + dat +
                        ": it was too large to add at the start and is kept as it was; the songs of this "
                        "session are not stored\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadText(dat), text);
}

TEST_F(StoredFiles, ThePlayListHoldsNoMoreSongsThanItsLimit) {
    // A limit of four songs stands for the player's million.
    playListRowCap = 4;
    const auto titles = [this] {
        std::vector<std::string> names;
        for (const auto& row : List().rows) {
            names.push_back(row->text);
        }
        return names;
    };
    const std::string dat = folder.Data("playlist.dat");
    std::string stored = "#EXTM3U\r\n";
    for (const char* name : {"a", "b", "c"}) {
        stored += std::string("#EXTINF:2,") + name + "\r\n" + Song(std::string(name) + ".wav") + "\r\n";
    }
    WriteText(dat, stored);
    // With the songs the command line opened, the stored list would pass the limit: it is not added
    // and is kept as it was.
    {
        testsupport::BoxAnswerer answerer;
        CKLV main;
        ASSERT_TRUE(Start(main, "\"" + Song("x.wav") + "\" \"" + Song("y.wav") + "\""));
        EXPECT_EQ(answerer.boxes, 1);
        EXPECT_EQ(titles(), (std::vector<std::string>{"x", "y"}));
        testing::internal::CaptureStderr();
        Close(main);
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(ReadText(dat), stored);

    // Up to the limit songs are added; past it a song is refused, and so is a list (whole) and a song
    // a preset list brings, which is not stored but takes a row all the same.
    const std::string d = Song("d.wav");
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        ASSERT_EQ(titles(), (std::vector<std::string>{"a", "b", "c"}));
        const std::string two = (media / "two.m3u").string();
        WriteText(two, "#EXTM3U\r\n#EXTINF:2,p\r\n" + Song("p.wav") + "\r\n" + Song("q.wav") + "\r\n");
        testsupport::BoxAnswerer answerer;
        EXPECT_EQ(player->Bar().AddFileToPlayList(two.c_str(), ""), 0);
        EXPECT_EQ(player->Bar().RefusedForRoom, 1);
        EXPECT_EQ(player->Bar().AddFileToPlayList(d.c_str(), ""), 1);
        EXPECT_EQ(player->Bar().AddFileToPlayList(Song("e.wav").c_str(), ""), 0);
        EXPECT_EQ(player->Bar().RefusedForRoom, 1);
        EXPECT_EQ(player->Bar().AddFileToPlayList(Song("f.wav").c_str(), (media / "f.psl").c_str()), 0);
        EXPECT_EQ(answerer.boxes, 3);
        EXPECT_EQ(titles(), (std::vector<std::string>{"a", "b", "c", "d"}));
        // Songs handed over to the full list are told once, not once a song.
        answerer.boxes = 0;
        EXPECT_EQ(main.OpenCommandLine(
                      "\"" + Song("g.wav") + "\" \"" + Song("h.wav") + "\" \"" + Song("i.wav") + "\"", 1, 1),
                  1);
        EXPECT_EQ(answerer.boxes, 1);
        EXPECT_EQ(titles(), (std::vector<std::string>{"a", "b", "c", "d"}));
        Close(main);
    }
    EXPECT_EQ(ReadText(dat), stored + "#EXTINF:2,d\r\n" + d + "\r\n");
}

TEST_F(StoredFiles, ManySongsHandedOverAreEachSizedOnceAndStoredOnceTheyAreIn) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    // A large list, and a hand-over of a few hundred songs.
    constexpr int kHeld = 20000;
    constexpr int kHanded = 300;
    for (int i = 0; i < kHeld; ++i) {
        const std::string n = std::to_string(i);
        List().AddItem(("Song " + n).c_str(), "3:20", PropValue(("/music/" + n + ".mp3").c_str()),
                       PropValue(""));
    }
    const std::string first = Song("handed/0.wav");
    std::string commandLine;
    for (int i = 0; i < kHanded; ++i) {
        const std::string song = (media / "handed" / (std::to_string(i) + ".wav")).string();
        if (i > 0) {
            fs::create_hard_link(first, song);
        }
        commandLine += "\"" + song + "\" ";
    }
    const std::uint64_t sized = List().RowsSized();
    // As the running player opens what a later start handed over.
    EXPECT_EQ(main.OpenCommandLine(commandLine, 1, 1), 1);
    ASSERT_EQ(List().Count(), kHeld + kHanded);
    // Each added song is sized once: the list it joins is not summed again per song.
    EXPECT_LE(List().RowsSized() - sized, std::uint64_t{2} * kHanded);

    // Once the hand-over is in, the stored list holds it: a player killed from then on loses none of
    // it. It is written beside its place and renamed over it.
    const std::string dat = folder.Data("playlist.dat");
    Pump();
    player->Bar().StoredList.WaitUntilWritten();
    std::vector<PlayListEntry> stored;
    ASSERT_EQ(ReadM3UFile(dat, &stored), ListFileRead::Read);
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kHeld + kHanded));
    EXPECT_EQ(stored.back().path, (media / "handed" / (std::to_string(kHanded - 1) + ".wav")).string());
    for (const auto& entry : fs::directory_iterator(fs::path(dat).parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
    Close(main);
}

TEST_F(StoredFiles, PlainAndMixedListsAddTheirFilesAsAddingThemWould) {
    CKLV main;
    ASSERT_TRUE(Start(main));
    const std::string a = Song("a.wav", 2);
    const std::string b = Song("sub/b.wav", 3);
    // What adding the files themselves gives.
    ASSERT_EQ(player->Bar().AddFileToPlayList(a.c_str(), ""), 1);
    ASSERT_EQ(player->Bar().AddFileToPlayList(b.c_str(), ""), 1);
    const std::vector<std::string> added = Rows();
    ASSERT_EQ(added.size(), 2u);

    const auto write = [this](const std::string& name, const std::string& text) {
        const std::string path = (media / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    fs::create_symlink("/dev/zero", media / "zero.wav");
    struct Case {
        std::string list;
        int result;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        // Paths only, relative to the list, with a comment and a blank line.
        {write("plain.m3u", "a.wav\n# my songs\n\nsub/b.wav\n"), 1, added},
        {write("header.m3u", "#EXTM3U\r\n" + a + "\r\nsub\\b.wav\r\n"), 1, added},
        {write("mixed.m3u", "#EXTM3U\n#EXTINF:200,Named\n" + a + "\n#EXTVLCOPT:x\n" + b + "\n"),
         1,
         {"Named|3:20|" + a, added[1]}},
        // Paths that add nothing are passed over; a list of nothing but those is no list.
        {write("some.m3u", "missing.wav\n/dev/zero\nzero.wav\nplain.m3u\na.wav\n"), 1, {added[0]}},
        {write("none.m3u", "missing.wav\n/dev/zero\nzero.wav\n"), 0, {}},
        {write("empty.m3u", "#EXTM3U\r\n"), 0, {}},
    };
    for (const Case& c : cases) {
        List().RemoveAll();
        EXPECT_EQ(player->Bar().AddFileToPlayList(c.list.c_str(), ""), c.result) << c.list;
        EXPECT_EQ(Rows(), c.rows) << c.list;
    }

    // The stored play list is read the same way; the close writes it in the extended form.
    List().RemoveAll();
    Close(main);
    WriteText(folder.Data("playlist.dat"), a + "\r\n");
    CKLV again;
    ASSERT_TRUE(Start(again));
    EXPECT_EQ(Rows(), (std::vector<std::string>{added[0]}));
    Close(again);
    EXPECT_EQ(ReadText(folder.Data("playlist.dat")), "#EXTM3U\r\n#EXTINF:2,a\r\n" + a + "\r\n");
}

TEST_F(StoredFiles, FifosAndDevicesNamedAsFilesAreRefusedWithoutWaiting) {
    std::vector<std::unique_ptr<testsupport::Fifo>> fifos;
    std::string commandLine;
    for (const char* name : {"song.wav", "look.KLV", "set.PSL", "tune.mid", "list.m3u"}) {
        fifos.push_back(std::make_unique<testsupport::Fifo>((media / name).string()));
        ASSERT_TRUE(fifos.back()->Made());
        commandLine += " \"" + fifos.back()->Path() + "\"";
    }
    fs::create_symlink("/dev/zero", media / "zero.m3u");
    fs::create_symlink("/dev/zero", media / "zero.wav");
    std::ofstream(media / "names-zero.m3u") << "#EXTM3U\n#EXTINF:1,zero\n/dev/zero\n/dev/zero\n";
    for (const char* name : {"zero.m3u", "zero.wav", "names-zero.m3u"}) {
        commandLine += " \"" + (media / name).string() + "\"";
    }
    CKLV main;
    ASSERT_TRUE(Start(main, commandLine));
    // Only the extended list's described entry is taken as written (it names a path, which is not
    // opened before it plays); nothing else came of the names.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"zero|0:01|/dev/zero"}));
    EXPECT_TRUE(UserItems().empty());
    EXPECT_FALSE(OpenErrors().empty());
    EXPECT_EQ(Presets().AddFile(fifos[1]->Path()), 0);
    for (const auto& fifo : fifos) {
        EXPECT_FALSE(fifo->Rescued()) << fifo->Path();
    }
    Close(main);
}

TEST_F(StoredFiles, OneLongLineNeverHidesTheUserPresets) {
    std::string first, second, third;
    std::string builtIn = "#UserPresetList#\r\n";
    for (int i = 1; i <= UIPresetListWnd::kBuiltInCount; ++i) {
        builtIn += "Preset" + std::to_string(i) + "\r\n";
    }
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        first = PresetFile(main, "First.KLV");
        second = PresetFile(main, "Second.KLV");
        third = PresetFile(main, "Third.KLV");
        Close(main);
    }
    WriteText(folder.Data("userpresetlist.dat"),
              builtIn + first + "\r\n/" + std::string(20000, 'x') + ".KLV\r\n" + second + "\r\n");
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(UserItems(), (std::vector<std::string>{first, second}));
        ASSERT_EQ(Presets().AddFile(third), 1);
        Close(main);
    }
    // The presets of the file and the one added in the session are all kept.
    EXPECT_EQ(ReadText(folder.Data("userpresetlist.dat")),
              builtIn + first + "\r\n" + second + "\r\n" + third + "\r\n");
}

// A stored preset list the start could not read as one never costs the presets of later sessions:
// an emptied file is written over with the session's list, as a missing one is, and a text of
// another kind is kept beside it under a name that says so, never over one kept before, and the
// close names both. The same holds for a player started on a preset file.
TEST_F(StoredFiles, WhatStoodInThePresetListsPlaceIsNeverTheEndOfTheUserPresets) {
    std::string added;
    {
        CKLV main;
        ASSERT_TRUE(Start(main));
        added = PresetFile(main, "Added.KLV");
        Close(main);
    }
    const std::string list = folder.Data("userpresetlist.dat");
    std::string written = "#UserPresetList#\r\n";
    for (int i = 1; i <= UIPresetListWnd::kBuiltInCount; ++i) {
        written += "Preset" + std::to_string(i) + "\r\n";
    }
    written += added + "\r\n";
    // An editor's byte-order mark in front of the header, and a line of the user's own.
    const std::string foreign = "\xEF\xBB\xBF#UserPresetList#\r\n" + added + "\r\nmy own note\r\n";
    const struct {
        const char* name;
        std::string before;
        bool startedOnTheFile;
        // A file the user kept from an earlier close, which must stay as it is.
        bool keptBefore;
        // Where the text that stood there is kept ("" when nothing is).
        std::string keptAs;
    } cases[] = {
        {"empty", "", false, false, ""},
        {"blanks and line ends", " \r\n\t\r\n\r\n", false, false, ""},
        {"another first line", foreign, false, false, list + ".foreign"},
        {"another first line, one kept before", foreign, false, true, list + ".foreign-2"},
        {"empty, started on a preset file", "", true, false, ""},
        {"another first line, started on a preset file", foreign, true, false, list + ".foreign"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {".foreign", ".foreign-2"}) {
            fs::remove(list + suffix);
        }
        if (c.keptBefore) {
            WriteText(list + ".foreign", "earlier\r\n");
        }
        WriteText(list, c.before);
        std::string said;
        {
            CKLV main;
            ASSERT_TRUE(Start(main, c.startedOnTheFile ? "\"" + added + "\"" : ""));
            if (!c.startedOnTheFile) {
                ASSERT_EQ(Presets().AddFile(added), 1);
            }
            testing::internal::CaptureStderr();
            Close(main);
            said = testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(ReadText(list), written);
        if (c.keptAs.empty()) {
            EXPECT_FALSE(fs::exists(list + ".foreign"));
            EXPECT_EQ(said.find(list), std::string::npos) << said;
        } else {
            EXPECT_EQ(ReadText(c.keptAs), c.before);
            EXPECT_NE(said.find("kalevo: " + list + " was not in the form the player writes: kept it as " +
                                c.keptAs + " and saved the session's list in " + list),
                      std::string::npos)
                << said;
        }
        if (c.keptBefore) {
            EXPECT_EQ(ReadText(list + ".foreign"), "earlier\r\n");
        }
        CKLV main;
        ASSERT_TRUE(Start(main));
        EXPECT_EQ(UserItems(), std::vector<std::string>{added});
        Close(main);
    }
}

// The writer replaces the file a link names; where that is no file it could read (a FIFO here, a
// device such as /dev/null for a user who runs as root) it is left alone, as the other settings are.
TEST_F(StoredFiles, AUserPresetListLinkedToAFifoIsNeverReplaced) {
    testsupport::Fifo pipe(folder.Path() + "/elsewhere.fifo");
    ASSERT_TRUE(pipe.Made());
    const std::string list = folder.Data("userpresetlist.dat");
    fs::remove(list);
    fs::create_symlink(pipe.Path(), list);
    CKLV main;
    ASSERT_TRUE(Start(main));
    testing::internal::CaptureStderr();
    Close(main);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        said.find("kalevo: could not save " + list + ": the file there cannot be read and is kept as it was"),
        std::string::npos)
        << said;
    struct stat info {};
    ASSERT_EQ(stat(pipe.Path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(fs::is_symlink(list));
    EXPECT_FALSE(pipe.Rescued()) << "the player waited on the FIFO";
}

TEST_F(StoredFiles, TheOptionsFileIsWrittenOnlyWhenUnderstoodAndChanged) {
    struct Case {
        const char* name;
        const char* before; // null: no file
        const char* fps;    // null: no change in the session
        const char* after;  // null: no file
        // Whether the close says on standard error that the session's change is not stored.
        bool lost = false;
    };
    const Case cases[] = {
        // A comment shifts every pair after it: such a file stays as it is, even after a change.
        {"comment", "FPS\r\n30\r\n# a note\r\nVOLUME\r\n50\r\n", "60",
         "FPS\r\n30\r\n# a note\r\nVOLUME\r\n50\r\n", true},
        {"unknown key", "VOLUME\r\n50\r\nCOLOUR\r\nred\r\n", "60", "VOLUME\r\n50\r\nCOLOUR\r\nred\r\n", true},
        {"unpaired", "VOLUME\r\n50\r\nFPS\r\n", "60", "VOLUME\r\n50\r\nFPS\r\n", true},
        {"not understood, unchanged", "VOLUME\r\n50\r\nFPS\r\n", nullptr, "VOLUME\r\n50\r\nFPS\r\n"},
        // Understood and unchanged: not written, so its order stays.
        {"unchanged", "VOLUME\r\n50\r\nFPS\r\n30\r\n", nullptr, "VOLUME\r\n50\r\nFPS\r\n30\r\n"},
        {"changed", "VOLUME\r\n50\r\nFPS\r\n30\r\n", "60", "FPS\r\n60\r\nVOLUME\r\n50\r\n"},
        {"missing", nullptr, nullptr, nullptr},
        {"new", nullptr, "60", "FPS\r\n60\r\n"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Data("option.dat");
        fs::remove(path);
        if (c.before) {
            WriteText(path, c.before);
        }
        CKLV main;
        ASSERT_TRUE(Start(main)) << c.name;
        if (c.fps) {
            main.OptionsMap["FPS"] = c.fps;
        }
        testing::internal::CaptureStderr();
        Close(main);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string lost = "kalevo: could not save " + path +
                                 ": it holds lines this program does not write and is kept as it was\n";
        EXPECT_EQ(said.find(lost) != std::string::npos, c.lost) << c.name << ": " << said;
        EXPECT_EQ(said.find("could not save") != std::string::npos, c.lost) << c.name << ": " << said;
        if (c.after) {
            EXPECT_EQ(ReadText(path), c.after) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(path)) << c.name;
        }
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << c.name << ": " << entry.path();
        }
    }
}

} // namespace
