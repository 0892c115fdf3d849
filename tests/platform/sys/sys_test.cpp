// The system services: the settings folder, starting programs, the power-off request and the
// private folder of the single-instance check.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/sys/power_off.h"
#include "platform/sys/single_instance.h"
#include "platform/sys/spawn.h"
#include "platform/sys/user_folders.h"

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

TEST(SysTest, TheRuntimeFolderMustBeThisUsersPrivateFolder) {
    const fs::path runtime = TempFolder("sys-runtime");
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string folder = plat::PrivateRuntimeFolder("kalevo-test");
    ASSERT_EQ(folder, (runtime / "kalevo-test").string());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder others can enter, or a link in its place, is refused.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(plat::PrivateRuntimeFolder("kalevo-test"), "");
    fs::remove(folder);
    fs::create_directory_symlink(runtime, folder);
    EXPECT_EQ(plat::PrivateRuntimeFolder("kalevo-test"), "");
    fs::remove(folder);

    // One instance at a time: the second claim sees the first and reaches it.
    plat::SingleInstance first("kalevo-test");
    ASSERT_EQ(first.Claim(), plat::SingleInstance::Role::First);
    char seen = 0;
    ASSERT_TRUE(first.Serve([&seen](char request) { seen = request; }));
    plat::SingleInstance second("kalevo-test");
    ASSERT_EQ(second.Claim(), plat::SingleInstance::Role::Second);
    EXPECT_TRUE(second.Send('H', 5000));
    EXPECT_EQ(seen, 'H');
    first.Stop();

    // A later start that gives up waiting while the first is busy (a message box open) has hung up
    // before the answer: its request counts as delivered (the first handles it once it pumps, so it
    // is never sent twice), and the first instance answers into the closed connection and lives on.
    std::promise<void> gaveUp;
    std::shared_future<void> waited = gaveUp.get_future().share();
    int handled = 0;
    ASSERT_TRUE(first.Serve([&](char) {
        if (handled++ == 0) {
            waited.wait();
        }
    }));
    EXPECT_TRUE(second.Send('H', 50));
    gaveUp.set_value();
    EXPECT_TRUE(second.Send('A', 5000));
    EXPECT_EQ(handled, 2);
    first.Stop();
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime);
}

} // namespace
