// The real player with a large stored play list, as a process: an earlier release (the old side,
// built by scripts/build-old-release) against ours (the new side), in turns in one run, each from a
// private copy of its program folder holding the same "playlist.dat". Per run:
//   start_ms    spawn to "start-up done"
//   settled_ms  spawn to the end of the work that follows the start (the stored list's writer taking
//               its copy, say): the player then uses no more than it does while it waits
//   cpu_ms      the player's processor time until then
//   rss_MiB     its resident memory then, and peak_MiB the most it held over the whole run
//   close_ms    TERM to the end of the process
// The benchmark's time is settled_ms. The last case gives the median of each counter over the rounds,
// new against old (new_over_old: 1.10 is ten per cent more).
//
//   KALEVO_BENCH_OLD_APP=build-old/<commit>/build/app KALEVO_BENCH_NEW_APP=build/app
//       build/bench/bench_play_list_player [--benchmark_filter=...]
// KALEVO_BENCH_PLAYER_ROWS sets the songs in the list (500,000 unless given) and KALEVO_BENCH_ROUNDS
// the rounds (3). Without the two program folders every case is skipped, naming the variables.
//
// The list is written as the list file format has it ("#EXTM3U", then per song "#EXTINF:<seconds>,
// <title>" and its path, each line ending in CR LF), so both sides read it. Its songs are paths that
// do not exist: a start neither opens nor checks the songs, and each run checks that the list on disk
// is as it was written once the player ended (a player that dropped missing songs would shrink it).
//
// WalkPastRowsOutOfReach: the same number of songs, all in one folder of a drive that is not there
// (a folder under the run's own that does not exist). Once started, the player is handed a song of one
// second that sox made; it goes to the end of the list and plays, and at its end the player looks past
// every row for the next song that opens, which is that song again. Per run:
//   walk_ms      from the look's first word in the log to its last
//   walk_cpu_ms  the player's processor time meanwhile
//   close_ms     TERM just after the look to the end of the process
//   rows_kept    the list's songs out of reach that "playlist.dat" holds after the end
// TermDuringWalk starts the same way and sends TERM as soon as the look is under way: term_ms is TERM
// to the end, rows_kept as above.
//
// WalkPastDeletedRows: 100,000 songs (KALEVO_BENCH_DELETED_ROWS) deleted from a folder that still holds
// a file, so that the look takes every row out of the list as it passes it; otherwise as
// WalkPastRowsOutOfReach. Per run:
//   walk_ms      from the look's first word in the log to its last
//   walk_cpu_ms  the player's processor time meanwhile
//   stretch_ms   the longest the window went without answering, from the song's start to the look's
//                end: the benchmark asks the player to come to the front, as a later start does, over
//                and over (one request at a time, each as soon as the last was answered), and times
//                each request to the line the window writes when it handles it
//   rows_left    the deleted songs "playlist.dat" still holds after the end (0: all gone)
// The last case of each family gives the medians, new against old.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/support/player_process.h"

namespace {

namespace fs = std::filesystem;
using bench_player::Median;
using bench_player::PlayerFolder;
using bench_player::PlayerProcess;

constexpr const char* kOldVar = "KALEVO_BENCH_OLD_APP";
constexpr const char* kNewVar = "KALEVO_BENCH_NEW_APP";

int FromEnv(const char* name, int otherwise) {
    const std::string value = bench_player::FolderFromEnv(name);
    const int n = value.empty() ? 0 : std::atoi(value.c_str());
    return n > 0 ? n : otherwise;
}

// A library of `rows` songs, about 115 bytes a song on disk (57 MB for 500,000).
const std::string& ListText() {
    static const std::string text = [] {
        const int rows = FromEnv("KALEVO_BENCH_PLAYER_ROWS", 500000);
        std::string t = "#EXTM3U\r\n";
        t.reserve(static_cast<std::size_t>(rows) * 120);
        char line[512];
        for (int i = 0; i < rows; ++i) {
            const int seconds = 120 + i % 300;
            const int n =
                std::snprintf(line, sizeof line,
                              "#EXTINF:%d,Artist %d - Song Title %d\r\n/home/user/Music/Artist %d/Album "
                              "%d/%02d - Song Title %d.mp3\r\n",
                              seconds, i / 12, i, i / 12, i / 120, i % 12 + 1, i);
            t.append(line, static_cast<std::size_t>(n));
        }
        return t;
    }();
    return text;
}

// The runs so far, by case family, side and counter, for the last case of each family.
using Figures = std::map<std::string, std::map<std::string, std::vector<double>>>;
Figures& Results(const std::string& family) {
    static std::map<std::string, Figures> results;
    return results[family];
}

// The program folder the variable names; empty, with the case skipped, when it names none.
std::string BuiltOrSkip(benchmark::State& state, const char* variable) {
    const std::string built = bench_player::FolderFromEnv(variable);
    if (built.empty() || !fs::exists(fs::path(built) / "kalevo")) {
        state.SkipWithError(
            (std::string("set ") + kOldVar + " and " + kNewVar +
             " to the program folders to compare (build-old/<commit>/build/app, build/app); " + variable +
             " names none")
                .c_str());
        for (auto _ : state) {
        }
        return "";
    }
    return built;
}

std::string WorkFolder() {
    return (fs::temp_directory_path() / ("kalevo-player-list-bench-" + std::to_string(::getpid()))).string();
}

void Record(benchmark::State& state, const std::string& family, const char* side,
            const std::map<std::string, double>& got) {
    for (const auto& [name, value] : got) {
        state.counters[name] = value;
        Results(family)[side][name].push_back(value);
    }
}

void RunPlayer(benchmark::State& state, const char* side, const char* variable) {
    const std::string built = BuiltOrSkip(state, variable);
    if (built.empty()) {
        return;
    }
    const std::string work = WorkFolder();
    std::map<std::string, double> got;
    std::string failure;
    for (auto _ : state) {
        PlayerFolder folder(built, work);
        folder.WriteData("playlist.dat", ListText());
        const std::string list = folder.Data("playlist.dat");
        PlayerProcess player(folder, {}, {});
        got["start_ms"] = player.WaitForLog("start-up done", std::chrono::seconds(120));
        got["settled_ms"] = got["start_ms"] < 0 ? -1 : player.WaitUntilQuiet();
        got["cpu_ms"] = player.CpuMs();
        got["rss_MiB"] = player.StatusMiB("VmRSS");
        player.Term();
        const bench_player::PlayerEnd end = player.Wait(std::chrono::seconds(120));
        got["close_ms"] = end.ms;
        got["peak_MiB"] = end.peakMiB;
        if (got["settled_ms"] < 0) {
            failure = "the player did not start and settle: " + player.Log();
        } else if (!end.exited || end.status != 0) {
            failure = "the player did not end well on TERM (status " + std::to_string(end.status) + ")";
        } else if (fs::file_size(list) != ListText().size()) {
            failure = "the stored list is not as it was written after the run";
        }
        state.SetIterationTime(got["settled_ms"] / 1000.0);
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    Record(state, "PlayerWithStoredList", side, got);
}

// Where the songs of the walk's list are: a folder of the run's own folder that is never made.
std::string OutOfReachFolder(const std::string& work) {
    return work + "/usbdrive/Music/Album/";
}

// A list of `rows` songs, all in `folder`.
std::string SongsIn(const std::string& folder, int rows) {
    std::string t = "#EXTM3U\r\n";
    t.reserve(static_cast<std::size_t>(rows) * (folder.size() + 60));
    char line[256];
    for (int i = 0; i < rows; ++i) {
        const int n = std::snprintf(line, sizeof line, "#EXTINF:%d,Song Title %d\r\n", 120 + i % 300, i);
        t.append(line, static_cast<std::size_t>(n));
        t += folder;
        const int m = std::snprintf(line, sizeof line, "%02d - Song Title %d.mp3\r\n", i % 12 + 1, i);
        t.append(line, static_cast<std::size_t>(m));
    }
    return t;
}

// The songs, all in the one folder out of reach.
const std::string& WalkListText(const std::string& work) {
    static const std::string text =
        SongsIn(OutOfReachFolder(work), FromEnv("KALEVO_BENCH_PLAYER_ROWS", 500000));
    return text;
}

// Where the deleted songs were: a folder of the run's own folder that holds one file.
std::string DeletedFolder(const std::string& work) {
    return work + "/Music/Album/";
}

const std::string& DeletedListText(const std::string& work) {
    static const std::string text =
        SongsIn(DeletedFolder(work), FromEnv("KALEVO_BENCH_DELETED_ROWS", 100000));
    return text;
}

// A WAV file of one second that sox made, next to the run's folder; empty without sox.
const std::string& HandedSong(const std::string& work) {
    static const std::string path = [&work] {
        const std::string song = work + "-tune.wav";
        const std::string command = "sox -V1 -n -r 44100 -c 2 -b 16 '" + song + "' synth 1 sine 440 vol 0.3";
        return std::system(command.c_str()) == 0 && fs::exists(song) ? song : std::string();
    }();
    return path;
}

// What a walk's run starts from: the player's folder, the run's folder and the song handed over;
// `song` empty, with the case skipped, when the player is not built or sox cannot make the song.
struct WalkRun {
    std::string built;
    std::string work;
    std::string song;
};

WalkRun WalkRunOrSkip(benchmark::State& state, const char* variable) {
    WalkRun run;
    run.built = BuiltOrSkip(state, variable);
    if (run.built.empty()) {
        return run;
    }
    run.work = WorkFolder();
    run.song = HandedSong(run.work);
    if (run.song.empty()) {
        state.SkipWithError("sox is not installed");
    }
    return run;
}

// The rows of the stored list in `folder`.
double RowsIn(const std::string& list, const std::string& folder) {
    const std::string text = bench_player::ReadAll(list);
    double rows = 0;
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1)) {
        ++rows;
    }
    return rows;
}

void RunWalk(benchmark::State& state, const char* side, const char* variable, bool termDuringWalk) {
    const auto [built, work, song] = WalkRunOrSkip(state, variable);
    if (song.empty()) {
        return;
    }
    const std::string family = termDuringWalk ? "TermDuringWalk" : "WalkPastRowsOutOfReach";
    std::map<std::string, double> got;
    std::string failure;
    for (auto _ : state) {
        PlayerFolder folder(built, work);
        folder.WriteData("playlist.dat", WalkListText(work));
        const std::string list = folder.Data("playlist.dat");
        PlayerProcess player(folder, {}, {});
        if (player.WaitForLog("start-up done", std::chrono::seconds(120)) < 0) {
            failure = "the player did not start: " + player.Log();
            break;
        }
        {
            PlayerProcess later(folder, {}, {song}, "later.log");
            const bench_player::PlayerEnd handed = later.Wait(std::chrono::seconds(60));
            if (!handed.exited || handed.status != 0) {
                failure = "the later start did not hand its song over: " + later.Log();
                break;
            }
        }
        // The song plays for a second; then the look goes past every row.
        const double from =
            player.WaitForLog("looking past rows that do not open", std::chrono::seconds(120));
        const double cpuFrom = player.CpuMs();
        if (from < 0) {
            failure = "the player did not look past the rows: " + player.Log();
            break;
        }
        double timed = 0;
        if (termDuringWalk) {
            player.Term();
        } else {
            const double to =
                player.WaitForLog("the look for a song that opens ended", std::chrono::seconds(120));
            if (to < 0) {
                failure = "the look did not end: " + player.Log();
                break;
            }
            got["walk_ms"] = timed = to - from;
            got["walk_cpu_ms"] = player.CpuMs() - cpuFrom;
            player.Term();
        }
        const bench_player::PlayerEnd end = player.Wait(std::chrono::seconds(120));
        if (!end.exited || end.status != 0) {
            failure = "the player did not end well on TERM (status " + std::to_string(end.status) + ")";
            break;
        }
        got[termDuringWalk ? "term_ms" : "close_ms"] = end.ms;
        if (termDuringWalk) {
            timed = end.ms;
        }
        got["rows_kept"] = RowsIn(list, OutOfReachFolder(work));
        state.SetIterationTime(timed / 1000.0);
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    Record(state, family, side, got);
}

// A player's log as it grows: how often each of a few lines has come so far, and when each came first.
// The log stays open, so that a look at what it gained costs one read.
class LogLines {
public:
    explicit LogLines(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~LogLines() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // Reads what the log gained; only whole lines are counted.
    void Read() {
        char buffer[1 << 16];
        ssize_t n = 0;
        while (fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0) {
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        std::size_t from = 0;
        for (std::size_t end = pending_.find('\n'); end != std::string::npos;
             end = pending_.find('\n', from)) {
            const std::string_view line(pending_.data() + from, end - from);
            for (auto& [text, seen] : seen_) {
                if (line.find(text) != std::string_view::npos && seen.count++ == 0) {
                    seen.first = std::chrono::steady_clock::now();
                }
            }
            from = end + 1;
        }
        pending_.erase(0, from);
    }
    void Watch(const std::string& text) { seen_[text]; }
    int Count(const std::string& text) const { return seen_.at(text).count; }
    std::chrono::steady_clock::time_point First(const std::string& text) const {
        return seen_.at(text).first;
    }

private:
    struct Seen {
        int count = 0;
        std::chrono::steady_clock::time_point first;
    };
    int fd_;
    std::string pending_;
    std::map<std::string, Seen> seen_;
};

// Asks the running player of `folder` to come to the front, as a later start with nothing to hand over
// does; false when it did not take the request.
bool AskToFront(const PlayerFolder& folder) {
    const std::string path = folder.Runtime() + "/kalevo/socket";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return false;
    }
    const timeval limit{10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const char request = 'A';
    char answer = 0;
    const bool taken = connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
                       send(s, &request, 1, MSG_NOSIGNAL) == 1 && read(s, &answer, 1) == 1 &&
                       answer == request;
    close(s);
    return taken;
}

void RunDeletedWalk(benchmark::State& state, const char* side, const char* variable) {
    const auto [built, work, song] = WalkRunOrSkip(state, variable);
    if (song.empty()) {
        return;
    }
    constexpr const char* kStarted = "looking past rows that do not open";
    constexpr const char* kEnded = "the look for a song that opens ended";
    constexpr const char* kHanded = "shell: handed over:";
    constexpr const char* kFront = "brought to the front by a later start";
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::map<std::string, double> got;
    std::string failure;
    for (auto _ : state) {
        PlayerFolder folder(built, work);
        folder.WriteData("playlist.dat", DeletedListText(work));
        fs::create_directories(DeletedFolder(work));
        std::ofstream(DeletedFolder(work) + "cover.jpg") << "a file the songs' folder still holds";
        const std::string list = folder.Data("playlist.dat");
        PlayerProcess player(folder, {}, {});
        if (player.WaitForLog("start-up done", std::chrono::seconds(120)) < 0) {
            failure = "the player did not start: " + player.Log();
            break;
        }
        LogLines log(player.LogPath());
        for (const char* text : {kStarted, kEnded, kHanded, kFront}) {
            log.Watch(text);
        }
        {
            PlayerProcess later(folder, {}, {song}, "later.log");
            const bench_player::PlayerEnd handed = later.Wait(std::chrono::seconds(60));
            if (!handed.exited || handed.status != 0) {
                failure = "the later start did not hand its song over: " + later.Log();
                break;
            }
        }
        // The song plays for a second, then the look goes past every row; the window is asked to the
        // front all the while, the next request as soon as it handled the last. The first request waits
        // for the opening of the song handed over, which is no part of the look, and is not counted.
        const auto limit = Clock::now() + std::chrono::seconds(120);
        double cpuFrom = -1, cpuTo = -1;
        const auto readLog = [&] {
            log.Read();
            if (cpuFrom < 0 && log.Count(kStarted) > 0) {
                cpuFrom = player.CpuMs();
            }
            if (cpuTo < 0 && log.Count(kEnded) > 0) {
                cpuTo = player.CpuMs();
            }
        };
        while (log.Count(kHanded) == 0 && Clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            readLog();
        }
        double stretch = 0;
        for (bool first = true; log.Count(kEnded) == 0 && Clock::now() < limit; first = false) {
            const int answered = log.Count(kFront);
            const auto asked = Clock::now();
            if (!AskToFront(folder)) {
                failure = "the player did not take the request to come to the front";
                break;
            }
            while (log.Count(kFront) == answered && Clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                readLog();
            }
            if (!first) {
                stretch = std::max(stretch, ms(Clock::now() - asked));
            }
        }
        if (!failure.empty()) {
            break;
        }
        if (log.Count(kStarted) == 0 || log.Count(kEnded) == 0) {
            failure = "the look did not start and end: " + bench_player::LogTail(player.Log());
            break;
        }
        got["walk_ms"] = ms(log.First(kEnded) - log.First(kStarted));
        got["walk_cpu_ms"] = cpuTo - cpuFrom;
        got["stretch_ms"] = stretch;
        player.Term();
        const bench_player::PlayerEnd end = player.Wait(std::chrono::seconds(120));
        if (!end.exited || end.status != 0) {
            failure = "the player did not end well on TERM (status " + std::to_string(end.status) + ")";
            break;
        }
        got["rows_left"] = RowsIn(list, DeletedFolder(work));
        if (got["rows_left"] != 0) {
            failure = "the deleted songs stayed in the stored list";
            break;
        }
        state.SetIterationTime(got["walk_ms"] / 1000.0);
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    Record(state, "WalkPastDeletedRows", side, got);
}

void NewOverOld(benchmark::State& state, const char* family) {
    for (auto _ : state) {
    }
    const Figures& results = Results(family);
    const auto old = results.find("old");
    const auto now = results.find("new");
    if (old == results.end() || now == results.end()) {
        state.SkipWithError("no run of both sides to compare");
        return;
    }
    for (const auto& [name, values] : now->second) {
        const auto peer = old->second.find(name);
        if (peer != old->second.end() && !peer->second.empty() && Median(peer->second) > 0) {
            state.counters[name] = Median(values) / Median(peer->second);
        }
    }
}

// The sides in turns, so that whatever else the machine does falls on both alike.
[[maybe_unused]] const bool registered = [] {
    const int rounds = FromEnv("KALEVO_BENCH_ROUNDS", 3);
    const auto add = [](const std::string& name, auto run) {
        benchmark::RegisterBenchmark(name.c_str(), run)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (const std::string family :
         {"PlayerWithStoredList", "WalkPastRowsOutOfReach", "TermDuringWalk", "WalkPastDeletedRows"}) {
        for (int round = 1; round <= rounds; ++round) {
            for (const char* side : {"old", "new"}) {
                const char* variable = side == std::string("old") ? kOldVar : kNewVar;
                const std::string name = family + "/" + side + "/round:" + std::to_string(round);
                if (family == "PlayerWithStoredList") {
                    add(name,
                        [side, variable](benchmark::State& state) { RunPlayer(state, side, variable); });
                } else if (family == "WalkPastDeletedRows") {
                    add(name,
                        [side, variable](benchmark::State& state) { RunDeletedWalk(state, side, variable); });
                } else {
                    const bool term = family == "TermDuringWalk";
                    add(name, [side, variable, term](benchmark::State& state) {
                        RunWalk(state, side, variable, term);
                    });
                }
            }
        }
        benchmark::RegisterBenchmark((family + "/new_over_old").c_str(), [family](benchmark::State& state) {
            NewOverOld(state, family.c_str());
        })->Iterations(1);
    }
    return true;
}();

} // namespace
