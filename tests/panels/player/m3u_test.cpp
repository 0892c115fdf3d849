// M3U lists: reading, writing and the round trip through a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/text_file.h"
#include "panels/player/m3u_file.h"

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

TEST(M3U, ReadsEntriesAndStopsWhereTheFormatEnds) {
    bool ok = false;
    const auto entries = Parse("#EXTM3U\r\n#EXTINF:3725,A, B\r\n/music/a.mp3\r\n#EXTINF:-1,Live\r\n"
                               "http://x/y\r\n#EXTINF:10,Last without path\r\n",
                               &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "A, B");
    EXPECT_EQ(entries[0].lengthText, "1:02:05");
    EXPECT_EQ(entries[0].path, "/music/a.mp3");
    EXPECT_EQ(entries[1].lengthText, "0:-1");

    const auto stopped =
        Parse("#EXTM3U\n#EXTINF:5,One\n/a.wav\n# comment\n/b.wav\n#EXTINF:6,Two\n/c.wav\n", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(stopped.size(), 1u);

    EXPECT_TRUE(Parse("#EXTM3U\r\n", &ok).empty());
    EXPECT_TRUE(ok);
    Parse("#EXTM3Ux\n#EXTINF:5,One\n/a.wav\n", &ok);
    EXPECT_FALSE(ok);
    Parse("", &ok);
    EXPECT_FALSE(ok);
}

TEST(M3U, WritesSecondsAndKeepsEveryEntryOnItsLines) {
    CTextFile file;
    FormatM3U({{"Hour", "1:02:03", "/m/h.mp3"},
               {"Short", " 3:05", "/m/s.mp3"},
               {"Two\r\nlines", "0:10", "/m/evil\n#EXTINF:1,injected"}},
              &file);
    ASSERT_EQ(file.GetLineCount(), 7);
    EXPECT_EQ(file.GetLine(0), "#EXTM3U");
    EXPECT_EQ(file.GetLine(1), "#EXTINF:3723,Hour");
    EXPECT_EQ(file.GetLine(3), "#EXTINF:185,Short");
    EXPECT_EQ(file.GetLine(5), "#EXTINF:10,Two  lines");
    EXPECT_EQ(file.GetLine(6), "/m/evil #EXTINF:1,injected");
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
    ASSERT_TRUE(ReadM3UFile(list, &entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(fs::path(entries[0].path), song);
    EXPECT_EQ(entries[1].path, "C:\\Music\\far.mp3");
    EXPECT_EQ(entries[2].path, "missing/gone.mp3");
    EXPECT_EQ(entries[3].path, "/abs/a.mp3");

    const std::string copy = (folder.path / "copy.m3u").string();
    ASSERT_TRUE(WriteM3UFile(copy, entries));
    std::vector<PlayListEntry> again;
    ASSERT_TRUE(ReadM3UFile(copy, &again));
    ASSERT_EQ(again.size(), entries.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].title, entries[i].title);
        EXPECT_EQ(again[i].lengthText, entries[i].lengthText);
        EXPECT_EQ(again[i].path, entries[i].path);
    }
    EXPECT_FALSE(ReadM3UFile((folder.path / "none.m3u").string(), &again));
}
