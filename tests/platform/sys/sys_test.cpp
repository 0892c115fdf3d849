// The system services: the settings and documents folders, starting programs, the power-off request and the
// private folder of the single-instance check.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/sys/folder_lock.h"
#include "platform/sys/power_off.h"
#include "platform/sys/single_instance.h"
#include "platform/sys/spawn.h"
#include "platform/sys/user_folders.h"
#include "tests/support/scoped_environment.h"

namespace fs = std::filesystem;

namespace {

fs::path TempFolder(const char* name) {
    const fs::path p = fs::current_path() / (std::string(name) + "-" + std::to_string(getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(SysTest, AWritableProgramFolderKeepsItsSettings) {
    const fs::path program = TempFolder("sys-program");
    fs::create_directories(program / "Kalevo/dat");
    const plat::DataFolders f = plat::ResolveDataFolders(program.string());
    EXPECT_EQ(f.root, (program / "Kalevo").string());
    EXPECT_EQ(f.shipped, (program / "Kalevo/dat").string());
    EXPECT_EQ(f.settings, f.shipped);
    fs::remove_all(program);
}

// A home of its own with its directory settings; HOME and XDG_CONFIG_HOME are given back after.
class DocumentsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = TempFolder("sys-home");
        env_.Set("HOME", home_.string());
        env_.Unset("XDG_CONFIG_HOME");
    }
    void TearDown() override { fs::remove_all(home_); }
    void WriteSettings(const fs::path& configFolder, const std::string& line) {
        fs::create_directories(configFolder);
        std::ofstream(configFolder / "user-dirs.dirs") << "# written by the test\n" << line << "\n";
    }

    testsupport::ScopedEnvironment env_;
    fs::path home_;
};

TEST_F(DocumentsFolderTest, TheSettingWinsWhenItsFolderExistsThenDocumentsThenHome) {
    const std::string home = home_.string();
    const fs::path other = home_ / "elsewhere";
    fs::create_directories(other);
    struct Case {
        const char* what;
        std::string setting; // the line in ~/.config/user-dirs.dirs, or none
        bool documents;      // ~/Documents exists
        std::string expected;
    } cases[] = {
        {"the setting under $HOME", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", true, home + "/Papers"},
        {"an absolute setting", "XDG_DOCUMENTS_DIR=\"" + other.string() + "\"", true, other.string()},
        {"a setting whose folder is missing", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"", true, home + "/Documents"},
        {"a relative setting, which the settings may not hold", "XDG_DOCUMENTS_DIR=\"Papers\"", true,
         home + "/Documents"},
        {"another folder's setting only", "XDG_MUSIC_DIR=\"$HOME/Papers\"", true, home + "/Documents"},
        {"no settings", "", true, home + "/Documents"},
        {"no settings and no Documents", "", false, home},
    };
    fs::create_directories(home_ / "Papers");
    for (const Case& c : cases) {
        fs::remove_all(home_ / ".config");
        if (!c.setting.empty()) {
            WriteSettings(home_ / ".config", c.setting);
        }
        fs::remove_all(home_ / "Documents");
        if (c.documents) {
            fs::create_directories(home_ / "Documents");
        }
        EXPECT_EQ(plat::UserDocumentsFolder(), c.expected) << c.what;
    }
}

TEST_F(DocumentsFolderTest, TheSettingsAreReadFromXdgConfigHomeAndAHomeMustBeAbsolute) {
    fs::create_directories(home_ / "Papers");
    WriteSettings(home_ / "config", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"");
    env_.Set("XDG_CONFIG_HOME", (home_ / "config").string());
    EXPECT_EQ(plat::UserDocumentsFolder(), (home_ / "Papers").string());
    // A relative XDG_CONFIG_HOME is ignored for ~/.config, which holds no settings here.
    env_.Set("XDG_CONFIG_HOME", "config");
    EXPECT_EQ(plat::UserDocumentsFolder(), home_.string());
    env_.Set("HOME", "relative/home");
    EXPECT_EQ(plat::UserDocumentsFolder(), "");
    env_.Unset("HOME");
    EXPECT_EQ(plat::UserDocumentsFolder(), "");
}

TEST(SysTest, ProgramsStartOnlyByAbsolutePathAndTheirArgumentsReachThemAsTheyAre) {
    const fs::path folder = TempFolder("sys-spawn");
    EXPECT_FALSE(plat::SpawnProgram("touch", {(folder / "relative").string()}));
    EXPECT_FALSE(plat::SpawnProgram("", {}));
    EXPECT_FALSE(plat::SpawnProgram("/nonexistent/program", {}));
    // A name a shell would expand stays one argument.
    const fs::path file = folder / "a $(b) ;c";
    ASSERT_TRUE(plat::SpawnProgram("/usr/bin/touch", {file.string()}));
    for (int i = 0; i < 500 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(file));
    fs::remove_all(folder);
}

struct Recorder : plat::PowerOffSink {
    int requests = 0;
    bool RequestPowerOff() override {
        ++requests;
        return true;
    }
};

TEST(SysTest, PowerOffGoesToTheInstalledSinkAndIsRefusedUnlessEnabled) {
    Recorder recorder;
    plat::SetPowerOffSink(&recorder);
    EXPECT_TRUE(plat::RequestPowerOff());
    EXPECT_EQ(recorder.requests, 1);
    plat::SetPowerOffSink(nullptr);
    ASSERT_FALSE(plat::PowerOffEnabled());
    EXPECT_FALSE(plat::RequestPowerOff());
}

TEST(SysTest, TheRuntimeFolderIsThisUsersPrivateFolderOrSaysWhyNot) {
    const fs::path runtime = TempFolder("sys-runtime");
    fs::permissions(runtime, fs::perms::owner_all);
    testsupport::ScopedEnvironment env;
    env.Set("XDG_RUNTIME_DIR", runtime.string());
    const fs::path folder = runtime / "kalevo-test";
    const fs::path elsewhere = runtime / "elsewhere";
    const auto modeOf = [](const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    struct Case {
        const char* name;
        std::function<void()> make; // what stands under the name before the look
        const char* why;            // the end of the reason given; null: the folder is had, private
    };
    const Case cases[] = {
        {"missing", [] {}, nullptr},
        {"private", [&] { fs::create_directory(folder), chmod(folder.c_str(), 0700); }, nullptr},
        // A folder of the user's own that others may enter is mended, not refused.
        {"open to others", [&] { fs::create_directory(folder), chmod(folder.c_str(), 0755); }, nullptr},
        {"open to all", [&] { fs::create_directory(folder), chmod(folder.c_str(), 0777); }, nullptr},
        {"a link to a private folder", [&] { fs::create_directory_symlink(elsewhere, folder); },
         "is a link, not a folder"},
        {"a file", [&] { std::ofstream(folder) << "x"; }, "is not a folder"},
        {"a dangling link", [&] { fs::create_symlink(runtime / "none", folder); }, "is a link, not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
        chmod(elsewhere.c_str(), 0755);
        c.make();
        std::string why;
        const std::string found = plat::PrivateRuntimeFolder("kalevo-test", &why);
        if (!c.why) {
            EXPECT_EQ(found, folder.string());
            EXPECT_EQ(why, "");
            EXPECT_EQ(modeOf(folder), 0700u);
        } else {
            EXPECT_EQ(found, "");
            EXPECT_EQ(why, folder.string() + " " + c.why);
        }
        // Nothing a link leads to is made private.
        EXPECT_EQ(modeOf(elsewhere), 0755u);
    }
    // A folder of another user's (only root can make one here) is refused as it is.
    if (getuid() == 0) {
        fs::remove_all(folder);
        fs::create_directory(folder);
        chmod(folder.c_str(), 0755);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        std::string why;
        EXPECT_EQ(plat::PrivateRuntimeFolder("kalevo-test", &why), "");
        EXPECT_EQ(why, folder.string() + " belongs to another user");
        EXPECT_EQ(modeOf(folder), 0755u);
        // The single-instance check says the same, and finds no first or second.
        plat::SingleInstance instance("kalevo-test");
        EXPECT_EQ(instance.Claim(), plat::SingleInstance::Role::Unavailable);
        EXPECT_EQ(instance.Why(), why);
    }
    fs::remove_all(runtime);
}

// One player per settings folder: the lock is on the folder, so a read-only folder can be locked and
// every name of it meets the same lock.
TEST(SysTest, AFolderLockIsHeldByOneHolderUnderEveryNameOfTheFolder) {
    const fs::path root = TempFolder("sys-folder-lock");
    const fs::path settings = root / "dat";
    fs::create_directory(settings);
    fs::create_directory_symlink(settings, root / "link");
    chmod(settings.c_str(), 0555);
    plat::FolderLock first;
    ASSERT_EQ(first.Take(settings.string()), plat::FolderLock::Result::Taken);
    EXPECT_TRUE(first.Held());
    for (const fs::path& name : {settings, root / "link", root / "dat/."}) {
        SCOPED_TRACE(name);
        plat::FolderLock second;
        EXPECT_EQ(second.Take(name.string()), plat::FolderLock::Result::Held);
        EXPECT_FALSE(second.Held());
    }
    // Taken again once given up; a lock of another folder is none of its business.
    plat::FolderLock other;
    EXPECT_EQ(other.Take(root.string()), plat::FolderLock::Result::Taken);
    first.Release();
    plat::FolderLock second;
    EXPECT_EQ(second.Take((root / "link").string()), plat::FolderLock::Result::Taken);
    // What is no folder cannot be locked, and says why.
    std::string why;
    EXPECT_EQ(second.Take((root / "none").string(), &why), plat::FolderLock::Result::Failed);
    EXPECT_NE(why.find((root / "none").string()), std::string::npos) << why;
    EXPECT_FALSE(second.Held());
    chmod(settings.c_str(), 0755);
    fs::remove_all(root);
}

// A private runtime folder of this test for the single-instance check; the environment is restored.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = TempFolder("sys-instance");
        fs::permissions(runtime_, fs::perms::owner_all);
        env_.Set("XDG_RUNTIME_DIR", runtime_.string());
    }
    void TearDown() override { fs::remove_all(runtime_); }
    // A connection to the instance's socket that sends nothing (-1 when the backlog is full).
    int IdleConnection() const {
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = (runtime_ / "kalevo-test" / "socket").string();
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            close(s);
            return -1;
        }
        return s;
    }

    testsupport::ScopedEnvironment env_;
    fs::path runtime_;
};

using Result = plat::SingleInstance::SendResult;

TEST_F(SingleInstanceTest, TheSecondClaimReachesTheFirstOrSaysWhyNot) {
    auto owner = std::make_unique<plat::SingleInstance>("kalevo-test");
    plat::SingleInstance& first = *owner;
    ASSERT_EQ(first.Claim(), plat::SingleInstance::Role::First);
    plat::SingleInstance second("kalevo-test");
    ASSERT_EQ(second.Claim(), plat::SingleInstance::Role::Second);

    // Before the first serves (a player that has stopped), a request waits in the backlog unanswered;
    // once the backlog is full, connecting waits too. Either way the later start gets its answer in
    // its time.
    EXPECT_EQ(second.Send('A', 100), Result::NoAnswer);
    std::vector<int> backlog;
    for (int fd; (fd = IdleConnection()) >= 0;) {
        backlog.push_back(fd);
    }
    EXPECT_EQ(second.Send('A', 100), Result::NoAnswer);
    for (int fd : backlog) {
        close(fd);
    }

    // The later start hears whether the first could do what it asked.
    char seen = 0;
    ASSERT_TRUE(first.Serve([&seen](char request) {
        seen = request;
        return request == 'H';
    }));
    EXPECT_EQ(second.Send('H', 5000), Result::Taken);
    EXPECT_EQ(seen, 'H');
    EXPECT_EQ(second.Send('A', 5000), Result::Refused);
    EXPECT_EQ(seen, 'A');
    first.Stop();

    // A handler that takes long holds up only the answer: the later start stops waiting and the first
    // answers into the closed connection and lives on to take the next request.
    std::promise<void> gaveUp;
    std::shared_future<void> waited = gaveUp.get_future().share();
    int handled = 0;
    ASSERT_TRUE(first.Serve([&](char) {
        if (handled++ == 0) {
            waited.wait();
        }
        return true;
    }));
    EXPECT_EQ(second.Send('H', 50), Result::NoAnswer);
    gaveUp.set_value();
    EXPECT_EQ(second.Send('A', 5000), Result::Taken);
    EXPECT_EQ(handled, 2);
    first.Stop();

    // The first has ended: nobody takes the request, and the later start may become the first.
    owner.reset();
    EXPECT_EQ(second.Send('A', 5000), Result::Lost);
    EXPECT_EQ(second.Claim(), plat::SingleInstance::Role::First);
}

TEST_F(SingleInstanceTest, IdleConnectionsAreClosedAndHoldUpNoRequest) {
    plat::SingleInstance first("kalevo-test");
    ASSERT_EQ(first.Claim(), plat::SingleInstance::Role::First);
    std::atomic<int> taken{0};
    ASSERT_TRUE(first.Serve([&taken](char) {
        ++taken;
        return true;
    }));
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        const int fd = IdleConnection();
        if (fd >= 0) {
            idle.push_back(fd);
        }
    }
    ASSERT_GT(idle.size(), 16u);
    // However many idle connections wait, a request gets through within one connection's time limit.
    plat::SingleInstance second("kalevo-test");
    ASSERT_EQ(second.Claim(), plat::SingleInstance::Role::Second);
    EXPECT_EQ(second.Send('H', plat::SingleInstance::kRequestTimeLimitMs), Result::Taken);
    EXPECT_EQ(taken.load(), 1);
    // Every idle connection is closed by the first within its time limit (the bound here only keeps
    // a broken listener from hanging the test).
    for (int fd : idle) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 20 * plat::SingleInstance::kRequestTimeLimitMs), 1);
        char byte = 0;
        EXPECT_EQ(read(fd, &byte, 1), 0);
        close(fd);
    }
    EXPECT_EQ(taken.load(), 1);
}

} // namespace
