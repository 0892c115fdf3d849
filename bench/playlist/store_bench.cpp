// Storing the play list after a song is added to a list of `held` songs. The old way (kept here as the
// reference peer) wrote the whole list on the window's thread after each addition: through a temporary
// file, synced and renamed over "playlist.dat". The player now hands the new rows to the stored list's
// writer, which appends them on a thread of its own. Measured for both: the window's time per addition
// (the benchmark's time; the writer's own work is left out while it is waited for) and the bytes the
// process wrote per addition, the writer's included (counter "written_bytes", from /proc/self/io).
// The "Removal" cases take a row out before each addition: then the new way, too, writes the whole
// list, and the window's share is putting the list's text together.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/playlist/songs.h"
#include "bench/playlist/stored_list_folder.h"
#include "core/text/text_mode.h"
#include "panels/player/m3u_file.h"
#include "panels/player/play_list_store.h"
#include "panels/player/set_play_list.h"

namespace {

using benchsongs::kLength;
using benchsongs::SongNumber;

// The bytes the process handed to write calls so far.
std::uint64_t WrittenBytes() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") {
            return value;
        }
    }
    return 0;
}

enum class Way { Old, New };

void Store(benchmark::State& state, Way way, bool removal) {
    const int held = static_cast<int>(state.range(0));
    const benchsongs::StoredListFolder folder("kalevo-store-bench");
    const std::string path = folder.ListPath();
    UISetPlayList list;
    if (!folder.FillAndStore(list, held)) {
        state.SkipWithError("the list cannot be written");
        return;
    }
    // The old way has no writer: the store stays idle.
    PlayListStore store;
    if (way == Way::New) {
        store.Begin(path, textmode::kTextFileCap, PlayListStore::Filed{list.rows.size(), list.StoredBytes()},
                    nullptr);
        list.StartEditLog();
    }
    list.TakeFirstChange();
    int next = held;
    const std::uint64_t before = WrittenBytes();
    for (auto _ : state) {
        if (removal) {
            list.selection = {0};
            list.RemoveSelectedItems();
        }
        benchsongs::AddSong(list, next++);
        if (way == Way::Old) {
            WriteM3UFile(path, list.StoredEntries(), textmode::kTextFileCap);
        } else {
            list.HandOverTo(store);
            state.PauseTiming();
            store.WaitUntilWritten();
            state.ResumeTiming();
        }
    }
    list.HandOverTo(store, true);
    store.Finish([&list] { return list.StoredRows(); });
    const double additions = static_cast<double>(state.iterations());
    state.counters["written_bytes"] = static_cast<double>(WrittenBytes() - before) / additions;
    state.counters["list_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void OldAddition(benchmark::State& state) {
    Store(state, Way::Old, false);
}
void NewAddition(benchmark::State& state) {
    Store(state, Way::New, false);
}
void OldRemoval(benchmark::State& state) {
    Store(state, Way::Old, true);
}
void NewRemoval(benchmark::State& state) {
    Store(state, Way::New, true);
}

// An ordinary list, and the 500,000 songs of a large library (57 MB on disk), where one old write
// takes a good part of a second: a few additions say enough.
#define KALEVO_STORE_CASES(bench)                                                                            \
    BENCHMARK(bench)->Arg(1000)->Unit(benchmark::kMicrosecond);                                              \
    BENCHMARK(bench)->Arg(500000)->Iterations(12)->Unit(benchmark::kMillisecond)

KALEVO_STORE_CASES(OldAddition);
KALEVO_STORE_CASES(NewAddition);
KALEVO_STORE_CASES(OldRemoval);
KALEVO_STORE_CASES(NewRemoval);

} // namespace
