/*
 * Checks small platform helpers: scaled integer division, the C runtime's random sequence, path
 * handling, CP949 and UTF-8 conversion, and library loading. The tests share no fixture, so those
 * that change global state or the disk put it back themselves.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/base/arith.h"
#include "platform/base/crt_rand.h"
#include "platform/base/dynlib.h"
#include "platform/base/paths.h"
#include "platform/base/text_codec.h"

namespace {

// Halves move away from zero: 10 * 3 / 4 is 7.5 and gives 8, and -5 / 2 gives -3. 0x7FFFFFFF * 2 /
// 2 needs a product wider than 32 bits to come back in range. A result that does not fit gives -1,
// like a zero divisor.
TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsOnZeroDivisor) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {10, 3, 4, 8},          {5, 1, 2, 3},         {-5, 1, 2, -3},
        {5, -1, 2, -3},         {-5, -1, 2, 3},       {7, 1, 3, 2},
        {1, 1, 0, -1},          {0, 100, 7, 0},       {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
        {0x7FFFFFFF, 2, 1, -1}, {100, 100, 1, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(CrtRand, SameSequenceEveryRunAndAfterReseed) {
    // Seeding first makes the values independent of numbers drawn earlier in the process.
    plat::CrtSrand(1);
    // The first values of the C runtime's generator from state 1.
    EXPECT_EQ(plat::CrtRand(), 41);
    EXPECT_EQ(plat::CrtRand(), 18467);
    EXPECT_EQ(plat::CrtRand(), 6334);
    plat::CrtSrand(1);
    EXPECT_EQ(plat::CrtRand(), 41);
}

TEST(Paths, JoinAcceptsBothSeparators) {
    struct Case {
        const char *a, *b, *expected;
    } cases[] = {
        {"/opt/app", "Kalevo", "/opt/app/Kalevo"},
        {"/opt/app/", "\\Kalevo\\dat", "/opt/app/Kalevo/dat"},
        {"C:\\x", "y", "C:/x/y"},
        {"", "a", "a"},
        {"a", "", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::JoinPath(c.a, c.b), c.expected);
    EXPECT_EQ(plat::FileNameOf("a\\b/c.mp3"), "c.mp3");
    EXPECT_EQ(plat::FolderOf("a\\b/c.mp3"), "a/b");
    EXPECT_EQ(plat::ExtensionOf("x/song.Mp3"), "Mp3");
    // A dot in a folder's name does not start an extension.
    EXPECT_EQ(plat::ExtensionOf("x.y/song"), "");
}

TEST(Paths, FindFilesIsSortedCaseInsensitiveAndFilesOnly) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("kalevo_find_" + std::to_string(::getpid()));
    // This folder matches the pattern, so its absence from the result shows that folders are left
    // out.
    fs::create_directories(dir / "sub.so");
    for (const char* n : {"b.so", "A.SO", "c.txt", "a.so"})
        std::ofstream(dir / n) << "x";
    auto names = plat::FindFiles(dir.string(), "*.so");
    EXPECT_EQ(names, (std::vector<std::string>{"A.SO", "a.so", "b.so"}));
    EXPECT_TRUE(plat::FindFiles((dir / "missing").string(), "*").empty());
    fs::remove_all(dir);
}

TEST(Paths, ProgramFolderHoldsTheRunningProgram) {
    std::string folder = plat::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(plat::DirectoryExists(folder));
    // The override outlasts this test unless it is taken back, which the second call below does.
    plat::OverrideProgramFolder("/tmp/x");
    EXPECT_EQ(plat::ProgramFolder(), "/tmp/x");
    plat::OverrideProgramFolder("");
    EXPECT_EQ(plat::ProgramFolder(), folder);
}

TEST(TextCodec, Cp949RoundTripAndBadBytes) {
    const std::string hangulUtf8 = "\xED\x95\x9C\xEA\xB8\x80"; // two Hangul syllables
    const std::string hangulCp949 = "\xC7\xD1\xB1\xDB";
    EXPECT_EQ(plat::Cp949ToUtf8(hangulCp949), hangulUtf8);
    EXPECT_EQ(plat::Utf8ToCp949(hangulUtf8), hangulCp949);
    EXPECT_EQ(plat::Cp949ToUtf8("plain"), "plain");
    // 0xFF cannot start a CP949 character, so it is replaced by a question mark. The explicit
    // length gives the string exactly two bytes.
    EXPECT_EQ(plat::Cp949ToUtf8(std::string("a\xFF", 2)), "a?");
    EXPECT_TRUE(plat::IsValidUtf8(hangulUtf8));
    // 0xC7 would open a two-byte UTF-8 sequence, but 0xD1 is no continuation byte.
    EXPECT_FALSE(plat::IsValidUtf8(hangulCp949));
    EXPECT_FALSE(plat::IsValidUtf8("\xC0\x80")); // overlong
}

TEST(DynamicLibrary, LoadsOnlyAbsolutePathsAndFindsExactNames) {
    plat::DynamicLibrary lib;
    EXPECT_FALSE(lib.Load("libc.so.6")); // no search path
    EXPECT_FALSE(lib.Load("/nonexistent/lib.so"));
    EXPECT_FALSE(lib.IsLoaded());
    // The C library of this process, found through the loader's map of this process.
    std::ifstream maps("/proc/self/maps");
    std::string line, libc;
    // Each line of the map ends in the mapped file's path, so the text from the first slash on is
    // the absolute path that Load needs.
    while (std::getline(maps, line))
        if (auto p = line.find('/'); p != std::string::npos && line.find("libc.so") != std::string::npos)
            libc = line.substr(p);
    ASSERT_FALSE(libc.empty());
    ASSERT_TRUE(lib.Load(libc));
    EXPECT_NE(lib.Symbol("strlen"), nullptr);
    // One extra character is enough to miss: names are not matched by prefix.
    EXPECT_EQ(lib.Symbol("strlen_"), nullptr);
    plat::DynamicLibrary moved(std::move(lib));
    EXPECT_TRUE(moved.IsLoaded());
    EXPECT_FALSE(lib.IsLoaded());
}

} // namespace
