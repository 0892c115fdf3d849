// The real player, run as a process from a built program folder, for the benchmarks that compare two
// builds of it (ours and an earlier commit's, scripts/build-old-release) side by side in one run.
// Header only: the benchmarks link none of the player's libraries for it.
//
//   PlayerFolder folder(builtApp, work);      // a private copy: its own settings files
//   PlayerProcess player(folder, {"KALEVO_DEBUG=1"}, {});
//   double ms = player.WaitForLog("start-up done");
//   player.Term(); PlayerEnd end = player.Wait();
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/passed_on_environment.h"

extern char** environ;

namespace bench_player {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program folder of the build the benchmark compares with: the variable `name` when set, else
// empty (the benchmark then skips, saying which variable it wants).
inline std::string FolderFromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : "";
}

// A copy of a built program folder in `work`: the programs and plug-ins linked, the data folder copied,
// so that what the player writes stays in the copy and each side starts from the same files.
class PlayerFolder {
public:
    PlayerFolder(const std::string& built, const std::string& work) : path_(work) {
        fs::remove_all(path_);
        fs::create_directories(path_ + "/Kalevo");
        for (const auto& entry : fs::directory_iterator(built)) {
            if (entry.is_regular_file()) {
                std::error_code ec;
                fs::create_hard_link(entry.path(), path_ + "/" + entry.path().filename().string(), ec);
                if (ec) {
                    fs::copy_file(entry.path(), path_ + "/" + entry.path().filename().string());
                }
            }
        }
        fs::copy(fs::path(built) / "Kalevo/dat", path_ + "/Kalevo/dat", fs::copy_options::recursive);
        fs::create_directories(path_ + "/run");
        fs::permissions(path_ + "/run", fs::perms::owner_all);
    }
    ~PlayerFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    PlayerFolder(const PlayerFolder&) = delete;
    PlayerFolder& operator=(const PlayerFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Data(const std::string& name) const { return path_ + "/Kalevo/dat/" + name; }
    std::string Program() const { return path_ + "/kalevo"; }
    std::string Runtime() const { return path_ + "/run"; }

private:
    std::string path_;
};

struct PlayerEnd {
    bool exited = false; // on its own, within the time given
    int status = -1;     // the exit code, or -1
    double ms = 0;       // from the Term (or the Wait) to the end
    double cpuMs = 0;    // the player's processor time with the children it reaped (its trials)
    double peakMiB = 0;  // the player's peak resident memory
};

// One run of the player: headless (offscreen video, dummy sound, no updater) unless `env` says
// otherwise, its debug output in a log file.
class PlayerProcess {
public:
    PlayerProcess(const PlayerFolder& folder, const std::vector<std::string>& env,
                  const std::vector<std::string>& args)
        : log_(folder.Path() + "/player.log") {
        std::vector<std::string> vars = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                         "KALEVO_DEBUG=1", "KALEVO_NO_UPDATER=1",
                                         "XDG_RUNTIME_DIR=" + folder.Runtime()};
        for (const char* keep : {"HOME", "PATH", "DISPLAY"}) {
            if (const char* value = std::getenv(keep)) {
                vars.push_back(std::string(keep) + "=" + value);
            }
        }
        vars.insert(vars.end(), env.begin(), env.end());
        testsupport::PassOn(vars);
        std::vector<char*> envp;
        for (std::string& v : vars) {
            envp.push_back(v.data());
        }
        envp.push_back(nullptr);
        std::vector<std::string> argStore = {folder.Program()};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argStore) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
        start_ = Clock::now();
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PlayerProcess() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            Wait(std::chrono::seconds(10));
        }
    }
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    pid_t Pid() const { return pid_; }
    const std::string& LogPath() const { return log_; }
    std::string Log() const { return ReadAll(log_); }

    // Milliseconds from the spawn until the log holds `text` (polled every millisecond), or -1 when the
    // player ended or `limit` passed first.
    double WaitForLog(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end && pid_ > 0 && !ended_) {
            if (Log().find(text) != std::string::npos) {
                return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG | __WALL) == pid_) {
                ended_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    // The processor time of one of the player's threads (the window's thread is the process's own id),
    // from /proc, in milliseconds.
    double ThreadCpuMs(pid_t tid) const {
        const std::string stat =
            ReadAll("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(tid) + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            return 0;
        }
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) {
                utime = std::stoull(field);
            } else if (i == 15) {
                stime = std::stoull(field);
            }
        }
        return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    double WindowThreadCpuMs() const { return ThreadCpuMs(pid_); }

    void Term() {
        termAt_ = Clock::now();
        kill(pid_, SIGTERM);
    }

    PlayerEnd Wait(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        PlayerEnd end;
        if (pid_ <= 0 || ended_) {
            return end;
        }
        const auto from = termAt_ ? *termAt_ : Clock::now();
        const auto deadline = Clock::now() + limit;
        int status = 0;
        rusage usage{};
        for (;;) {
            const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
            if (done == pid_) {
                ended_ = true;
                end.exited = true;
                end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (Clock::now() >= deadline) {
                kill(pid_, SIGKILL);
                wait4(pid_, &status, 0, &usage);
                ended_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        end.ms = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
        end.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
        end.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        return end;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string log_;
    Clock::time_point start_;
    std::optional<Clock::time_point> termAt_;
};

} // namespace bench_player
