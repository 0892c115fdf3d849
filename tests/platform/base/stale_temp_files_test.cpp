// The temporary files a writer left when its process was killed: only those of a process that runs no
// more, of a file the caller names, and only regular files are removed.
#include "platform/base/stale_temp_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/base/temp_file.h"
#include "tests/support/dead_pid.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(StaleTempFiles, NamesAreReadExactly) {
    const struct {
        const char* name;
        pid_t writer;
    } cases[] = {
        {"config.ini.tmp123-0", 123},
        {"config.ini.tmp.tmp123-45", 123},
        {"config.ini.tmp2147483647-4294967295", 2147483647},
        {"config.ini", 0},
        {"config.ini.tmp", 0},
        {"config.ini.tmp123", 0},
        {"config.ini.tmp123-", 0},
        {"config.ini.tmp-123-0", 0},
        {"config.ini.tmp+123-0", 0},
        {"config.ini.tmp0123-0", 0},
        {"config.ini.tmp123-00", 0},
        {"config.ini.tmp0-0", 0},
        {"config.ini.tmp2147483648-0", 0},
        {"config.ini.tmp123-4294967296", 0},
        {"config.ini.tmp123-0.bak", 0},
        {"config.ini.tmp123-0-1", 0},
        {"config.ini.tmp.tmp.tmp123-0", 0},
        {"config.ini.tmpx123-0", 0},
        {"xconfig.ini.tmp123-0", 0},
        {"config.ini~.tmp123-0", 0},
        {"option.dat.tmp123-0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::TempFileWriter(c.name, "config.ini"), c.writer) << c.name;
    }
    EXPECT_EQ(plat::TempFileWriter(".tmp123-0", ""), 0);
}

TEST(StaleTempFiles, OnlyRegularFilesOfEndedWritersGo) {
    testsupport::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    testsupport::TempFolder elsewhere;
    const std::string dead = std::to_string(testsupport::DeadPid());
    const std::string other = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    const std::set<std::string> stale = {"config.ini.tmp" + dead + "-0", "config.ini.tmp" + dead + "-7",
                                         "userpresetlist.dat.tmp.tmp" + dead + "-3"};
    const std::set<std::string> kept = {// Files of processes that run: another one, and this one.
                                        "config.ini.tmp" + other + "-0", "config.ini.tmp" + own + "-1",
                                        // Names of no file the caller named, or of no temporary file.
                                        "config.ini", "config.ini.tmp", "config.ini.tmp" + dead,
                                        "config.ini.tmp" + dead + "-x", "other.dat.tmp" + dead + "-0",
                                        "xconfig.ini.tmp" + dead + "-0"};
    for (const std::set<std::string>* names : {&stale, &kept}) {
        for (const std::string& name : *names) {
            testsupport::TempFolder::WriteBytes(folder.File(name), "left");
        }
    }
    // A folder and a link under a stale name stay, and so does what the link leads to.
    const std::string folderName = "config.ini.tmp" + dead + "-1";
    fs::create_directory(folder.File(folderName));
    testsupport::TempFolder::WriteBytes(folder.File(folderName) + "/inside", "x");
    const std::string linkName = "config.ini.tmp" + dead + "-2";
    const std::string target = elsewhere.File("target");
    testsupport::TempFolder::WriteBytes(target, "the user's");
    fs::create_symlink(target, folder.File(linkName));

    EXPECT_EQ(plat::RemoveStaleTempFiles(folder.Path().string(), {"config.ini", "userpresetlist.dat"}),
              static_cast<int>(stale.size()));
    std::set<std::string> left = kept;
    left.insert(folderName);
    left.insert(linkName);
    EXPECT_EQ(Names(folder.Path()), left);
    EXPECT_EQ(testsupport::TempFolder::ReadBytes(target), "the user's");
    EXPECT_TRUE(fs::exists(folder.File(folderName) + "/inside"));
    // A folder that is not there removes nothing.
    EXPECT_EQ(plat::RemoveStaleTempFiles(folder.File("none"), {"config.ini"}), 0);
}

// A write that fails says why once the temporary file is gone, and leaves no temporary file.
TEST(TempFile, AFailedWriteKeepsItsReasonAndLeavesNothing) {
    testsupport::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    {
        // No folder to write in.
        plat::TempFile file(folder.File("none/config.ini"));
        EXPECT_EQ(file.File(), nullptr);
        EXPECT_EQ(errno, ENOENT);
    }
    // A folder in the target's place: the rename fails.
    fs::create_directory(folder.File("config.ini"));
    testsupport::TempFolder::WriteBytes(folder.File("config.ini") + "/inside", "x");
    errno = 0;
    {
        plat::TempFile file(folder.File("config.ini"));
        ASSERT_NE(file.File(), nullptr);
        std::fputs("text", file.File());
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"config.ini"});
}

} // namespace
