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
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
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

// The runs so far, by side and counter, for the last case.
std::map<std::string, std::map<std::string, std::vector<double>>>& Results() {
    static std::map<std::string, std::map<std::string, std::vector<double>>> results;
    return results;
}

void RunPlayer(benchmark::State& state, const char* side, const char* variable) {
    const std::string built = bench_player::FolderFromEnv(variable);
    if (built.empty() || !fs::exists(fs::path(built) / "kalevo")) {
        state.SkipWithError(
            (std::string("set ") + kOldVar + " and " + kNewVar +
             " to the program folders to compare (build-old/<commit>/build/app, build/app); " + variable +
             " names none")
                .c_str());
        for (auto _ : state) {
        }
        return;
    }
    const std::string work =
        (fs::temp_directory_path() / ("kalevo-player-list-bench-" + std::to_string(::getpid()))).string();
    std::map<std::string, double> got;
    std::string failure;
    for (auto _ : state) {
        PlayerFolder folder(built, work);
        const std::string list = folder.Data("playlist.dat");
        {
            std::ofstream out(list, std::ios::binary);
            out << ListText();
        }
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
    for (const auto& [name, value] : got) {
        state.counters[name] = value;
        Results()[side][name].push_back(value);
    }
}

void NewOverOld(benchmark::State& state) {
    for (auto _ : state) {
    }
    const auto old = Results().find("old");
    const auto now = Results().find("new");
    if (old == Results().end() || now == Results().end()) {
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
    for (int round = 1; round <= rounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(("PlayerWithStoredList/old" + suffix).c_str(), RunPlayer, "old", kOldVar)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PlayerWithStoredList/new" + suffix).c_str(), RunPlayer, "new", kNewVar)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("PlayerWithStoredList/new_over_old", NewOverOld)->Iterations(1);
    return true;
}();

} // namespace
