// M3U lists: reading, writing and the round trip through a file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_file.h"
#include "core/text/text_mode.h"
#include "panels/player/m3u_file.h"
#include "tests/support/fifo.h"

namespace {

namespace fs = std::filesystem;

std::string Identity(const std::string& line) {
    return line;
}

std::vector<PlayListEntry> Parse(const std::string& text, bool* ok) {
    CTextFile file;
    file.Parse(text.data(), static_cast<unsigned>(text.size()));
    std::vector<PlayListEntry> entries;
    *ok = ParseM3U(file, &Identity, &entries);
    return entries;
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() /
               ("kalevo-m3u-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path / "sub");
    }
    ~TempFolder() { fs::remove_all(path); }
};

} // namespace

TEST(M3U, ReadsExtendedPlainAndMixedLists) {
    struct Entry {
        const char* title; // null: a path line without "#EXTINF"
        const char* lengthText;
        const char* path;
    };
    struct Case {
        std::string text;
        bool read;
        std::vector<Entry> entries;
    };
    const std::vector<Case> cases = {
        {"#EXTM3U\r\n#EXTINF:3725,A, B\r\n/music/a.mp3\r\n#EXTINF:-1,Live\r\nhttp://x/y\r\n"
         "#EXTINF:10,Last without path\r\n",
         true,
         {{"A, B", "1:02:05", "/music/a.mp3"}, {"Live", "0:-1", "http://x/y"}}},
        // Without "#EXTM3U": every line a path; blank lines and comments are passed over.
        {"a.mp3\n\n# my songs\n/m/b.wav\n", true, {{nullptr, "", "a.mp3"}, {nullptr, "", "/m/b.wav"}}},
        // "#EXTM3U" and paths without "#EXTINF".
        {"#EXTM3U\r\n/m/a.wav\r\n/m/b.wav\r\n", true, {{nullptr, "", "/m/a.wav"}, {nullptr, "", "/m/b.wav"}}},
        // Mixed: a description is for the next path line, whatever comments stand between.
        {"#EXTM3U\n#EXTINF:5,One\n/a.wav\n# comment\n/b.wav\n#EXTINF:6,Two\n#EXTVLCOPT:x\n/c.wav\n",
         true,
         {{"One", "0:05", "/a.wav"}, {nullptr, "", "/b.wav"}, {"Two", "0:06", "/c.wav"}}},
        // A byte-order mark before the first line.
        {"\xEF\xBB\xBF#EXTM3U\n/a.wav\n", true, {{nullptr, "", "/a.wav"}}},
        {"\xEF\xBB\xBF/a.wav\n", true, {{nullptr, "", "/a.wav"}}},
        // No entry at all: not read as a list.
        {"#EXTM3U\r\n", false, {}},
        {"#EXTM3U\n#EXTINF:5,One\n", false, {}},
        {"", false, {}},
        {"\r\n\r\n", false, {}},
    };
    for (const Case& c : cases) {
        bool ok = !c.read;
        const auto entries = Parse(c.text, &ok);
        EXPECT_EQ(ok, c.read) << c.text;
        ASSERT_EQ(entries.size(), c.entries.size()) << c.text;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = c.entries[i];
            EXPECT_EQ(entries[i].described, e.title != nullptr) << c.text << " #" << i;
            EXPECT_EQ(entries[i].title, e.title ? e.title : "") << c.text << " #" << i;
            EXPECT_EQ(entries[i].lengthText, e.lengthText) << c.text << " #" << i;
            EXPECT_EQ(entries[i].path, e.path) << c.text << " #" << i;
        }
    }
}

TEST(M3U, WritesSecondsAndKeepsEveryEntryOnItsLines) {
    CTextFile file;
    FormatM3U({{"Hour", "1:02:03", "/m/h.mp3"},
               {"Short", " 3:05", "/m/s.mp3"},
               {"Two\r\nlines", "0:10", "/m/evil\n#EXTINF:1,injected"},
               {"Hash", "0:01", "#1 hit.mp3"},
               {"No path", "0:01", ""}},
              &file);
    ASSERT_EQ(file.GetLineCount(), 9);
    EXPECT_EQ(file.GetLine(0), "#EXTM3U");
    EXPECT_EQ(file.GetLine(1), "#EXTINF:3723,Hour");
    EXPECT_EQ(file.GetLine(3), "#EXTINF:185,Short");
    EXPECT_EQ(file.GetLine(5), "#EXTINF:10,Two  lines");
    EXPECT_EQ(file.GetLine(6), "/m/evil #EXTINF:1,injected");
    // Not read back as a comment.
    EXPECT_EQ(file.GetLine(8), "./#1 hit.mp3");
}

TEST(M3U, EveryWrittenLineFitsTheReader) {
    // A title as long as a line may be, from another list, with a two-byte letter where the line
    // must end ("#EXTINF:60," before it): the cut keeps the letter whole by leaving it out.
    const std::string title = "#" + std::string(CTextFile::kMaxLineLength - 15, 't') + "\xC3\xA9" + "end";
    const std::string path = "/" + std::string(4094, 'p');
    const std::string tooLong = "/" + std::string(CTextFile::kMaxLineLength, 'q');
    CTextFile file;
    FormatM3U({{title, "1:00", path}, {"Lost", "1:00", tooLong}, {"Kept", "0:02", "/k.wav"}}, &file);
    ASSERT_EQ(file.GetLineCount(), 5);
    std::string text;
    for (int i = 0; i < file.GetLineCount(); ++i) {
        EXPECT_LE(file.GetLine(i).size() + 2, static_cast<std::size_t>(CTextFile::kMaxLineLength)) << i;
        text += file.GetLine(i) + "\r\n";
    }
    bool ok = false;
    const auto entries = Parse(text, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path, path);
    EXPECT_EQ(entries[0].title, title.substr(0, entries[0].title.size()));
    EXPECT_EQ(entries[0].title.back(), 't');
    EXPECT_EQ(entries[1].title, "Kept");
}

TEST(M3U, TheSizeOfAWrittenListIsKnownBeforeItIsWritten) {
    constexpr std::size_t kLongest = CTextFile::kMaxLineLength - 2;
    const std::vector<PlayListEntry> entries = {
        {"Hour", "1:02:03", "/m/h.mp3"},
        {"Short", " 3:05", "/m/s.mp3"},
        {"Minus", "0:-1", "/m/m.mp3"},
        {"", "0:00", "/m/untitled.mp3"},
        {"Two\r\nlines", "0:10", "/m/evil\n#EXTINF:1,injected"},
        {"Hash", "0:01", "#1 hit.mp3"},
        {"No path", "0:01", ""},
        // Paths at the longest line, and past it with the "./" a leading "#" gets.
        {"Longest", "0:01", "/" + std::string(kLongest - 1, 'p')},
        {"Lost", "0:01", "#" + std::string(kLongest - 1, 'q')},
        // A title cut where a two-byte letter would cross the line's end.
        {std::string(kLongest - 12, 't') + "\xC3\xA9" + "end", "1:00", "/m/t.mp3"},
    };
    std::uint64_t expected = kM3UHeaderSize;
    for (const PlayListEntry& e : entries) {
        expected += M3UEntrySize(e.title, e.lengthText, e.path);
    }
    TempFolder folder;
    const std::string list = (folder.path / "list.m3u").string();
    ASSERT_TRUE(WriteM3UFile(list, entries));
    EXPECT_EQ(fs::file_size(list), expected);

    // The writer and the reader keep one limit: a list of exactly that size is written and read back,
    // one a byte over it neither.
    const std::string copy = (folder.path / "copy.m3u").string();
    std::vector<PlayListEntry> read;
    ASSERT_TRUE(WriteM3UFile(copy, entries, expected));
    EXPECT_EQ(ReadM3UFile(copy, &read, expected), ListFileRead::Read);
    EXPECT_EQ(read.size(), entries.size() - 2);
    read.clear();
    EXPECT_EQ(ReadM3UFile(copy, &read, expected - 1), ListFileRead::Unreadable);
    errno = 0;
    EXPECT_FALSE(WriteM3UFile((folder.path / "over.m3u").string(), entries, expected - 1));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(fs::exists(folder.path / "over.m3u"));
}

TEST(M3U, FileRoundTripResolvesRelativePathsNextToTheList) {
    TempFolder folder;
    const fs::path song = folder.path / "sub" / "song.wav";
    std::ofstream(song) << "x";
    const std::string list = (folder.path / "list.m3u").string();
    {
        std::ofstream out(list, std::ios::binary);
        out << "#EXTM3U\r\n#EXTINF:185,Near\r\nsub\\song.wav\r\n#EXTINF:60,Far\r\nC:\\Music\\far.mp3\r\n"
               "#EXTINF:61,Gone\r\nmissing/gone.mp3\r\n#EXTINF:62,Abs\r\n/abs/a.mp3\r\n";
    }
    std::vector<PlayListEntry> entries;
    ASSERT_EQ(ReadM3UFile(list, &entries), ListFileRead::Read);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(fs::path(entries[0].path), song);
    EXPECT_EQ(entries[1].path, "C:\\Music\\far.mp3");
    EXPECT_EQ(entries[2].path, "missing/gone.mp3");
    EXPECT_EQ(entries[3].path, "/abs/a.mp3");

    const std::string copy = (folder.path / "copy.m3u").string();
    ASSERT_TRUE(WriteM3UFile(copy, entries));
    std::vector<PlayListEntry> again;
    ASSERT_EQ(ReadM3UFile(copy, &again), ListFileRead::Read);
    ASSERT_EQ(again.size(), entries.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].title, entries[i].title);
        EXPECT_EQ(again[i].lengthText, entries[i].lengthText);
        EXPECT_EQ(again[i].path, entries[i].path);
    }
    EXPECT_EQ(ReadM3UFile((folder.path / "none.m3u").string(), &again), ListFileRead::Missing);
}

TEST(M3U, AListFileThatCannotBeReadIsToldFromAMissingOne) {
    TempFolder folder;
    testsupport::Fifo fifo((folder.path / "fifo.m3u").string());
    ASSERT_TRUE(fifo.Made());
    fs::create_symlink("/dev/zero", folder.path / "zero.m3u");
    fs::create_symlink(folder.path / "nowhere", folder.path / "dangling.m3u");
    const std::string overLong = (folder.path / "long.m3u").string();
    std::ofstream(overLong, std::ios::binary)
        << "#EXTM3U\r\n#EXTINF:1,x\r\n/" << std::string(CTextFile::kMaxLineLength, 'p') << "\r\n";
    for (const std::string& path : {fifo.Path(), (folder.path / "zero.m3u").string(), overLong,
                                    (folder.path / "dangling.m3u").string()}) {
        std::vector<PlayListEntry> entries;
        EXPECT_EQ(ReadM3UFile(path, &entries), ListFileRead::Unreadable) << path;
        EXPECT_TRUE(entries.empty()) << path;
    }
    EXPECT_FALSE(fifo.Rescued());
}

TEST(M3U, AListReadInPiecesGivesWhatTheLineReaderGivesForTheWholeFile) {
    // Line ends and lengths where reading a piece at a time could go wrong: CRs before, at and after
    // the line end, a line end split between pieces, no line end at all, and lines at the longest
    // length the line reader takes and one past it, with and without a CR of their own.
    const std::size_t longest = CTextFile::kMaxLineLength - 2;
    const std::string fits = "/" + std::string(longest - 1, 'p');
    const std::vector<std::string> texts = {
        "#EXTM3U\r\n#EXTINF:5,One\r\n/a.wav\r\n/b.wav",
        "/a.wav\r\r\n/b.wav\r\r\r\n/c\rd.wav\n\r\n/e.wav\r",
        "\xEF\xBB\xBF/a.wav\n#EXTINF:7,Seven\n\n# note\n/b.wav\n#EXTINF:1,end",
        "\r\n\r\n\n",
        "",
        fits + "\r\n" + fits,
        fits + "\r\r\n",
        fits + "q\r\n/a.wav\r\n",
        fits + "\r",
        fits + "qq",
        "/a.wav\n" + fits + "qq\n/b.wav\n",
    };
    for (const std::string& text : texts) {
        // The file as the line reader reads it: CR LF taken as LF, then split.
        CTextFile whole;
        const bool wholeRead = whole.Parse(textmode::FromDisk(text).data(),
                                           static_cast<unsigned>(textmode::FromDisk(text).size())) == 1;
        std::vector<PlayListEntry> expected;
        if (wholeRead) {
            ParseM3U(whole, &Identity, &expected);
        }
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, text.size() + 1}) {
            std::vector<PlayListEntry> entries;
            M3UReader reader(&Identity, [&entries](PlayListEntry&& e) {
                entries.push_back(std::move(e));
                return true;
            });
            for (std::size_t at = 0; at < text.size(); at += piece) {
                reader.Feed(std::string_view(text).substr(at, piece));
            }
            reader.Finish();
            const std::string where = text.substr(0, 40) + " in pieces of " + std::to_string(piece);
            EXPECT_EQ(!reader.TooLong(), wholeRead) << where;
            if (!wholeRead) {
                continue;
            }
            ASSERT_EQ(entries.size(), expected.size()) << where;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                EXPECT_EQ(entries[i].path, expected[i].path) << where << " #" << i;
                EXPECT_EQ(entries[i].title, expected[i].title) << where << " #" << i;
                EXPECT_EQ(entries[i].lengthText, expected[i].lengthText) << where << " #" << i;
                EXPECT_EQ(entries[i].described, expected[i].described) << where << " #" << i;
            }
        }
    }
}
