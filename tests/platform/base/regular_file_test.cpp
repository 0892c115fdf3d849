/*
 * Checks how files are opened and read under a byte cap, both through the one-call
 * plat::ReadRegularFile and through the owning plat::RegularFile handle. The fixture gives each
 * test a temporary folder, which is filled with plain files, links, a FIFO and a folder. Refusals
 * are told apart by their plat::FileRefusal reason.
 */
#include "platform/base/regular_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/fifo.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test writes to an
    // empty path.
    void SetUp() override { ASSERT_FALSE(folder_.Path().empty()); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_.File(name);
        testsupport::TempFolder::WriteBytes(path, bytes);
        return path;
    }
    testsupport::TempFolder folder_;
};

TEST_F(RegularFileTest, ReadsOnlyRegularFilesUpToTheCap) {
    testsupport::Fifo fifo(folder_.File("song.wav"));
    ASSERT_TRUE(fifo.Made());
    fs::create_directory(folder_.File("folder.m3u"));
    const std::string ten = Write("ten.txt", "0123456789");
    const std::string empty = Write("empty.txt", "");
    fs::create_symlink("/dev/zero", folder_.File("zero.m3u"));
    fs::create_symlink(ten, folder_.File("link.txt"));
    struct Case {
        std::string path;
        std::uint64_t cap;
        bool read;
        plat::FileRefusal why;
        std::string bytes;
    };
    // The cap is inclusive: ten bytes pass a cap of 10 and fail one of 9, and an empty file passes
    // a cap of 0. Links are judged by their target, so link.txt is read while zero.m3u is refused
    // as the device it leads to.
    const Case cases[] = {
        {ten, 10, true, plat::FileRefusal::None, "0123456789"},
        {ten, 9, false, plat::FileRefusal::TooLarge, ""},
        {empty, 0, true, plat::FileRefusal::None, ""},
        {folder_.File("link.txt"), 10, true, plat::FileRefusal::None, "0123456789"},
        {fifo.Path(), 1 << 20, false, plat::FileRefusal::NotRegular, ""},
        {folder_.File("zero.m3u"), 1 << 20, false, plat::FileRefusal::NotRegular, ""},
        {"/dev/zero", 1 << 20, false, plat::FileRefusal::NotRegular, ""},
        {folder_.File("folder.m3u"), 1 << 20, false, plat::FileRefusal::NotRegular, ""},
        {folder_.File("missing"), 1 << 20, false, plat::FileRefusal::CannotOpen, ""},
        {"", 1 << 20, false, plat::FileRefusal::CannotOpen, ""},
    };
    for (const Case& c : cases) {
        // Neither "stale" nor ReadFailed is expected by a row, so a match proves that the call
        // wrote both outputs, emptying the bytes on refusal too.
        std::string bytes = "stale";
        plat::FileRefusal why = plat::FileRefusal::ReadFailed;
        EXPECT_EQ(plat::ReadRegularFile(c.path, c.cap, bytes, &why), c.read) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        EXPECT_EQ(bytes, c.bytes) << c.path;
    }
    EXPECT_FALSE(fifo.Rescued());
}

TEST_F(RegularFileTest, AnOpenFileHandsItsDescriptorToAStream) {
    const std::string path = Write("data.bin", "abc");
    plat::RegularFile file = plat::RegularFile::Open(path, 3);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 3u);
    plat::RegularFile moved = std::move(file);
    EXPECT_FALSE(file.IsOpen());
    // The stream takes over the descriptor, so it is closed by fclose below and no longer by the
    // RegularFile.
    std::FILE* stream = moved.ReleaseToStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(moved.IsOpen());
    // The fourth byte stays zero and ends the text for EXPECT_STREQ.
    char text[4] = {};
    EXPECT_EQ(std::fread(text, 1, 3, stream), 3u);
    EXPECT_STREQ(text, "abc");
    std::fclose(stream);
    EXPECT_EQ(plat::RegularFile::Open(path, 2).ReleaseToStream(), nullptr);
}

} // namespace
