// The real player, run as a process from a built program folder, for the benchmarks that compare two
// builds of it (ours and an earlier commit's, scripts/build-old-release) side by side in one run.
// Header only: the benchmarks link none of the player's libraries for it.
//
//   PlayerFolder folder(builtApp, work);      // a private copy: its own settings files
//   PlayerProcess player(folder, {"KALEVO_DEBUG=1"}, {});
//   double ms = player.WaitForLog("start-up done");
//   player.Term(); PlayerEnd end = player.Wait();
//
// A benchmark that loads the machine pins its players and its load to the same cores (ScopedAffinity,
// BusyProcesses); one that counts the processor time of the trials a player leaves behind adopts them
// (AdoptOrphans) before its players start.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/passed_on_environment.h"

extern char** environ;

namespace bench_player {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The last `lines` lines of a player's debug output, for a report of a run that broke.
inline std::string LogTail(const std::string& log, std::size_t lines = 12) {
    std::size_t at = log.size();
    for (std::size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n) {
        at = log.rfind('\n', at - 1);
    }
    return at == std::string::npos || at == 0 ? log : log.substr(at + 1);
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The C strings of `strings` ended by a null pointer, as posix_spawn takes its arguments and its
// environment; they stay valid while `strings` is left alone.
inline std::vector<char*> NullEnded(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The middle of a run's figures (of the two middle ones, their mean); 0 for none.
inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The program folder of the build the benchmark compares with: the variable `name` when set, else
// empty (the benchmark then skips, saying which variable it wants).
inline std::string FolderFromEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : "";
}

// A benchmark's own option "--NAME=N": true when `arg` is it, with N (at least 1) in *value.
inline bool TakeCountOption(const std::string& arg, const char* name, int* value) {
    const std::string prefix = std::string("--") + name + "=";
    if (arg.rfind(prefix, 0) != 0) {
        return false;
    }
    *value = std::max(1, std::atoi(arg.c_str() + prefix.size()));
    return true;
}

// The program folder the variable `name` names, in *folder, and what is wrong with it: empty when it
// holds a built player, else why not (the variable unset, or no player there).
inline std::string CheckPlayerFolder(const char* name, std::string* folder) {
    *folder = FolderFromEnv(name);
    if (folder->empty()) {
        return std::string(name) + " is not set";
    }
    if (!fs::exists(*folder + "/kalevo") || !fs::exists(*folder + "/Kalevo/dat/config.ini")) {
        return std::string(name) + "=" + *folder + " holds no built player (kalevo, Kalevo/dat)";
    }
    return {};
}

// The two program folders a benchmark compares (KALEVO_BENCH_OLD_APP, KALEVO_BENCH_NEW_APP): 0 when
// both hold a player. Otherwise it says what `benchmark` needs, with the commit its old side is built
// from, and gives the status to end with: 77 (skipped) where nobody named a folder, 1 where a folder
// named holds no player.
inline int TakeBothPlayers(const char* benchmark, const char* oldCommit, std::string* oldApp,
                           std::string* newApp) {
    const std::string oldWhy = CheckPlayerFolder("KALEVO_BENCH_OLD_APP", oldApp);
    const std::string newWhy = CheckPlayerFolder("KALEVO_BENCH_NEW_APP", newApp);
    if (oldWhy.empty() && newWhy.empty()) {
        return 0;
    }
    std::fprintf(stderr,
                 "The %s compares two built players and needs both:\n  %s\n  %s\n"
                 "Old: scripts/build-old-release %s prints its folder (build-old/%s/build/app);\n"
                 "new: scripts/build-release makes build/app.\n",
                 benchmark, oldWhy.empty() ? ("old: " + *oldApp).c_str() : oldWhy.c_str(),
                 newWhy.empty() ? ("new: " + *newApp).c_str() : newWhy.c_str(), oldCommit, oldCommit);
    return oldApp->empty() || newApp->empty() ? 77 : 1;
}

// The settings files a player writes into its data folder. The build puts the defaults of the first two
// there only where none stands and keeps what a user or a player wrote, so a built folder may hold a
// user's own (a start page, saved presets, a play list). The names of plat::kSettingsFileNames, which
// this header cannot take without linking the player's libraries.
inline const char* const kPlayerWrittenFiles[] = {"config.ini",    "userpresetlist.dat", "option.dat",
                                                  "directory.dat", "musicdirectory.ini", "playlist.dat"};

// The shipped default of a settings file for the program folder `built`, SOURCES/build/app as
// scripts/build-release and scripts/build-old-release make it: SOURCES/data/config/NAME.
inline std::string ShippedSettingsFile(const std::string& built, const std::string& name) {
    return (fs::path(built) / ".." / ".." / "data" / "config" / name).lexically_normal().string();
}

// A copy of a built program folder in `work`: the programs and plug-ins linked, the data folder copied,
// so that what the player writes stays in the copy and each side starts from the same files: the
// shipped settings, whatever a user's runs left in the built folder.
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
        // A program folder away from its sources (a copy kept for a long soak) keeps the files it has.
        if (fs::exists(ShippedSettingsFile(built, "config.ini"))) {
            for (const char* name : kPlayerWrittenFiles) {
                fs::remove(Data(name));
                const std::string shipped = ShippedSettingsFile(built, name);
                if (fs::exists(shipped)) {
                    fs::copy_file(shipped, Data(name));
                }
            }
        }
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
    // Replaces a file of the data folder (the player's settings, "config.ini", among them): each start
    // of a benchmark can begin from the same settings, whatever the last one wrote back at its close.
    bool WriteData(const std::string& name, const std::string& text) const {
        std::ofstream out(Data(name), std::ios::binary | std::ios::trunc);
        out << text;
        return static_cast<bool>(out.flush());
    }
    std::string Program() const { return path_ + "/kalevo"; }
    std::string Runtime() const { return path_ + "/run"; }

private:
    std::string path_;
};

struct PlayerEnd {
    bool exited = false; // on its own, within the time given
    bool late = false;   // on its own, but only in Wait's grace past its limit
    int status = -1;     // the exit code, or -1
    int signal = 0;      // the signal that ended it, or 0
    bool core = false;   // it left a core dump
    double ms = 0;       // from the Term (or the Wait) to the end
    double cpuMs = 0;    // the player's processor time with the children it reaped (its trials)
    double peakMiB = 0;  // the player's peak resident memory
    // The processor time of the programs of the player's folder that it left running and this process
    // adopted (AdoptOrphans), each waited for after the player's end; 0 without adoption.
    double orphansCpuMs = 0;
};

// Makes this process the one that inherits its players' orphans: a trial still running when its
// player ends becomes this process's child, so that PlayerProcess::Wait can count its processor time.
inline bool AdoptOrphans() {
    return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

inline bool AdoptsOrphans() {
    int adopts = 0;
    return prctl(PR_GET_CHILD_SUBREAPER, &adopts) == 0 && adopts != 0;
}

// The cores this process may run on.
inline std::vector<int> AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            if (CPU_ISSET(core, &set)) {
                cores.push_back(core);
            }
        }
    }
    return cores;
}

// Pins the calling thread to `cores` while it lives: the processes it starts meanwhile (players,
// BusyProcesses) keep those cores, whatever the thread does afterwards.
class ScopedAffinity {
public:
    explicit ScopedAffinity(const std::vector<int>& cores) {
        CPU_ZERO(&previous_);
        pinned_ = sched_getaffinity(0, sizeof(previous_), &previous_) == 0;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int core : cores) {
            CPU_SET(core, &set);
        }
        pinned_ = pinned_ && !cores.empty() && sched_setaffinity(0, sizeof(set), &set) == 0;
    }
    ~ScopedAffinity() {
        if (pinned_) {
            sched_setaffinity(0, sizeof(previous_), &previous_);
        }
    }
    ScopedAffinity(const ScopedAffinity&) = delete;
    ScopedAffinity& operator=(const ScopedAffinity&) = delete;
    bool Pinned() const { return pinned_; }

private:
    cpu_set_t previous_;
    bool pinned_ = false;
};

// `count` processes that do nothing but spin until this object goes: a machine busy with other work,
// on the cores of the thread that makes them (see ScopedAffinity). With `touchBytes`, each spins
// writing over that many bytes of its own, as a compiler's work goes through the caches and memory.
class BusyProcesses {
public:
    explicit BusyProcesses(int count, std::size_t touchBytes = 0) {
        // Made before the fork: a child of a threaded program may call nothing that takes a lock.
        std::vector<unsigned char> memory(touchBytes);
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                for (unsigned char step = 0;; ++step) {
                    for (std::size_t at = 0; at < memory.size(); at += 64) {
                        memory[at] = step;
                    }
                    asm volatile("" ::: "memory");
                }
            }
            if (pid > 0) {
                pids_.push_back(pid);
            }
        }
    }
    ~BusyProcesses() {
        for (const pid_t pid : pids_) {
            kill(pid, SIGKILL);
        }
        for (const pid_t pid : pids_) {
            waitpid(pid, nullptr, 0);
        }
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;
    std::size_t Count() const { return pids_.size(); }

private:
    std::vector<pid_t> pids_;
};

// The busy machine of the benchmarks' loaded runs: while it lives, the calling thread (and the players
// it starts) keeps to the last two cores it may use, with eight processes busy there, each writing over
// memory as a build does.
class BusyMachine {
public:
    static constexpr int kProcesses = 8;
    static constexpr std::size_t kTouchBytes = 8u << 20;
    static std::vector<int> Cores() {
        const std::vector<int> cores = AllowedCores();
        return {cores.end() - std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(cores.size())),
                cores.end()};
    }
    // What the benchmarks' context says of it.
    static std::string Described() {
        std::string text;
        for (const int core : Cores()) {
            text += std::to_string(core) + " ";
        }
        return text + "(" + std::to_string(kProcesses) + " busy processes)";
    }

    BusyMachine() : pin_(Cores()), busy_(kProcesses, kTouchBytes) {}

private:
    ScopedAffinity pin_; // first: the busy processes are made on its cores
    BusyProcesses busy_;
};

// One run of the player: headless (offscreen video, dummy sound, no updater) unless `env` says
// otherwise, its debug output in a log file of the folder (`logName`: a later start that hands its
// songs to a running player writes a log of its own).
class PlayerProcess {
public:
    PlayerProcess(const PlayerFolder& folder, const std::vector<std::string>& env,
                  const std::vector<std::string>& args, const std::string& logName = "player.log")
        : log_(folder.Path() + "/" + logName), folder_(folder.Path()) {
        std::vector<std::string> vars = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                         "KALEVO_DEBUG=1", "KALEVO_NO_UPDATER=1",
                                         "XDG_RUNTIME_DIR=" + folder.Runtime()};
        for (const char* keep : {"HOME", "PATH", "DISPLAY"}) {
            if (const char* value = std::getenv(keep)) {
                vars.push_back(std::string(keep) + "=" + value);
            }
        }
        // A variable of `env` takes the place of a default of the same name: the C library reads the
        // first of two.
        for (const std::string& given : env) {
            const std::string name = given.substr(0, given.find('=') + 1);
            std::erase_if(vars, [&name](const std::string& v) { return v.rfind(name, 0) == 0; });
            vars.push_back(given);
        }
        testsupport::PassOn(vars);
        std::vector<char*> envp = NullEnded(vars);
        std::vector<std::string> argStore = {folder.Program()};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv = NullEnded(argStore);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
        start_ = Clock::now();
        {
            const std::lock_guard<std::mutex> hold(RunningLock());
            if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
                pid_ = -1;
            } else {
                Running().insert(pid_);
            }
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
    // player ended or `limit` passed first. Each look reads only what the log gained since the last,
    // so that the polling costs the cores the player shares next to nothing, however long its log.
    double WaitForLog(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto end = Clock::now() + limit;
        std::size_t from = 0;
        while (Clock::now() < end && pid_ > 0 && !ended_) {
            ReadNewLog();
            if (logRead_.find(text, from) != std::string::npos) {
                return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
            }
            // A match may begin in the last bytes read and end in the next.
            from = logRead_.size() >= text.size() ? logRead_.size() - text.size() + 1 : 0;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG | __WALL) == pid_) {
                reaped_ = status;
                MarkEnded();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    // The processor time of one of the player's threads (the window's thread is the process's own id),
    // from /proc, in milliseconds.
    double ThreadCpuMs(pid_t tid) const {
        const double ms =
            StatCpuMs("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(tid) + "/stat");
        return ms < 0 ? 0 : ms;
    }
    double WindowThreadCpuMs() const { return ThreadCpuMs(pid_); }

    // The same to the nanosecond, from the scheduler's own count (/proc/.../schedstat), where the
    // clock ticks of ThreadCpuMs are too coarse for a few milliseconds of work; ThreadCpuMs's figure
    // where the kernel keeps no such count.
    double ThreadRunMs(pid_t tid) const {
        std::istringstream fields(
            ReadAll("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(tid) + "/schedstat"));
        unsigned long long ns = 0;
        if (fields >> ns && ns > 0) {
            return static_cast<double>(ns) / 1e6;
        }
        return ThreadCpuMs(tid);
    }
    double WindowThreadRunMs() const { return ThreadRunMs(pid_); }

    // Milliseconds since the spawn.
    double MsSinceStart() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }

    // The processor time of the whole player so far (every thread, ended ones included; 10 ms steps),
    // in milliseconds; -1 once it cannot be read.
    double CpuMs() const { return StatCpuMs("/proc/" + std::to_string(pid_) + "/stat"); }

    // A "VmRSS"-style line of /proc/PID/status ("VmRSS", "VmHWM") in MiB; -1 when it cannot be read.
    double StatusMiB(const std::string& key) const {
        std::istringstream status(ReadAll("/proc/" + std::to_string(pid_) + "/status"));
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(key + ":", 0) == 0) {
                return std::stod(line.substr(key.size() + 1)) / 1024.0;
            }
        }
        return -1;
    }

    // Waits until the player has done the work it had after a point (a start, say): until, over a
    // window of `window`, it used at most `share` of one processor. Returns the milliseconds from the
    // spawn to the start of that quiet window, or -1 when the player ended or `limit` passed first.
    // A player that draws while it waits keeps using a little; the share is set above that.
    double WaitUntilQuiet(std::chrono::milliseconds window = std::chrono::milliseconds(300),
                          double share = 0.2, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        struct Sample {
            double at;
            double cpu;
        };
        std::vector<Sample> samples;
        const auto end = Clock::now() + limit;
        const double span = static_cast<double>(window.count());
        while (Clock::now() < end && pid_ > 0 && !ended_) {
            const double cpu = CpuMs();
            if (cpu < 0) {
                break;
            }
            samples.push_back({MsSinceStart(), cpu});
            const Sample& last = samples.back();
            for (auto s = samples.rbegin(); s != samples.rend(); ++s) {
                if (last.at - s->at >= span) {
                    if (last.cpu - s->cpu <= share * (last.at - s->at)) {
                        return s->at;
                    }
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    void Term() {
        termAt_ = Clock::now();
        kill(pid_, SIGTERM);
    }

    // Past `limit` the player is ended with `hangSignal` (a SIGABRT leaves a core dump of the hang).
    // With `atLimit`, that is first called with the player still running, and the player then has
    // `grace` more to end on its own; an end in that time is `late`.
    PlayerEnd Wait(std::chrono::milliseconds limit = std::chrono::seconds(60), int hangSignal = SIGKILL,
                   const std::function<void(pid_t)>& atLimit = nullptr,
                   std::chrono::milliseconds grace = std::chrono::milliseconds(0)) {
        PlayerEnd end;
        const auto take = [&end](int status, bool exited) {
            end.exited = exited;
            end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            end.core = WIFSIGNALED(status) && WCOREDUMP(status);
        };
        if (reaped_) {
            // It ended while a wait for its log looked.
            take(*reaped_, true);
        }
        if (pid_ <= 0 || ended_) {
            return end;
        }
        const auto from = termAt_ ? *termAt_ : Clock::now();
        auto deadline = Clock::now() + limit;
        bool pastLimit = false;
        int status = 0;
        rusage usage{};
        for (;;) {
            const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
            if (done == pid_) {
                MarkEnded();
                take(status, true);
                end.late = pastLimit;
                break;
            }
            if (Clock::now() >= deadline) {
                if (atLimit && !pastLimit) {
                    pastLimit = true;
                    atLimit(pid_);
                    deadline = Clock::now() + grace;
                    continue;
                }
                kill(pid_, hangSignal);
                wait4(pid_, &status, 0, &usage);
                take(status, false);
                MarkEnded();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        end.ms = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        end.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
        end.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        if (AdoptsOrphans()) {
            end.orphansCpuMs = ReapOrphans(deadline);
        }
        return end;
    }

private:
    // The user and system time of a /proc stat file (fields 14 and 15, after the command's closing
    // parenthesis) in milliseconds; -1 when it cannot be read.
    static double StatCpuMs(const std::string& path) {
        const std::string stat = ReadAll(path);
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            return -1;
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

    void ReadNewLog() {
        std::ifstream in(log_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(logRead_.size()));
        logRead_.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void MarkEnded() {
        ended_ = true;
        const std::lock_guard<std::mutex> hold(RunningLock());
        Running().erase(pid_);
    }

    static double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; }

    // The players this process runs: children of its own, never taken for orphans.
    static std::set<pid_t>& Running() {
        static std::set<pid_t> running;
        return running;
    }
    static std::mutex& RunningLock() {
        static std::mutex lock;
        return lock;
    }

    // This process's children that run a program of the player's folder, found by the program's path
    // or, for one that is ending, by its name: what the player left running.
    std::vector<pid_t> Orphans() const {
        std::vector<pid_t> found;
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder_, ec)) {
            if (entry.is_regular_file()) {
                names.insert(entry.path().filename().string().substr(0, 15)); // as the kernel keeps it
            }
        }
        const std::string folder = fs::weakly_canonical(folder_, ec).string() + "/";
        DIR* proc = opendir("/proc");
        if (!proc) {
            return found;
        }
        const std::lock_guard<std::mutex> hold(RunningLock());
        while (const dirent* entry = readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0 || Running().count(pid) != 0) {
                continue;
            }
            const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
            const std::size_t open = stat.find('(');
            const std::size_t close = stat.rfind(')');
            if (open == std::string::npos || close == std::string::npos || close < open) {
                continue;
            }
            std::istringstream fields(stat.substr(close + 2));
            std::string state;
            pid_t parent = 0;
            if (!(fields >> state >> parent) || parent != getpid()) {
                continue;
            }
            const std::string exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
            // A program that is ending has no path any more: its name tells.
            const bool ofFolder =
                !ec ? exe.rfind(folder, 0) == 0 : names.count(stat.substr(open + 1, close - open - 1)) != 0;
            if (ofFolder) {
                found.push_back(pid);
            }
        }
        closedir(proc);
        return found;
    }

    // Waits for each orphan until `deadline` (then ends it) and sums their processor time.
    double ReapOrphans(Clock::time_point deadline) const {
        double cpuMs = 0;
        for (const pid_t orphan : Orphans()) {
            int status = 0;
            rusage usage{};
            while (wait4(orphan, &status, WNOHANG, &usage) == 0) {
                if (Clock::now() >= deadline) {
                    kill(orphan, SIGKILL);
                    wait4(orphan, &status, 0, &usage);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            cpuMs += Ms(usage.ru_utime) + Ms(usage.ru_stime);
        }
        return cpuMs;
    }

    pid_t pid_ = -1;
    bool ended_ = false;
    std::optional<int> reaped_; // the status a wait for the log took
    std::string log_;
    std::string logRead_; // what WaitForLog has read of the log so far
    std::string folder_;
    Clock::time_point start_;
    std::optional<Clock::time_point> termAt_;
};

} // namespace bench_player
