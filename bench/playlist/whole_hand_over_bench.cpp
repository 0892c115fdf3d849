// The window's share of an addition to a large play list when the stored list must be written whole:
// after a row was taken out, after rows were moved (dragged), and after the file changed behind the
// player's back. The benchmark's time is the window's thread alone: the edit, the addition and the
// hand-over to the writer, whose own work is left out while it is waited for (counter "writer_ms").
// Three ways, the first two kept as reference peers in old_whole_text.h: "Old" put the whole list's
// text together on the window's thread; "Copy" copied every row's raw texts for the writer to format;
// "New" hands the writer the edits, which it replays on its own copy of the rows.
//
// The "Start" cases: the window's share of a start with a stored list (reading it into the list and
// starting the writer). "Old" starts the writer without a copy (the way before it kept one); "New"
// has the writer read its copy from the file, off the window's thread (counter "copy_ms"): the file's
// bytes as they are, split into its entries.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bench/playlist/old_whole_text.h"
#include "bench/playlist/songs.h"
#include "bench/playlist/stored_list_folder.h"
#include "core/text/text_mode.h"
#include "panels/player/m3u_file.h"
#include "panels/player/play_list_store.h"
#include "panels/player/set_play_list.h"

namespace {

using benchsongs::kLength;
using benchsongs::SongNumber;

enum class Way { Old, Copy, New };
enum class Edit { Removal, Move, Behind };

void HandOver(benchmark::State& state, Way way, Edit edit) {
    const int held = static_cast<int>(state.range(0));
    const benchsongs::StoredListFolder folder("kalevo-hand-over-bench");
    const std::string path = folder.ListPath();
    UISetPlayList list;
    if (!folder.FillAndStore(list, held)) {
        state.SkipWithError("the list cannot be written");
        return;
    }
    std::atomic<bool> asked{false};
    PlayListStore store;
    if (way == Way::New) {
        store.Begin(path, textmode::kTextFileCap, PlayListStore::Filed{list.rows.size(), list.StoredBytes()},
                    [&asked] { asked = true; });
        list.StartEditLog();
        // The writer reads its copy of the list at the start (the "Start" cases measure that); a file
        // changed while it reads would cost it the copy.
        store.WaitUntilWritten();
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
            // The first row dragged one down.
            list.selection = {0};
            list.focusRow = 0;
            list.DragRowsTo(1);
        }
        benchsongs::AddSong(list, next++);
        if (way == Way::Old) {
            std::string text = oldstore::WholeText(list);
            benchmark::DoNotOptimize(text.data());
            // The old writer freed the text on its own thread.
            state.PauseTiming();
            std::string().swap(text);
            state.ResumeTiming();
            continue;
        }
        if (way == Way::Copy) {
            oldstore::RawRows rows = oldstore::RawCopy(list);
            benchmark::DoNotOptimize(rows.bytes.data());
            // That writer, too, freed the rows on its own thread.
            state.PauseTiming();
            rows = {};
            state.ResumeTiming();
            continue;
        }
        list.HandOverTo(store);
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        store.WaitUntilWritten();
        const bool again = asked.exchange(false);
        state.ResumeTiming();
        if (again) {
            list.HandOverTo(store);
        }
        state.PauseTiming();
        store.WaitUntilWritten();
        writerMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    list.HandOverTo(store, true);
    store.Finish([&list] { return list.StoredRows(); });
    state.counters["writer_ms"] = writerMs / static_cast<double>(state.iterations());
}

void Start(benchmark::State& state, Way way) {
    const int held = static_cast<int>(state.range(0));
    const benchsongs::StoredListFolder folder("kalevo-start-bench");
    const std::string path = folder.ListPath();
    {
        UISetPlayList list;
        if (!folder.FillAndStore(list, held)) {
            state.SkipWithError("the list cannot be written");
            return;
        }
    }
    double copyMs = 0;
    for (auto _ : state) {
        auto list = std::make_unique<UISetPlayList>();
        PlayListStore store;
        // As the start reads the stored list: each entry becomes a row as it is read.
        ReadM3UFile(path, [&list](PlayListEntry&& entry) {
            list->AddEntry(std::move(entry));
            return true;
        });
        std::optional<PlayListStore::Filed> filed;
        if (way == Way::New) {
            filed = PlayListStore::Filed{list->rows.size(), list->StoredBytes()};
        }
        store.Begin(path, textmode::kTextFileCap, filed, nullptr);
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        store.WaitUntilWritten();
        copyMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        store.Finish(nullptr);
        list.reset();
        state.ResumeTiming();
    }
    state.counters["copy_ms"] = copyMs / static_cast<double>(state.iterations());
}

// An ordinary list, and the 500,000 songs of a large library (57 MB on disk), each a bounded count of
// times: the new way's share of the window is so small that a timed run would write (and sync) the
// list whole tens of thousands of times.
#define KALEVO_HAND_OVER_CASES(bench, name, ...)                                                             \
    BENCHMARK_CAPTURE(bench, name, __VA_ARGS__)->Arg(1000)->Iterations(300)->Unit(benchmark::kMicrosecond);  \
    BENCHMARK_CAPTURE(bench, name, __VA_ARGS__)->Arg(500000)->Iterations(12)->Unit(benchmark::kMillisecond)

KALEVO_HAND_OVER_CASES(HandOver, OldRemoval, Way::Old, Edit::Removal);
KALEVO_HAND_OVER_CASES(HandOver, CopyRemoval, Way::Copy, Edit::Removal);
KALEVO_HAND_OVER_CASES(HandOver, NewRemoval, Way::New, Edit::Removal);
KALEVO_HAND_OVER_CASES(HandOver, OldMove, Way::Old, Edit::Move);
KALEVO_HAND_OVER_CASES(HandOver, CopyMove, Way::Copy, Edit::Move);
KALEVO_HAND_OVER_CASES(HandOver, NewMove, Way::New, Edit::Move);
KALEVO_HAND_OVER_CASES(HandOver, OldBehind, Way::Old, Edit::Behind);
KALEVO_HAND_OVER_CASES(HandOver, CopyBehind, Way::Copy, Edit::Behind);
KALEVO_HAND_OVER_CASES(HandOver, NewBehind, Way::New, Edit::Behind);
KALEVO_HAND_OVER_CASES(Start, OldStart, Way::Old);
KALEVO_HAND_OVER_CASES(Start, NewStart, Way::New);

} // namespace
