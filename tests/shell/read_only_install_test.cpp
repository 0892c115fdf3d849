// An installed player whose data folder its user cannot write: the files it keeps between runs go to
// the user's data folder, made at the first start from the shipped defaults, and the installed folder
// stays as it was. The player runs as the unprivileged user "nobody"; root, which may write anywhere,
// would never see the fallback.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/plugins/decoders/wav_maker.h"
#include "tests/shell/app_folder.h"
#include "tests/support/passed_on_environment.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// The child's exit code when it could not become the user or run the program.
constexpr int kCannotRun = 126;

// Every file of a folder with its contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? ReadText(entry.path().string()) : "";
    }
    return files;
}

// The close named each settings file it writes (no option was changed, so not option.dat) as one it
// could not save in `folder`.
void ExpectEachSettingsFileUnsaved(const std::string& log, const fs::path& folder) {
    for (const char* name :
         {"config.ini", "directory.dat", "musicdirectory.ini", "playlist.dat", "userpresetlist.dat"}) {
        EXPECT_NE(log.find("kalevo: could not save " + (folder / name).string() + ": Permission denied\n"),
                  std::string::npos)
            << name << "\n"
            << log;
    }
}

void OwnedByNobody(const fs::path& folder) {
    fs::create_directories(folder);
    ASSERT_EQ(chown(folder.c_str(), kNobody, kNoGroup), 0);
    fs::permissions(folder, fs::perms::owner_all);
}

// The player started as "nobody" with its output in `log`.
class PlayerAsNobody {
public:
    PlayerAsNobody(const std::string& program, const std::string& home, const std::string& log,
                   std::vector<std::string> args = {}) {
        env_ = {"SDL_VIDEODRIVER=offscreen",
                "SDL_AUDIODRIVER=dummy",
                "KALEVO_DEBUG=1",
                "KALEVO_NO_UPDATER=1",
                "ASAN_OPTIONS=detect_leaks=0",
                "HOME=" + home,
                "XDG_DATA_HOME=" + home + "/data",
                "XDG_CACHE_HOME=" + home + "/cache",
                "XDG_RUNTIME_DIR=" + home + "/run"};
        testsupport::PassOn(env_);
        std::vector<char*> envp;
        for (std::string& e : env_) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string name = program;
        args_ = std::move(args);
        std::vector<char*> argv = {name.data()};
        for (std::string& a : args_) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_WRONLY);
        // Between fork and exec only system calls: the test's other threads may hold locks.
        pid_ = fork();
        if (pid_ == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0 ||
                dup2(out, 2) < 0 || dup2(null, 1) < 0) {
                _exit(kCannotRun);
            }
            execve(name.c_str(), argv.data(), envp.data());
            _exit(kCannotRun);
        }
        close(out);
        close(null);
    }
    ~PlayerAsNobody() {
        if (pid_ > 0 && Running()) {
            kill(pid_, SIGKILL);
            Wait(5s);
        }
    }
    PlayerAsNobody(const PlayerAsNobody&) = delete;
    PlayerAsNobody& operator=(const PlayerAsNobody&) = delete;

    bool Running() {
        if (exited_ || pid_ <= 0) {
            return false;
        }
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            exited_ = true;
        }
        return !exited_;
    }
    // The exit code; -1 when it did not end in time or was killed.
    int Wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(20ms);
        }
        return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    void Close() { kill(pid_, SIGTERM); }

private:
    std::vector<std::string> env_;
    std::vector<std::string> args_;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

// An installed copy that belongs to root and is not writable for others, as a package installs it,
// and a home of the user "nobody".
class ReadOnlyInstall : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "only root can run the player as another user here";
        }
        AppFolderParts parts;
        parts.program = true;
        folder_ = std::make_unique<AppFolder>(parts);
        shipped_ = fs::path(folder_->Path()) / "Kalevo/dat";
        fs::permissions(shipped_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        home_ = fs::path(folder_->Path()) / "home";
        OwnedByNobody(home_);
        OwnedByNobody(home_ / "run");
        log_ = folder_->Path() + "/player.log";
    }
    // Starts the player as "nobody" and waits for the end of its start-up, done or failed; skips the
    // test where that user cannot run it.
    void StartPlayer() {
        player_ = std::make_unique<PlayerAsNobody>(folder_->Program(), home_.string(), log_);
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (ReadText(log_).find("shell: start-up ") == std::string::npos && player_->Running() &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(20ms);
        }
        if (!player_->Running() && player_->Wait(0ms) == kCannotRun) {
            GTEST_SKIP() << "the user \"nobody\" cannot run the program in " << folder_->Path()
                         << " (a folder on its way is closed to others, or the user cannot be taken on)";
        }
        ASSERT_NE(ReadText(log_).find("start-up done"), std::string::npos) << ReadText(log_);
    }
    void ClosePlayer() {
        player_->Close();
        ASSERT_EQ(player_->Wait(60s), 0) << ReadText(log_);
    }

    std::unique_ptr<AppFolder> folder_;
    fs::path shipped_;
    fs::path home_;
    std::string log_;
    std::unique_ptr<PlayerAsNobody> player_;
};

TEST_F(ReadOnlyInstall, TheFilesThePlayerWritesGoToTheUsersDataFolder) {
    const auto before = Snapshot(shipped_);
    ASSERT_TRUE(before.count("config.ini"));
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    if (IsSkipped()) {
        return;
    }
    ASSERT_NO_FATAL_FAILURE(ClosePlayer());

    const fs::path user = home_ / "data/kalevo";
    ASSERT_TRUE(fs::is_directory(user)) << ReadText(log_);
    struct stat st {};
    ASSERT_EQ(stat(user.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    // Seeded from the shipped defaults, then written at the close.
    const std::string config = ReadText((user / "config.ini").string());
    EXPECT_NE(config.find("FirstStart = 0"), std::string::npos) << config;
    EXPECT_NE(config.find("[Info]"), std::string::npos) << "the shipped sections came along";
    // No option was changed, so no options file is written.
    EXPECT_FALSE(fs::exists(user / "option.dat"));
    EXPECT_TRUE(fs::exists(user / "directory.dat"));
    EXPECT_EQ(Snapshot(shipped_), before) << "the installed folder is left as it was";
    EXPECT_EQ(ReadText(log_).find("could not save"), std::string::npos) << ReadText(log_);
}

// A settings folder that turned read-only while the player ran: the close keeps every file as it was
// and names each one it could not write on standard error, the only place left to say so.
TEST_F(ReadOnlyInstall, ACloseThatCannotWriteItsSettingsNamesEachFile) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    if (IsSkipped()) {
        return;
    }
    const fs::path user = home_ / "data/kalevo";
    fs::permissions(user, fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = Snapshot(user);
    ASSERT_NO_FATAL_FAILURE(ClosePlayer());
    ExpectEachSettingsFileUnsaved(ReadText(log_), user);
    EXPECT_EQ(Snapshot(user), before);
}

// A settings folder that turned read-only while the player ran: a later start still hands its songs
// over, and the player takes every one of them.
TEST_F(ReadOnlyInstall, ALaterStartHandsItsSongsOverWhenTheSettingsFolderTurnedReadOnly) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    if (IsSkipped()) {
        return;
    }
    const fs::path user = home_ / "data/kalevo";
    fs::permissions(user, fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<std::string> songs;
    std::string handed;
    for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
        songs.push_back((home_ / name).string());
        ASSERT_TRUE(wavtest::WriteFile(songs.back(), wavtest::MakeWav(2, 16, 44100, wavtest::Tone(88200))));
        handed += (handed.empty() ? "\"" : " \"") + songs.back() + "\"";
    }
    const std::string secondLog = folder_->Path() + "/second.log";
    PlayerAsNobody second(folder_->Program(), home_.string(), secondLog, songs);
    EXPECT_EQ(second.Wait(60s), 0) << ReadText(secondLog);
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (ReadText(log_).find("handed over: " + handed) == std::string::npos && player_->Running() &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_NE(ReadText(log_).find("handed over: " + handed), std::string::npos) << ReadText(log_);
    fs::permissions(user, fs::perms::owner_all);
    ASSERT_NO_FATAL_FAILURE(ClosePlayer());
}

// A user folder that is there but empty and read-only (made by hand, or by a copy of the player run
// as another user): the player cannot seed it, so it runs on the readable shipped settings and names
// at its close each file it could not write.
TEST_F(ReadOnlyInstall, AnEmptyReadOnlyUserFolderLeavesThePlayerOnTheShippedSettings) {
    const fs::path user = home_ / "data/kalevo";
    ASSERT_NO_FATAL_FAILURE(OwnedByNobody(user));
    fs::permissions(user, fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = Snapshot(shipped_);
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    if (IsSkipped()) {
        return;
    }
    ASSERT_NO_FATAL_FAILURE(ClosePlayer());
    ExpectEachSettingsFileUnsaved(ReadText(log_), shipped_);
    EXPECT_TRUE(fs::is_empty(user));
    EXPECT_EQ(Snapshot(shipped_), before);
}

} // namespace
