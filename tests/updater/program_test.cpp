// The updater program as the player starts it: built with the tests' key, copied into a program
// folder of its own with its installed settings, run with and without its start option.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/updater/loopback_server.h"
#include "tests/updater/updater_temp_folder.h"

// Starts a copied executable as a child process against a loopback server and judges it from
// outside, by its wait status, the requests received and the files it leaves. SetUp prepares the
// program folder before a test's body runs, and Start blocks until the child has ended. A test
// therefore sets the server's reply first, calls Start, and then reads the results. The child's
// home and XDG folders lie in a second temporary folder, away from the account's own files.
extern char** environ;

using namespace updatertest;

namespace {

struct UpdaterProgram : ::testing::Test {
    LoopbackServer server;
    TempFolder program, home;

    void SetUp() override {
        std::filesystem::copy_file(KALEVO_TEST_UPDATER, program / "KLVPUpdate");
        WriteFile(program / "KLVPUpdate.ini", "UPDATEURL=" + server.Host() + "\nVERSION=1.0.0.1\n");
        std::filesystem::permissions(program / "KLVPUpdate.ini", std::filesystem::perms::owner_read);
        std::filesystem::create_directories(program / "Update/old");
        // This file is a marker: it survives a run that stops at its arguments and is gone after
        // one that empties the folder.
        WriteFile(program / "Update/old/stale.zip", "stale");
    }

    // Runs the copied program with `args`; its exit status.
    int Start(const std::vector<std::string>& args) {
        std::vector<std::string> env = {"XDG_DATA_HOME=" + home / "data", "XDG_CACHE_HOME=" + home / "cache",
                                        "HOME=" + home.Path()};
        for (char** e = environ; *e; ++e) {
            // Inherited entries of these names are dropped, because a second entry for the same
            // name would leave it open which one the child reads.
            if (std::string(*e).rfind("XDG_", 0) != 0 && std::string(*e).rfind("HOME=", 0) != 0) {
                env.emplace_back(*e);
            }
        }
        const std::string path = program / "KLVPUpdate";
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        // The pointers lead into the strings of env, so env must be complete here: growing it
        // later could move them.
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // This is the raw wait status, not the exit code: 0 means a normal exit with code 0, while
        // exit code 1 arrives as 256.
        return status;
    }
};

TEST_F(UpdaterProgram, RunsOnlyWithItsOptionAndEmptiesItsUpdateFolder) {
    server.Set("/klv_player/update/update.php", {.body = "1.0.0.1"});
    EXPECT_EQ(Start({"-P"}), 0);
    EXPECT_EQ(Start({}), 0);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(std::filesystem::exists(program / "Update/old/stale.zip"));

    // The installed version is offered again: nothing to ask, nothing recorded.
    EXPECT_EQ(Start({"-p"}), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/klv_player/update/update.php");
    EXPECT_TRUE(std::filesystem::is_empty(program / "Update"));
    EXPECT_FALSE(std::filesystem::exists(home / "data/kalevo/KLVPUpdate.ini"));
}

TEST_F(UpdaterProgram, UsesTheUserCacheWhenTheProgramFolderIsReadOnly) {
    // This has to come before the permissions change, since removing an entry needs write
    // permission on the folder that holds it.
    std::filesystem::remove_all(program / "Update");
    std::filesystem::permissions(program.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    server.Set("/klv_player/update/update.php", {.body = "None"});
    EXPECT_EQ(Start({"-p"}), 0);
    // Write permission comes back before the checks, because the folder's contents cannot be
    // deleted without it.
    std::filesystem::permissions(program.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(server.Requests().size(), 1u);
    if (geteuid() != 0) { // a privileged user can write anywhere
        EXPECT_FALSE(std::filesystem::exists(program / "Update"));
        EXPECT_TRUE(std::filesystem::is_directory(home / "cache/kalevo/Update"));
    }
}

} // namespace
