// The window's share of an addition to a large play list when the stored list must be written whole:
// after a row was taken out, after rows were moved, and after the file changed behind the player's
// back (the writer finds that it cannot append and asks for the whole list). The benchmark's time is
// the window's thread alone: the edit, the addition and the hand-over to the writer, whose own work is
// left out while it is waited for (counter "writer_ms"). The old way (kept as the reference peer in
// old_whole_text.h) put the whole list's text together on the window's thread; the new way copies the
// rows' raw texts, and the writer formats them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

#include "bench/playlist/old_whole_text.h"
#include "bench/playlist/songs.h"
#include "core/text/text_mode.h"
#include "panels/player/m3u_file.h"
#include "panels/player/play_list_store.h"
#include "panels/player/set_play_list.h"

namespace {

using benchsongs::kLength;
using benchsongs::SongNumber;

void Add(UISetPlayList& list, int number) {
    const benchsongs::Song s = SongNumber(number);
    list.AddItem(s.title.c_str(), kLength, PropValue(s.path.c_str()), PropValue(""));
}

enum class Way { Old, New };
enum class Edit { Removal, Move, Behind };

void HandOver(benchmark::State& state, Way way, Edit edit) {
    const int held = static_cast<int>(state.range(0));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kalevo-hand-over-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "playlist.dat").string();
    UISetPlayList list;
    for (int i = 0; i < held; ++i) {
        Add(list, i);
    }
    if (!WriteM3UFile(path, list.StoredEntries())) {
        state.SkipWithError("the list cannot be written");
        return;
    }
    std::atomic<bool> asked{false};
    PlayListStore store;
    if (way == Way::New) {
        store.Begin(path, textmode::kTextFileCap, true, list.rows.size(), kM3UHeaderSize + list.StoredBytes(),
                    [&asked] { asked = true; });
    }
    list.TakeFirstChange();
    int next = held;
    double writerMs = 0;
    for (auto _ : state) {
        if (edit == Edit::Behind) {
            // Another program cut the file short: the writer cannot append to it.
            state.PauseTiming();
            std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
            state.ResumeTiming();
        } else if (edit == Edit::Removal) {
            list.selection = {0};
            list.RemoveSelectedItems();
        } else {
            // The first row moved one down, as a drag does; marked as the drag marks it.
            std::swap(list.rows[0], list.rows[1]);
            list.DescribeRow(0, list.rows[0]->text, list.rows[0]->secondText);
        }
        Add(list, next++);
        if (way == Way::Old) {
            std::string text = oldstore::WholeText(list);
            benchmark::DoNotOptimize(text.data());
            // The old writer freed the text on its own thread.
            state.PauseTiming();
            std::string().swap(text);
            state.ResumeTiming();
            continue;
        }
        store.Update(list);
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        store.WaitUntilWritten();
        const bool again = asked.exchange(false);
        state.ResumeTiming();
        if (again) {
            store.Update(list);
        }
        state.PauseTiming();
        store.WaitUntilWritten();
        writerMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    store.Finish(list);
    state.counters["writer_ms"] = writerMs / static_cast<double>(state.iterations());
    std::filesystem::remove_all(folder);
}

void OldRemoval(benchmark::State& state) {
    HandOver(state, Way::Old, Edit::Removal);
}
void NewRemoval(benchmark::State& state) {
    HandOver(state, Way::New, Edit::Removal);
}
void OldMove(benchmark::State& state) {
    HandOver(state, Way::Old, Edit::Move);
}
void NewMove(benchmark::State& state) {
    HandOver(state, Way::New, Edit::Move);
}
void OldBehind(benchmark::State& state) {
    HandOver(state, Way::Old, Edit::Behind);
}
void NewBehind(benchmark::State& state) {
    HandOver(state, Way::New, Edit::Behind);
}

// An ordinary list, and the 500,000 songs of a large library (57 MB on disk).
#define KALEVO_HAND_OVER_CASES(bench)                                                                        \
    BENCHMARK(bench)->Arg(1000)->Unit(benchmark::kMicrosecond);                                              \
    BENCHMARK(bench)->Arg(500000)->Iterations(12)->Unit(benchmark::kMillisecond)

KALEVO_HAND_OVER_CASES(OldRemoval);
KALEVO_HAND_OVER_CASES(NewRemoval);
KALEVO_HAND_OVER_CASES(OldMove);
KALEVO_HAND_OVER_CASES(NewMove);
KALEVO_HAND_OVER_CASES(OldBehind);
KALEVO_HAND_OVER_CASES(NewBehind);

} // namespace
