/*
 * Checks the package writer by reading its output back, either through CInFiArchive or as raw
 * bytes compared with a layout built by the test helpers. AddEntry records where an entry's data
 * will come from (memory, a plain file, or an entry of another package), and Write later gathers
 * that data and builds the package. A source that is missing or too short therefore surfaces at
 * Write, not at AddEntry. A failed Write must leave the target and its folder as they were.
 */
#include "core/infi/infi_archive.h"
#include "core/infi/infi_writer.h"
#include "tests/core/infi/infi_test_support.h"

#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <vector>

using namespace infi_test;

namespace {

// Adding i >> 8 breaks the 256-byte period that i * 131 alone would have, so data taken from a
// wrong block shows up. With seed 1, byte 0 is 7 and byte 256 is 8.
std::string Bytes(std::size_t n, unsigned seed) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return bytes;
}

// Directory iteration has no fixed order, so compare the count of names and not their sequence.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    return names;
}

// The data must outlive the writer's Write: literals and the test's own strings do.
int AddMemory(CInFiWriter& writer, const char* name, std::string_view data) {
    // The name doubles as the source name, so its length counts twice in the directory record.
    return writer.AddEntry(0, nullptr, name, name, 0, 0, 0, 0, nullptr, static_cast<unsigned>(data.size()),
                           data.data());
}

TEST(InFiWriter, RoundTripsEverySourceByteForByte) {
    ScratchFolder folder;
    const std::string memory = Bytes(3000, 1), file = Bytes(2500, 2), exact = Bytes(1024, 3),
                      inner = Bytes(700, 4);
    // The entry is added with size 2500, so the bytes after that must not reach the package.
    WriteFile(folder / "file.bin", file + "tail the size leaves out");
    WriteFile(folder / "exact.bin", exact);
    {
        CInFiWriter source(3);
        ASSERT_EQ(AddMemory(source, "inner", inner), 1);
        ASSERT_EQ(source.Write((folder / "source.pkg").c_str()), 1);
    }
    unsigned char block[32];
    for (int i = 0; i < 32; ++i)
        block[i] = static_cast<unsigned char>(0xA0 + i);

    CInFiWriter writer(20);
    ASSERT_EQ(writer.AddEntry(0, nullptr, "memory", "mem-src", 1, 0xF, 1, 0xD, block, 3000, memory.data()),
              1);
    ASSERT_EQ(
        writer.AddEntry(0, (folder / "file.bin").c_str(), "file", "f", 0, 0, 0, 0, nullptr, 2500, nullptr),
        1);
    ASSERT_EQ(
        writer.AddEntry(0, (folder / "exact.bin").c_str(), "exact", "", 0, 0, 0, 0, nullptr, 1024, nullptr),
        1);
    // A first argument of 1 makes the path a package, in which the data is looked up by the entry
    // name "inner".
    ASSERT_EQ(
        writer.AddEntry(1, (folder / "source.pkg").c_str(), "inner", "i", 0, 0, 0, 0, nullptr, 700, nullptr),
        1);
    // A second entry of one name is dropped but reported as added.
    ASSERT_EQ(AddMemory(writer, "memory", file), 1);
    ASSERT_EQ(writer.Write((folder / "out.pkg").c_str()), 1);

    std::string bytes = ReadFile(folder / "out.pkg");
    EXPECT_EQ(bytes.substr(10, 2), Le16(4)); // the header counts the kept entries only
    CInFiArchive archive;
    ASSERT_EQ(archive.Open((folder / "out.pkg").c_str()), 1);
    EXPECT_EQ(archive.GetBucketCount(), 20);
    EXPECT_EQ(ReadEntry(archive, "memory"), memory);
    EXPECT_EQ(ReadEntry(archive, "file"), file);
    EXPECT_EQ(ReadEntry(archive, "exact"), exact);
    EXPECT_EQ(ReadEntry(archive, "inner"), inner);
    const InFiEntry* entry = archive.FindEntry("memory");
    ASSERT_NE(entry, nullptr);
    // The arguments are cut to the width of their fields: 0xF keeps three bits as 7, and 0xD keeps
    // three bits as 5. The sum is 1 + 14 + 256 + 2560 = 2831.
    EXPECT_EQ(entry->flags, 0x1 | 0x7 << 1 | 0x1 << 8 | 0x5 << 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->block), 32),
              std::string(reinterpret_cast<const char*>(block), 32));
    EXPECT_STREQ(entry->sourceName.c_str(), "mem-src");
    EXPECT_EQ(std::string(32, '\0'),
              std::string(reinterpret_cast<const char*>(archive.FindEntry("file")->block), 32));
    // The header takes 12 bytes and a directory record 44 plus the lengths of both names. That
    // gives 12 + 205 + 7224 = 7441, with no room for the dropped duplicate.
    EXPECT_EQ(bytes.size(),
              12u + (6 + 7 + 44) + (4 + 1 + 44) + (5 + 0 + 44) + (5 + 1 + 44) + 3000 + 2500 + 1024 + 700);
}

TEST(InFiWriter, LaysOutDirectoryAndDataInBucketOrder) {
    // With 20 buckets "yy" (hash 241) lies in bucket 1 and "x" (hash 119) in bucket 19.
    CInFiWriter writer(20);
    ASSERT_EQ(AddMemory(writer, "x", "1"), 1);
    ASSERT_EQ(AddMemory(writer, "yy", "22"), 1);
    ScratchFolder folder;
    ASSERT_EQ(writer.Write((folder / "p.pkg").c_str()), 1);
    // Header and directory take 12 + 48 + 46 = 106 bytes, so the data of "yy" starts at 106 and
    // that of "x" at 108. Insertion order was the reverse, so writing in that order would fail
    // here.
    std::string expected = Header(20, 2) + DirEntry("yy", 106, 2) + DirEntry("x", 108, 1) + "22" + "1";
    EXPECT_EQ(ReadFile(folder / "p.pkg"), expected);
}

TEST(InFiWriter, RefusesBadEntriesAndEmptyWriters) {
    ScratchFolder folder;
    const char data[] = "abc";
    CInFiWriter writer(4);
    EXPECT_EQ(writer.AddEntry(0, nullptr, nullptr, "", 0, 0, 0, 0, nullptr, 3, data), 0);
    EXPECT_EQ(writer.AddEntry(0, nullptr, "", "", 0, 0, 0, 0, nullptr, 3, data), 0);
    // An empty path with no memory pointer leaves the entry without a source.
    EXPECT_EQ(writer.AddEntry(0, "", "a", "", 0, 0, 0, 0, nullptr, 3, nullptr), 0);
    EXPECT_EQ(writer.AddEntry(0, nullptr, "a", "", 0, 0, 0, 0, nullptr, 0, data), 0);
    EXPECT_EQ(writer.AddEntry(0, nullptr, std::string(65535, 'n').c_str(), "", 0, 0, 0, 0, nullptr, 3, data),
              0);
    EXPECT_EQ(writer.Write((folder / "empty.pkg").c_str()), 0);
    EXPECT_EQ(writer.Write(nullptr), 0);
    // A writer without buckets still accepts an entry; the failure comes from Write.
    CInFiWriter noBuckets(0);
    EXPECT_EQ(noBuckets.AddEntry(0, nullptr, "a", "", 0, 0, 0, 0, nullptr, 3, data), 1);
    EXPECT_EQ(noBuckets.Write((folder / "empty.pkg").c_str()), 0);
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

TEST(InFiWriter, FailedWriteLeavesTheOldFileIntact) {
    ScratchFolder folder;
    const std::string old = "the package as it was";
    WriteFile(folder / "short.bin", "only ten b");
    for (const char* name : {"second", "other"}) {
        CInFiWriter source(2);
        ASSERT_EQ(AddMemory(source, name, "five!"), 1);
        ASSERT_EQ(source.Write((folder / (std::string(name) + ".pkg")).c_str()), 1);
    }
    struct Case {
        const char* what;
        int fromPackage;
        std::string source;
    } cases[] = {
        {"missing source file", 0, folder / "missing.bin"},
        {"source file shorter than its size", 0, folder / "short.bin"},
        {"source package that is no package", 1, folder / "short.bin"},
        {"source package without the entry", 1, folder / "other.pkg"},
        {"source package entry shorter than its size", 1, folder / "second.pkg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(folder / "target.pkg", old);
        CInFiWriter writer(4);
        ASSERT_EQ(AddMemory(writer, "first", "good data"), 1);
        // The size of 20 exceeds both the 10 bytes of short.bin and the 5 bytes stored under
        // "second", so neither source can fill the entry.
        ASSERT_EQ(
            writer.AddEntry(c.fromPackage, c.source.c_str(), "second", "", 0, 0, 0, 0, nullptr, 20, nullptr),
            1);
        EXPECT_EQ(writer.Write((folder / "target.pkg").c_str()), 0);
        EXPECT_EQ(ReadFile(folder / "target.pkg"), old);
        // The four files are short.bin, second.pkg, other.pkg and target.pkg.
        EXPECT_EQ(FilesIn(folder.Path()).size(), 4u) << "a temporary file was left behind";
    }
    CInFiWriter writer(4);
    ASSERT_EQ(AddMemory(writer, "first", "good data"), 1);
    // The failed call keeps the writer's entries, so the same writer succeeds on the next line.
    EXPECT_EQ(writer.Write((folder / "no-such-folder/target.pkg").c_str()), 0);
    ASSERT_EQ(writer.Write((folder / "target.pkg").c_str()), 1);
    CInFiArchive archive;
    ASSERT_EQ(archive.Open((folder / "target.pkg").c_str()), 1);
    EXPECT_EQ(ReadEntry(archive, "first"), "good data");
    // A replaced package gets the permissions of any new file, not those of a private temporary one.
    WriteFile(folder / "plain.bin", "x");
    // Both files are created under the same umask, so their permission bits can be compared
    // directly.
    struct stat package, plain;
    ASSERT_EQ(stat((folder / "target.pkg").c_str(), &package), 0);
    ASSERT_EQ(stat((folder / "plain.bin").c_str(), &plain), 0);
    EXPECT_EQ(package.st_mode & 0777, plain.st_mode & 0777);
}

// The header stores the count in 16 bits, so 65535 entries is the limit. Names without padding
// would have byte sums below 400 and crowd into a few of the 4096 buckets.
TEST(InFiWriter, RefusesTheEntryBeyondWhatTheCountHolds) {
    CInFiWriter writer(4096);
    const char byte = 'b';
    for (int i = 0; i < 65535; ++i) {
        // The hash is a byte sum: padding of varied length spreads the names over the buckets.
        std::string name = "e" + std::to_string(i) + std::string(i % 251, 'z');
        ASSERT_EQ(writer.AddEntry(0, nullptr, name.c_str(), "", 0, 0, 0, 0, nullptr, 1, &byte), 1);
    }
    EXPECT_EQ(writer.AddEntry(0, nullptr, "one too many", "", 0, 0, 0, 0, nullptr, 1, &byte), 0);
    // This is the name made for i = 7, with seven padding letters. A full writer still answers 1
    // for it, because a duplicate needs no further place in the count.
    EXPECT_EQ(writer.AddEntry(0, nullptr, "e7zzzzzzz", "", 0, 0, 0, 0, nullptr, 1, &byte),
              1); // a dropped duplicate
    EXPECT_EQ(writer.GetCount(), 65535);
}

} // namespace
