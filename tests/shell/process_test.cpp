// The real player program, run headless: it keeps running with a WAV on its command line and closes
// cleanly; a second start hands its command line to the first and ends; two starts at once give one
// player.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/test_hooks.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/shell/app_folder.h"
#include "tests/shell/loopback_site.h"
#include "tests/support/dead_pid.h"
#include "tests/support/passed_on_environment.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

class Player {
public:
    // `devices`: the variables that choose the display and the sound output (none and silent unless a
    // test says otherwise); `out`: where its standard output goes; `cwd`: the folder it starts in (the
    // test's own when empty).
    Player(const AppFolder& folder, const std::string& runtime, const std::string& log,
           const std::vector<std::string>& args,
           const std::vector<std::string>& devices = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
           const std::string& out = "/dev/null", const std::string& cwd = "") {
        std::vector<std::string> env = {"KALEVO_DEBUG=1", "KALEVO_NO_UPDATER=1", "XDG_RUNTIME_DIR=" + runtime,
                                        "ASAN_OPTIONS=detect_leaks=1"};
        env.insert(env.end(), devices.begin(), devices.end());
        testsupport::PassOn(env);
        if (const char* home = std::getenv("HOME")) {
            env.push_back(std::string("HOME=") + home);
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        std::string program = folder.Program();
        std::vector<std::string> argvStore = {program};
        argvStore.insert(argvStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argvStore) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!cwd.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        }
        EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Player() {
        if (pid_ > 0 && Running()) {
            kill(pid_, SIGKILL);
            Wait(5s);
        }
    }
    bool Running() {
        if (exited_) {
            return false;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
            return false;
        }
        return true;
    }
    // The exit code, or -1 when it did not end in time (or was killed).
    int Wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(20ms);
        }
        if (!exited_) {
            return -1;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    void Close() { kill(pid_, SIGTERM); }
    void Signal(int sig) { kill(pid_, sig); }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

// Waits until the log holds `text`; false when the player ended or the time ran out first.
bool WaitForLog(Player& player, const std::string& log, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadText(log).find(text) != std::string::npos) {
            return true;
        }
        if (!player.Running()) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

void WriteWav(const std::string& path, int seconds) {
    const std::uint32_t rate = 44100;
    const std::uint32_t frames = rate * static_cast<std::uint32_t>(seconds);
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / rate));
        for (int c = 0; c < 2; ++c) {
            data.push_back(static_cast<char>(s & 0xFF));
            data.push_back(static_cast<char>((s >> 8) & 0xFF));
        }
    }
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    };
    const std::string header = "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " +
                               u32(16) + u16(1) + u16(2) + u32(rate) + u32(rate * 4) + u16(4) + u16(16) +
                               "data" + u32(static_cast<std::uint32_t>(data.size()));
    WriteText(path, header + data);
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppFolderParts parts;
        parts.program = true;
        folder_ = std::make_unique<AppFolder>(parts);
        runtime_ = folder_->Path() + "/run";
        std::filesystem::create_directory(runtime_);
        std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    }
    std::string Log(const char* name) const { return folder_->Path() + "/" + name; }
    std::string Song(const char* name) const {
        const std::string path = folder_->Path() + "/" + name;
        EXPECT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(88200))));
        return path;
    }
    // A later start with `songs` (its log in `log`) ends at once with 0, handing them to the running
    // player `first`: false when first.log does not come to say it took them.
    bool HandOver(Player& first, const std::vector<std::string>& songs, const char* log) {
        {
            Player later(*folder_, runtime_, Log(log), songs);
            EXPECT_EQ(later.Wait(60s), 0) << ReadText(Log(log));
        }
        std::string taken = "handed over:";
        for (const std::string& song : songs) {
            taken += " \"" + song + "\"";
        }
        return WaitForLog(first, Log("first.log"), taken);
    }
    // True when no process holds the single-instance lock.
    bool LockIsFree() const {
        const int fd = open((runtime_ + "/kalevo/lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            return true;
        }
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return free;
    }

    std::unique_ptr<AppFolder> folder_;
    std::string runtime_;
};

TEST_F(ProcessTest, RunsHeadlessWithAWavAndClosesCleanly) {
    const std::string wav = folder_->Path() + "/tone.wav";
    WriteWav(wav, 6);
    // A preset list the player did not write: the close keeps it and says where, as the debug output
    // does.
    const std::string presetList = folder_->Data("userpresetlist.dat");
    WriteText(presetList, "my own list\r\n");
    Player player(*folder_, runtime_, Log("player.log"), {wav});
    ASSERT_TRUE(WaitForLog(player, Log("player.log"), "start-up done")) << ReadText(Log("player.log"));
    std::this_thread::sleep_for(5s);
    ASSERT_TRUE(player.Running()) << ReadText(Log("player.log"));
    player.Close();
    EXPECT_EQ(player.Wait(60s), 0) << ReadText(Log("player.log"));
    const std::string log = ReadText(Log("player.log"));
    const std::size_t at = log.find("the engine ran at ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_GT(std::atof(log.c_str() + at + 18), 1.0) << log;
    EXPECT_NE(ReadText(folder_->Data("config.ini")).find("FirstStart = 0"), std::string::npos);
    // No option was changed, so no options file is written.
    EXPECT_FALSE(std::filesystem::exists(folder_->Data("option.dat")));
    EXPECT_EQ(ReadText(presetList + ".foreign"), "my own list\r\n");
    EXPECT_EQ(ReadText(presetList).rfind("#UserPresetList#\r\nPreset1\r\n", 0), 0u);
    for (const std::string& said :
         {"kalevo: " + presetList + " was not in the form the player writes: kept it as " + presetList +
              ".foreign and saved the session's list in " + presetList + "\n",
          "shell: kept " + presetList + ", not in the form the player writes, as " + presetList +
              ".foreign"}) {
        EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;
    }
}

TEST_F(ProcessTest, ASecondStartHandsItsCommandLineToTheFirst) {
    Player first(*folder_, runtime_, Log("first.log"), {});
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
    {
        // Songs the first player can add: two seconds each (a path it cannot add, or a song shorter
        // than a second, would stop it at the open-error box).
        const std::string song = folder_->Path() + "/a song.wav";
        const std::string other = folder_->Path() + "/other.wav";
        for (const std::string& path : {song, other}) {
            ASSERT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(88200))));
        }
        ASSERT_TRUE(HandOver(first, {song, other}, "second.log")) << ReadText(Log("first.log"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder_->Data("tempDat.dat")));
    {
        // Without arguments the first is only brought to the front: no file is written.
        Player third(*folder_, runtime_, Log("third.log"), {});
        EXPECT_EQ(third.Wait(60s), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(folder_->Data("tempDat.dat")));
    first.Close();
    EXPECT_EQ(first.Wait(60s), 0);
}

TEST_F(ProcessTest, LaterStartsThatComeAtOnceEachHandTheirSongOver) {
    // A file manager opening several songs starts the player once per song.
    Player first(*folder_, runtime_, Log("first.log"), {});
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
    std::vector<std::string> songs;
    for (int i = 0; i < 4; ++i) {
        songs.push_back(folder_->Path() + "/song" + std::to_string(i) + ".wav");
        ASSERT_TRUE(wavtest::WriteFile(songs.back(), wavtest::MakeWav(2, 16, 44100, wavtest::Tone(88200))));
    }
    {
        std::vector<std::unique_ptr<Player>> later;
        for (std::size_t i = 0; i < songs.size(); ++i) {
            later.push_back(std::make_unique<Player>(*folder_, runtime_,
                                                     Log(("later" + std::to_string(i)).c_str()),
                                                     std::vector<std::string>{songs[i]}));
        }
        for (auto& player : later) {
            EXPECT_EQ(player->Wait(60s), 0);
        }
    }
    for (const std::string& song : songs) {
        EXPECT_TRUE(WaitForLog(first, Log("first.log"), "handed over: \"" + song + "\""))
            << ReadText(Log("first.log"));
    }
    first.Close();
    EXPECT_EQ(first.Wait(60s), 0);
}

// A song at a rate no sound device plays (a WAV header may say 1 Hz) holds neither a song change nor
// the close that TERM asks for: the player ends as after any other song.
TEST_F(ProcessTest, TermEndsThePlayerWhileASongAtOneHertzPlaysOrWasJustLeft) {
    const std::string one = folder_->Path() + "/one hertz.wav";
    ASSERT_TRUE(wavtest::WriteFile(one, wavtest::MakeWav(2, 16, 1, wavtest::Tone(30))));
    const std::string tune = Song("tune.wav");
    // What each later start hands over, one after another; the first plays at once.
    const std::vector<std::vector<std::string>> cases = {{one}, {one, tune}};
    for (const auto& handOvers : cases) {
        SCOPED_TRACE(handOvers.size());
        Player first(*folder_, runtime_, Log("first.log"), {});
        ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
        for (const std::string& song : handOvers) {
            ASSERT_TRUE(HandOver(first, {song}, "later.log")) << ReadText(Log("first.log"));
        }
        first.Close();
        EXPECT_EQ(first.Wait(30s), 0) << ReadText(Log("first.log"));
    }
}

// A stored list of many songs on a drive that is no longer mounted: when the song that plays ends, the
// look for the next one that opens goes on between the window's messages, and TERM ends the player
// while it does.
TEST_F(ProcessTest, TermEndsThePlayerWhileItLooksPastManySongsThatAreGone) {
    std::string list = "#EXTM3U\n";
    for (int i = 0; i < 100000; ++i) {
        const std::string n = std::to_string(i);
        list += "#EXTINF:180,gone " + n + "\n/unmounted drive/music/track " + n + ".wav\n";
    }
    WriteText(folder_->Data("playlist.dat"), list);
    Player first(*folder_, runtime_, Log("first.log"), {});
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
    // The song goes to the end of the list and plays; after it come the rows that are gone.
    const std::string tune = Song("tune.wav");
    {
        Player later(*folder_, runtime_, Log("later.log"), {tune});
        EXPECT_EQ(later.Wait(60s), 0) << ReadText(Log("later.log"));
    }
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "player: looking past rows that do not open"))
        << ReadText(Log("first.log"));
    first.Close();
    EXPECT_EQ(first.Wait(60s), 0) << ReadText(Log("first.log"));
}

TEST_F(ProcessTest, TwoStartsAtOnceGiveOnePlayer) {
    Player a(*folder_, runtime_, Log("a.log"), {});
    Player b(*folder_, runtime_, Log("b.log"), {});
    // One of them hands over and ends; the other runs on.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (a.Running() && b.Running() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
    Player& ended = a.Running() ? b : a;
    Player& running = a.Running() ? a : b;
    const std::string runningLog = Log(a.Running() ? "a.log" : "b.log");
    EXPECT_EQ(ended.Wait(1s), 0);
    // The later start ended as soon as its request was taken, maybe before the player's start-up
    // ended; the player comes to the front once its window is there.
    ASSERT_TRUE(WaitForLog(running, runningLog, "brought to the front")) << ReadText(runningLog);
    running.Close();
    EXPECT_EQ(running.Wait(60s), 0);
}

// Where the private folder of the single-instance check is unusable, starts cannot find one another
// there; the lock on the settings folder still keeps a second player off the first one's files. The
// first says why no files can be handed over, the second that it ends, and the first runs on alone.
TEST_F(ProcessTest, WithoutAPrivateRuntimeFolderTwoStartsStillGiveOnePlayer) {
    const std::string folder = runtime_ + "/kalevo";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* why;
    };
    std::vector<Case> cases = {
        {"a link", [&] { std::filesystem::create_directory_symlink(folder_->Path(), folder); },
         "is a link, not a folder"},
        {"a file", [&] { WriteText(folder, "x"); }, "is not a folder"},
    };
    if (getuid() == 0) {
        cases.push_back({"another user's folder",
                         [&] {
                             std::filesystem::create_directory(folder);
                             ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
                         },
                         "belongs to another user"});
    }
    const std::string song = Song("song.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        c.make();
        Player first(*folder_, runtime_, Log("first.log"), {});
        ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
        EXPECT_NE(ReadText(Log("first.log"))
                      .find("kalevo: cannot look for another Kalevo player of this user: " + folder + " " +
                            c.why + "; no files can be handed over between players\n"),
                  std::string::npos)
            << ReadText(Log("first.log"));
        {
            Player second(*folder_, runtime_, Log("second.log"), {song});
            EXPECT_EQ(second.Wait(60s), 1) << ReadText(Log("second.log"));
            EXPECT_NE(ReadText(Log("second.log"))
                          .find("kalevo: another Kalevo player runs on the settings in " + folder_->Path() +
                                "/Kalevo/dat and cannot be handed the files; this start ends\n"),
                      std::string::npos)
                << ReadText(Log("second.log"));
        }
        EXPECT_TRUE(first.Running());
        first.Close();
        EXPECT_EQ(first.Wait(60s), 0) << ReadText(Log("first.log"));
        EXPECT_EQ(ReadText(Log("first.log")).find("handed over: "), std::string::npos);
    }
    std::filesystem::remove_all(folder);
}

// A private folder that an older version or the user left open to others is the user's own: the
// start makes it private and uses it, so a later start hands over as ever.
TEST_F(ProcessTest, AnOpenRuntimeFolderOfTheUsersOwnIsMadePrivate) {
    const std::string folder = runtime_ + "/kalevo";
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0755);
    Player first(*folder_, runtime_, Log("first.log"), {});
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(ReadText(Log("first.log")).find("kalevo: "), std::string::npos) << ReadText(Log("first.log"));
    const std::string song = Song("song.wav");
    EXPECT_TRUE(HandOver(first, {song}, "second.log")) << ReadText(Log("first.log"));
    first.Close();
    EXPECT_EQ(first.Wait(60s), 0) << ReadText(Log("first.log"));
}

// On a user's desktop (an X display) the player starts and ends as headless, and the leak check at its
// end finds nothing of ours: what the video library's X back end keeps (through D-Bus) is on the one
// list of suppressions the tests pass on.
TEST_F(ProcessTest, OnAnXDisplayThePlayerStartsAndClosesCleanly) {
    const testsupport::Xvfb server;
    if (server.Display().empty()) {
        GTEST_SKIP() << "no Xvfb";
    }
    Player player(*folder_, runtime_, Log("player.log"), {},
                  {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Display(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(WaitForLog(player, Log("player.log"), "start-up done")) << ReadText(Log("player.log"));
    player.Close();
    EXPECT_EQ(player.Wait(60s), 0) << ReadText(Log("player.log"));
}

// What scripts/run asks before it starts the player: whether a sound output can be opened.
TEST_F(ProcessTest, TheSoundCheckSaysWhetherASoundOutputOpens) {
    {
        Player check(*folder_, runtime_, Log("check.log"), {"--sound-check"},
                     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(check.Wait(60s), 0) << ReadText(Log("check.log"));
    }
    {
        Player check(*folder_, runtime_, Log("check.log"), {"--sound-check"},
                     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=no-such-driver"});
        EXPECT_EQ(check.Wait(60s), 1) << ReadText(Log("check.log"));
        EXPECT_NE(ReadText(Log("check.log")).find("kalevo: no sound output can be opened: "),
                  std::string::npos)
            << ReadText(Log("check.log"));
    }
    // Asking starts no player.
    EXPECT_TRUE(LockIsFree());
}

// Help, the version and an option the player does not know are answered at once, before the player
// looks for a running one: nothing starts and nothing is handed over. A file whose name starts with '-'
// is still a file, and so is every argument after "--".
TEST_F(ProcessTest, HelpVersionAndUnknownOptionsAreAnsweredWithoutStartingOrHandingOver) {
    const std::string usage = "Usage: kalevo [OPTION]... [FILE]...\n";
    const std::string unknown = "kalevo: unknown option '%s'\nTry 'kalevo --help' for the options.\n";
    const auto unknownText = [&](const std::string& option) {
        std::string text = unknown;
        return text.replace(text.find("%s"), 2, option);
    };
    struct Answer {
        std::vector<std::string> args;
        int status;
        std::string out; // the whole of standard output, or its first line where it ends in "...\n"
        std::string err;
    };
    const std::vector<Answer> answers = {
        {{"--help"}, 0, usage, ""},
        {{"-h", "song.wav"}, 0, usage, ""},
        {{"--no-updater", "--help", "--no-such-option"}, 0, usage, ""},
        {{"--version"}, 0, "kalevo " KALEVO_VERSION "\n", ""},
        {{"--no-such-option"}, 2, "", unknownText("--no-such-option")},
        {{"-x", "--help"}, 2, "", unknownText("-x")},
        {{"-"}, 2, "", unknownText("-")},
        // Options the player knows make no unknown one a file.
        {{"--no-updater", "--allow-power-off", "-q"}, 2, "", unknownText("-q")},
        // What a terminal would act on is written escaped: a title-setting sequence ended by a bell,
        // a line end, DEL, the C1 control that starts a sequence, bytes that are no UTF-8 (a lone
        // byte, a cut sequence, an overlong slash, a surrogate); printable UTF-8 stays.
        {{"-\x1b]0;owned\x07"}, 2, "", unknownText("-\\x1b]0;owned\\x07")},
        {{"--x\ny\x7f"}, 2, "", unknownText("--x\\x0ay\\x7f")},
        {{"-\xc2\x9b"
          "2J"},
         2,
         "",
         unknownText("-\\xc2\\x9b"
                     "2J")},
        {{"-\xff\xe2\x99"}, 2, "", unknownText("-\\xff\\xe2\\x99")},
        // The bidirectional overrides and isolates, which would show the line's end reordered.
        {{"-\xe2\x80\xaegpj.\xe2\x81\xa6x\xe2\x81\xa9\xe2\x80\xaa"},
         2,
         "",
         unknownText("-\\xe2\\x80\\xaegpj.\\xe2\\x81\\xa6x\\xe2\\x81\\xa9\\xe2\\x80\\xaa")},
        {{"-\xc0\xaf\xed\xa0\x80"}, 2, "", unknownText("-\\xc0\\xaf\\xed\\xa0\\x80")},
        {{"--gr\xc3\xb6\xc3\x9f"
          "e-\xe2\x99\xaa-\xf0\x9f\x8e\xb5"},
         2,
         "",
         unknownText("--gr\xc3\xb6\xc3\x9f"
                     "e-\xe2\x99\xaa-\xf0\x9f\x8e\xb5")},
    };
    const std::string cwd = folder_->Path();
    const auto ask = [&](const Answer& a) {
        SCOPED_TRACE(testing::PrintToString(a.args));
        Player later(*folder_, runtime_, Log("later.log"), a.args,
                     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, Log("later.out"), cwd);
        EXPECT_EQ(later.Wait(60s), a.status) << ReadText(Log("later.log"));
        const std::string out = ReadText(Log("later.out"));
        if (a.out == usage) {
            EXPECT_EQ(out.substr(0, usage.size()), usage) << out;
            // Every option is listed, and that files are played or listed.
            for (const char* word : {"--help", "--version", "--no-updater", "--allow-power-off",
                                     "--sound-check", "  --  ", "play list", "preset list", "MP3", "PSL"}) {
                EXPECT_NE(out.find(word), std::string::npos) << word << "\n" << out;
            }
        } else {
            EXPECT_EQ(out, a.out);
        }
        // The debug messages of an answer that starts nothing are none.
        EXPECT_EQ(ReadText(Log("later.log")), a.err);
    };
    // No player runs: none starts.
    for (const Answer& a : answers) {
        ask(a);
        EXPECT_TRUE(LockIsFree());
    }
    // A player runs: nothing is handed to it, while files are, a file named "-x.wav" and a name
    // after "--" among them. Such a name has no extension the player knows, so that hand-over shows
    // the open-error box: this player's boxes wait, as a user's do.
    Player first(*folder_, runtime_, Log("first.log"), {},
                 {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "KALEVO_UNATTENDED=0"});
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
    for (const Answer& a : answers) {
        ask(a);
    }
    Song("-x.wav");
    const std::vector<std::pair<std::vector<std::string>, std::string>> files = {
        {{"-x.wav"}, "\"" + cwd + "/-x.wav\""},
        {{"--no-updater", "--", "--help", "-x.wav"}, "\"" + cwd + "/--help\" \"" + cwd + "/-x.wav\""},
    };
    for (const auto& [args, handed] : files) {
        Player later(*folder_, runtime_, Log("later.log"), args,
                     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, Log("later.out"), cwd);
        EXPECT_EQ(later.Wait(60s), 0) << ReadText(Log("later.log"));
        ASSERT_TRUE(WaitForLog(first, Log("first.log"), "handed over: " + handed + "\n"))
            << ReadText(Log("first.log"));
    }
    // The window takes the requests in their order: by the last hand-over, one that an answer made
    // would show.
    const std::string log = ReadText(Log("first.log"));
    const auto count = [&log](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("brought to the front"), files.size()) << log;
    EXPECT_EQ(count("handed over: "), files.size()) << log;
    first.Close();
    EXPECT_EQ(first.Wait(60s), 0) << ReadText(Log("first.log"));
}

TEST_F(ProcessTest, WithoutADisplayThePlayerSaysWhyAndEndsReleasingTheLock) {
    const struct {
        const char* name;
        std::vector<std::string> display;
    } cases[] = {
        {"no display at all", {"SDL_AUDIODRIVER=dummy"}},
        {"a display that cannot be opened",
         {"SDL_VIDEODRIVER=x11", "DISPLAY=:4093", "SDL_AUDIODRIVER=dummy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player player(*folder_, runtime_, Log("player.log"), {}, c.display);
        EXPECT_EQ(player.Wait(60s), 1) << ReadText(Log("player.log"));
        EXPECT_NE(ReadText(Log("player.log")).find("kalevo: cannot open the display"), std::string::npos)
            << ReadText(Log("player.log"));
        EXPECT_TRUE(LockIsFree());
    }
}

TEST_F(ProcessTest, ALaterStartThatGetsNoAnswerSaysSoAndHandsNothingOver) {
    Player first(*folder_, runtime_, Log("first.log"), {});
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
    // A player that has stopped answers nothing; the later start gives up after its time limit.
    first.Signal(SIGSTOP);
    const std::string lost = Song("lost.wav");
    {
        Player second(*folder_, runtime_, Log("second.log"), {lost});
        EXPECT_EQ(second.Wait(60s), 1) << ReadText(Log("second.log"));
        EXPECT_NE(ReadText(Log("second.log")).find("does not answer; nothing was handed over"),
                  std::string::npos)
            << ReadText(Log("second.log"));
    }
    first.Signal(SIGCONT);
    // Once the player runs again it takes the next start's song, and never the one given up on.
    const std::string next = Song("next.wav");
    ASSERT_TRUE(HandOver(first, {next}, "third.log")) << ReadText(Log("first.log"));
    EXPECT_EQ(ReadText(Log("first.log")).find(lost), std::string::npos) << ReadText(Log("first.log"));
}

TEST_F(ProcessTest, ALaterStartNeverWaitsOnTheRunningPlayersErrorBox) {
    // A player whose boxes wait for their answer, as a user's do.
    Player first(*folder_, runtime_, Log("first.log"), {},
                 {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "KALEVO_UNATTENDED=0"});
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
    // A file the player cannot open: the running player shows its open error and waits for OK,
    // which nobody presses here.
    const std::string bad = folder_->Path() + "/bad.wav";
    WriteText(bad, "not a sound file");
    ASSERT_TRUE(HandOver(first, {bad}, "second.log")) << ReadText(Log("first.log"));
    // While that box is open, the next start is taken as well.
    const std::string song = Song("song.wav");
    EXPECT_TRUE(HandOver(first, {song}, "third.log")) << ReadText(Log("first.log"));
    // TERM ends the player while its box waits.
    first.Close();
    EXPECT_NE(first.Wait(60s), -1) << ReadText(Log("first.log"));
}

// A player under test that meets an error box (here the start-up's, for a missing skin package) ends
// at once with the box's text instead of waiting for an answer nobody gives; one whose boxes wait, as
// a user's do, still ends on TERM while its box is up.
TEST_F(ProcessTest, APlayerUnderTestEndsAtOnceAtAnErrorBoxAndOnTermWhileOneWaits) {
    AppFolderParts parts;
    parts.program = true;
    parts.imagePackage = false;
    const AppFolder broken(parts);
    const std::string log = broken.Path() + "/player.log";
    {
        Player player(broken, runtime_, log, {});
        EXPECT_EQ(player.Wait(60s), plat::win::kUnansweredBoxStatus) << ReadText(log);
        EXPECT_NE(ReadText(log).find("kalevo: a message box that nobody answers: [Error] "),
                  std::string::npos)
            << ReadText(log);
    }
    EXPECT_TRUE(LockIsFree());
    {
        Player player(broken, runtime_, log, {},
                      {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "KALEVO_UNATTENDED=0"});
        ASSERT_TRUE(WaitForLog(player, log, "win: message box: [Error] ")) << ReadText(log);
        player.Close();
        EXPECT_EQ(player.Wait(60s), 128 + SIGTERM) << ReadText(log);
    }
    EXPECT_TRUE(LockIsFree());
}

// Where the CD reader cannot load (here it is missing, as where the CD library it loads with is), the
// player starts all the same, and a CD track on its command line brings the notice, in its own words
// under the player's title, as the first box (the unattended player ends there with the box's text).
TEST_F(ProcessTest, WithoutTheCdLibraryTheStartGoesOnAndACdTrackBringsTheNotice) {
    AppFolderParts parts;
    parts.program = true;
    parts.cdReader = false;
    const AppFolder folder(parts);
    const std::string track = folder.Path() + "/Track01.cda";
    WriteText(track, "a track of the disc in the drive");
    const std::string log = folder.Path() + "/player.log";
    Player player(folder, runtime_, log, {track});
    EXPECT_EQ(player.Wait(60s), plat::win::kUnansweredBoxStatus) << ReadText(log);
    EXPECT_NE(
        ReadText(log).find("kalevo: a message box that nobody answers: [Kalevo v2.2 Player] aspi driver has "
                           "not installed. Please install aspi driver if you want to play cda file "
                           "format\n"),
        std::string::npos)
        << ReadText(log);
}

// Where the hand-off cannot be written, the later start still brings the player to the front, and
// says on standard error that its files were not handed over: nothing it was given vanishes unsaid.
TEST_F(ProcessTest, ALaterStartThatCannotWriteTheHandOffSaysSoAndStillBringsThePlayerToTheFront) {
    Player first(*folder_, runtime_, Log("first.log"), {});
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
    // A folder under the hand-off file's name, in the private folder the two starts share.
    const std::string blocked = runtime_ + "/kalevo/tempDat.dat";
    std::filesystem::create_directory(blocked);
    const std::string song = Song("song.wav");
    Player second(*folder_, runtime_, Log("second.log"), {song});
    EXPECT_EQ(second.Wait(60s), 1) << ReadText(Log("second.log"));
    EXPECT_NE(ReadText(Log("second.log")).find("kalevo: cannot hand the files over"), std::string::npos)
        << ReadText(Log("second.log"));
    EXPECT_TRUE(WaitForLog(first, Log("first.log"), "brought to the front")) << ReadText(Log("first.log"));
    EXPECT_EQ(ReadText(Log("first.log")).find("handed over"), std::string::npos);
    std::filesystem::remove(blocked);
    first.Close();
    EXPECT_EQ(first.Wait(60s), 0);
}

// A player killed while it wrote its settings leaves their temporary files behind. The next player
// removes those whose writer runs no more, from the shipped folder and the user's settings folder;
// a later start, which hands over and ends, removes nothing.
TEST_F(ProcessTest, TheStartRemovesTheTemporaryFilesKilledPlayersLeft) {
    const std::string userData = folder_->Path() + "/data";
    const std::filesystem::path user = userData + "/kalevo";
    std::filesystem::create_directories(user);
    const std::string dead = std::to_string(testsupport::DeadPid());
    const std::string live = std::to_string(getpid());
    const std::vector<std::string> stale = {
        folder_->Data(("config.ini.tmp" + dead + "-0").c_str()),
        folder_->Data(("playlist.dat.tmp" + dead + "-12").c_str()),
        folder_->Data(("userpresetlist.dat.tmp.tmp" + dead + "-3").c_str()),
        (user / ("option.dat.tmp" + dead + "-1")).string()};
    const std::vector<std::string> kept = {folder_->Data(("config.ini.tmp" + live + "-0").c_str()),
                                           folder_->Data(("config.ini.tmp" + dead).c_str()),
                                           folder_->Data(("tone.wav.tmp" + dead + "-0").c_str())};
    for (const auto* names : {&stale, &kept}) {
        for (const std::string& path : *names) {
            WriteText(path, "left");
        }
    }
    const std::vector<std::string> devices = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                              "XDG_DATA_HOME=" + userData};
    Player first(*folder_, runtime_, Log("first.log"), {}, devices);
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "start-up done")) << ReadText(Log("first.log"));
    for (const std::string& path : stale) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
    for (const std::string& path : kept) {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    const std::string later = folder_->Data(("directory.dat.tmp" + dead + "-5").c_str());
    WriteText(later, "left");
    {
        Player second(*folder_, runtime_, Log("second.log"), {}, devices);
        EXPECT_EQ(second.Wait(60s), 0) << ReadText(Log("second.log"));
    }
    EXPECT_TRUE(std::filesystem::exists(later));
    first.Close();
    EXPECT_EQ(first.Wait(60s), 0);
}

// A machine that plays sound but has nothing to record from (SDL's disk driver with no input file):
// the player starts all the same, and a song handed to it plays into the output file.
TEST_F(ProcessTest, WithoutARecordingDeviceThePlayerStartsAndPlaysASong) {
    const std::string played = folder_->Path() + "/played.raw";
    const std::vector<std::string> devices = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk",
                                              "SDL_DISKAUDIOFILE=" + played,
                                              "SDL_DISKAUDIOFILEIN=" + folder_->Path() + "/no-input.raw"};
    Player first(*folder_, runtime_, Log("first.log"), {}, devices);
    // Done or failed: either ends the wait.
    ASSERT_TRUE(WaitForLog(first, Log("first.log"), "shell: start-up ")) << ReadText(Log("first.log"));
    const std::string log = ReadText(Log("first.log"));
    ASSERT_NE(log.find("start-up done"), std::string::npos) << log;
    EXPECT_NE(log.find("no recording device could be opened"), std::string::npos) << log;

    const std::vector<std::uint8_t> song = wavtest::MakeWav(2, 16, 44100, wavtest::Tone(88200));
    const std::string path = folder_->Path() + "/song.wav";
    ASSERT_TRUE(wavtest::WriteFile(path, song));
    {
        Player second(*folder_, runtime_, Log("second.log"), {path}, devices);
        EXPECT_EQ(second.Wait(60s), 0) << ReadText(Log("second.log"));
    }
    // The device plays the song's samples as they stand in the file, after whatever silence came
    // before them.
    const std::string samples(song.begin() + 44, song.begin() + 44 + 65536);
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (ReadText(played).find(samples) == std::string::npos && first.Running() &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_NE(ReadText(played).find(samples), std::string::npos) << ReadText(Log("first.log"));
    first.Close();
    EXPECT_EQ(first.Wait(60s), 0) << ReadText(Log("first.log"));
}

// A start page that cannot be shown says why under the debug output, naming its address: a fetch
// answered with an error status, a title check that fails.
TEST_F(ProcessTest, AStartPageThatCannotBeShownSaysWhy) {
    LoopbackSite site(
        {{"/wrong/klv_player/defaultpage.html", "<html><head><TITLE>Other page</TITLE></head></html>"},
         {"/home/klv_player/defaultpage.html", "<html><head><TITLE>Home</TITLE></head></html>"}});
    struct Case {
        const char* path;
        const char* title;
        std::vector<std::string> lines;
    };
    // A wrong title's line gives the characters compared on both sides.
    const Case cases[] = {
        {"/missing",
         "Kalevo St",
         {"the title check was answered with HTTP status 404",
          "/missing/klv_player/defaultpage.html could not be fetched: HTTP status 404"}},
        {"/wrong",
         "Kalevo St",
         {"/wrong/klv_player/defaultpage.html: the title check failed: the 9 characters after \"<TITLE\" "
          "and one more byte, \"Other pag\", are not the Title's first 9, \"Kalevo St\"\n"}},
        {"/home",
         "Home",
         {"/home/klv_player/defaultpage.html: the title check failed: the 9 characters after \"<TITLE\" "
          "and one more byte, \"Home</TIT\", are not the Title \"Home\", which has fewer than 9 and so "
          "never matches\n"}},
    };
    for (const Case& c : cases) {
        AppFolderParts parts;
        parts.program = true;
        parts.configText = "[Info]\nShapeSize = 128\n[StartPage]\nHost = " + site.Address(c.path) +
                           "\nTitle = \"" + c.title + "\"\n";
        const AppFolder folder(parts);
        const std::string log = folder.Path() + "/player.log";
        Player player(folder, runtime_, log, {});
        ASSERT_TRUE(WaitForLog(player, log, "start-up done")) << ReadText(log);
        for (const std::string& line : c.lines) {
            EXPECT_NE(ReadText(log).find(line), std::string::npos) << c.path << ": " << ReadText(log);
        }
        player.Close();
        EXPECT_EQ(player.Wait(60s), 0) << ReadText(log);
    }
}

} // namespace
