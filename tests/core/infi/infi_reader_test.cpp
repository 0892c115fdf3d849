/*
 * Tests reading of packages: which ones Open refuses, which entries are indexed, and how streams
 * read, seek and fail. Packages are built in memory with Header and DirEntry, written to a scratch
 * folder and opened from there, so a single field can be wrong while the rest stays valid. An
 * entry stores its data position counted from the start of the file, so the directory's length
 * must be known before the offsets can be filled in.
 */
#include "core/infi/infi_archive.h"
#include "tests/core/infi/infi_test_support.h"

#include <filesystem>
#include <thread>
#include <vector>

using namespace infi_test;

namespace {

// A package of one 10-byte entry "ten" holding "0123456789".
std::string TenBytePackage() {
    // Built once with offset 0 just to learn its length, which does not depend on the offset's
    // value. Here it is 2 * 4 + 42 = 50 bytes, so the data start at 62 and the file has 72 bytes.
    std::string directory = DirEntry("ten", 0, 10);
    std::uint32_t offset = static_cast<std::uint32_t>(12 + directory.size());
    return Header(1, 1) + DirEntry("ten", offset, 10) + "0123456789";
}

TEST(InFiArchive, RefusesDamagedPackages) {
    const std::string dir46 = DirEntry("a", 58, 1); // 12 + 46 = 58: the data right behind
    const std::string good = Header(1, 1) + dir46 + "x";
    // Most cases change one thing in `good`. Some need arithmetic: 0xFFFFFFF0 + 0x20 is 0x10 in 32
    // bits and would look like a place inside the file. In the last case "b" covers bytes 106 to
    // 107 and "a" covers 104 to 106, so they share byte 106 although "a" comes later in the
    // directory and starts earlier in the file.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"magic in other case", Header(1, 1, 8, "infi") + dir46 + "x"},
        {"magic differs in last byte", Header(1, 1, 8, "InFo") + dir46 + "x"},
        {"header length 9", Header(1, 1, 9) + dir46 + "x"},
        {"bucket count 0", Header(0, 1) + dir46 + "x"},
        {"bucket count beyond the cap", Header(65537, 1) + dir46 + "x"},
        {"entry count 0", Header(1, 0) + dir46 + "x"},
        {"ends inside the header", good.substr(0, 9)},
        {"name without its NUL", Header(1, 1) + std::string(60, 'a')},
        {"fewer than 44 fixed bytes", good.substr(0, 12 + 4 + 41)},
        {"more entries than the directory holds", Header(1, 2) + dir46 + "x"},
        {"data past the end of the file", Header(1, 1) + DirEntry("a", 58, 2) + "x"},
        {"offset past the end of the file", Header(1, 1) + DirEntry("a", 4000, 1) + "x"},
        {"offset and size wrap in 32 bits", Header(1, 1) + DirEntry("a", 0xFFFFFFF0u, 0x20) + "x"},
        {"name longer than a short string holds",
         Header(1, 1) + DirEntry(std::string(65535, 'n'), 12 + 2 * 65536 + 42, 1) + "x"},
        // Two directory entries are 92 bytes: the data start at 104.
        {"two entries on the same bytes",
         Header(1, 2) + DirEntry("a", 104, 4) + DirEntry("b", 104, 4) + "abcd"},
        {"an entry inside another", Header(1, 2) + DirEntry("a", 104, 4) + DirEntry("b", 105, 2) + "abcd"},
        {"the later entry reaching back",
         Header(1, 2) + DirEntry("b", 106, 2) + DirEntry("a", 104, 3) + "abcd"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(folder / "bad.pkg", c.bytes);
        CInFiArchive archive;
        // The file is removed at the end of each round, so this fails, and the next Open shows
        // that a failure does not spoil the object.
        ASSERT_EQ(archive.Open((folder / "good.pkg").c_str()), 0); // missing file
        WriteFile(folder / "good.pkg", good);
        ASSERT_EQ(archive.Open((folder / "good.pkg").c_str()), 1);
        // Opened over a good package on purpose: the refusal must also drop the old index, or "a"
        // would still be found below.
        EXPECT_EQ(archive.Open((folder / "bad.pkg").c_str()), 0);
        EXPECT_FALSE(archive.IsOpen());
        EXPECT_EQ(archive.FindEntry("a"), nullptr);
        EXPECT_EQ(archive.OpenEntry("a"), nullptr);
        std::filesystem::remove(folder / "good.pkg");
    }
}

TEST(InFiArchive, AcceptsTheLargestBucketCountAndName) {
    std::string name(65534, 'n');
    // Both copies of the name with their NUL, then 42 bytes of fixed fields. With its NUL the name
    // takes 65535 bytes, the most 16 bits can count; one more character is refused in the test
    // above.
    std::uint32_t offset = 12 + 2 * (65534 + 1) + 44 - 2;
    ScratchFolder folder;
    WriteFile(folder / "big.pkg", Header(65536, 1) + DirEntry(name, offset, 3) + "abc");
    CInFiArchive archive;
    ASSERT_EQ(archive.Open((folder / "big.pkg").c_str()), 1);
    EXPECT_EQ(ReadEntry(archive, name.c_str()), "abc");
}

TEST(InFiArchive, IndexesByExactNameAndFirstOfDuplicates) {
    // Directory: "dup" (first), "dup" again, "empty" of size 0, then an empty name.
    std::string directory =
        DirEntry("dup", 0, 0) + DirEntry("dup", 0, 0) + DirEntry("empty", 0, 0) + DirEntry("", 0, 0);
    // The directory takes 50 + 50 + 54 + 44 = 198 bytes, so the data start at 210, with "first" at
    // 210 and "second" at 215. The entry with the empty name claims two bytes of "first", and the
    // package must open all the same.
    std::uint32_t data = static_cast<std::uint32_t>(12 + directory.size());
    std::string bytes = Header(1, 4) + DirEntry("dup", data, 5) + DirEntry("dup", data + 5, 6) +
                        DirEntry("empty", data, 0) + DirEntry("", data, 2) + "firstsecond";
    ScratchFolder folder;
    WriteFile(folder / "p.pkg", bytes);
    CInFiArchive archive;
    ASSERT_EQ(archive.Open((folder / "p.pkg").c_str()), 1);
    EXPECT_EQ(ReadEntry(archive, "dup"), "first");
    EXPECT_EQ(archive.OpenEntry("Dup"), nullptr);
    EXPECT_EQ(archive.OpenEntry("empty"), nullptr);
    EXPECT_EQ(archive.OpenEntry(""), nullptr);
    EXPECT_EQ(archive.OpenEntry(nullptr), nullptr);
    // The second "dup", the entry of size 0 and the one without a name are not counted.
    EXPECT_EQ(archive.GetCount(), 1);
}

TEST(InFiStream, ReadsAndSeeksInsideTheEntryOnly) {
    enum Op { R, S, Next };
    struct Step {
        // The steps run in order on one stream, so each starts where the last one left the
        // position. Origin 0 is the start, 1 the position, 2 the end. From the start or the end a
        // seek reaches 0 to 9, while a relative one may also stop at 10, behind the last byte. A
        // read that asks for more than is left gives -1 and moves nothing: at 9, reading 2 fails
        // and the next byte is still '9'.
        Op op;
        int a, b; // R: n; S: origin, offset
        int expect;
    } steps[] = {
        {R, 10, 0, 10},   {R, 1, 0, -1},    {Next, 0, 0, -1}, // at the end
        {S, 2, -3, 1},    {R, 3, 0, 3},     {S, 0, 10, 0},     {S, 1, 0, 1},      {S, 2, -11, 0},
        {S, 5, 0, 0},     {S, 0, -1, 0},    {S, 2, 0, 0},      {S, 1, 1, 0},      {R, 0, 0, 0},
        {Next, 0, 0, -1}, {S, 0, 0, 1},     {S, 1, -1, 0},     {Next, 0, 0, '0'}, //
        {S, 0, 9, 1},     {R, 2, 0, -1},    {Next, 0, 0, '9'}, {R, 0, 0, 0},      //
        {S, 1, 1, 1},     {Next, 0, 0, -1}, {S, 2, -10, 1},    {Next, 0, 0, '0'}, {S, 1, 10, 1},
        {S, -1, 0, 0},    {S, 1, -10, 1},   {Next, 0, 0, '0'},
    };
    ScratchFolder folder;
    WriteFile(folder / "ten.pkg", TenBytePackage());
    CInFiArchive archive;
    ASSERT_EQ(archive.Open((folder / "ten.pkg").c_str()), 1);
    InFiStream* stream = archive.OpenEntry("ten");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetSize(), 10u);
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        char buffer[16] = {};
        if (step.op == R) {
            EXPECT_EQ(stream->Read(buffer, static_cast<unsigned>(step.a)), step.expect);
        } else if (step.op == S) {
            EXPECT_EQ(stream->Seek(step.a, step.b), step.expect);
        } else {
            // The byte at the position, read and stepped back over; -1 at the end.
            int got = stream->Read(buffer, 1);
            EXPECT_EQ(got == 1 ? buffer[0] : -1, step.expect);
            // At the end nothing was read, so there is nothing to step back over.
            if (got == 1)
                stream->Seek(1, -1);
        }
    }
    EXPECT_EQ(archive.CloseEntry(stream), 1);
    EXPECT_EQ(archive.CloseEntry(nullptr), 0);
}

TEST(InFiStream, AShortFileFailsTheReadAndKeepsThePosition) {
    ScratchFolder folder;
    WriteFile(folder / "ten.pkg", TenBytePackage());
    CInFiArchive archive;
    ASSERT_EQ(archive.Open((folder / "ten.pkg").c_str()), 1);
    // The package loses its last four bytes after its directory was read.
    std::filesystem::resize_file(folder / "ten.pkg", std::filesystem::file_size(folder / "ten.pkg") - 4);
    InFiStream* stream = archive.OpenEntry("ten");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Seek(0, 2), 1);
    char buffer[8];
    // Asks for bytes 2 to 9, but the file now ends after byte 5. The position must still be 2, so
    // that the next read of 4 bytes gets "2345".
    EXPECT_EQ(stream->Read(buffer, 8), -1);
    EXPECT_EQ(stream->Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "2345");
}

TEST(InFiArchive, OpenAndCloseKeepTheirPromises) {
    ScratchFolder folder;
    WriteFile(folder / "ten.pkg", TenBytePackage());
    CInFiArchive archive;
    ASSERT_EQ(archive.Open((folder / "ten.pkg").c_str()), 1);
    // A null path is turned down before the open package is touched, unlike the missing file
    // below, which closes it.
    EXPECT_EQ(archive.Open(nullptr), 0);
    EXPECT_TRUE(archive.IsOpen());
    EXPECT_EQ(ReadEntry(archive, "ten"), "0123456789");

    // Streams still open when the archive closes are closed with it (the sanitizer sees a leak
    // otherwise), and a failed second open leaves the archive closed.
    ASSERT_NE(archive.OpenEntry("ten"), nullptr);
    ASSERT_NE(archive.OpenEntry("ten"), nullptr);
    EXPECT_EQ(archive.Open((folder / "missing.pkg").c_str()), 0);
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_STREQ(archive.GetPath(), "");
    EXPECT_EQ(archive.OpenEntry("ten"), nullptr);
}

TEST(InFiArchive, TwoThreadsReadOnePackage) {
    ScratchFolder folder;
    WriteFile(folder / "ten.pkg", TenBytePackage());
    CInFiArchive archive;
    ASSERT_EQ(archive.Open((folder / "ten.pkg").c_str()), 1);
    // One slot per thread, so the counters need no lock; they are added up after the join.
    std::vector<int> failures(2, 0);
    auto reader = [&](int id) {
        for (int i = 0; i < 300; ++i) {
            if (ReadEntry(archive, "ten") != "0123456789")
                ++failures[id];
        }
    };
    // Both threads share the archive, but ReadEntry opens a stream of its own on each call. A file
    // position shared between the streams would mix up their reads.
    std::thread other(reader, 1);
    reader(0);
    other.join();
    EXPECT_EQ(failures[0] + failures[1], 0);
}

} // namespace
