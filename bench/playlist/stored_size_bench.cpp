// Adding songs to the play list: before each song the player checks that the stored play list stays
// within its limit. The old check summed the stored size of the whole list again for every song
// (kept here as the reference peer, OldTakes), which made adding N songs to a list of L rows cost
// N * (L + N / 2) row sizes; the player now keeps the size as a running total. Each case adds the
// same songs to the same list both ways: `held` rows in the list, `added` songs added one by one (the
// command line, a hand-over or a drop adds files this way).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/playlist/songs.h"
#include "core/text/text_mode.h"
#include "panels/player/m3u_file.h"
#include "panels/player/player_bar.h"
#include "panels/player/set_play_list.h"

namespace {

using benchsongs::kLength;
using benchsongs::Song;
using benchsongs::SongNumber;

// The check as it was: every row of the list sized again.
bool OldTakes(const UISetPlayList& list, std::uint64_t bytes) {
    std::uint64_t stored = kM3UHeaderSize;
    for (const auto& row : list.rows) {
        const char* presetList = row ? row->secondValue.AsString() : nullptr;
        if (!row || (presetList && *presetList)) {
            continue;
        }
        const char* file = row->value.AsString();
        stored += M3UEntrySize(row->text, row->secondText, file ? file : "");
    }
    return bytes <= textmode::kTextFileCap && stored <= textmode::kTextFileCap - bytes;
}

template <bool kOld>
void AddSongs(benchmark::State& state) {
    const int held = static_cast<int>(state.range(0));
    const int added = static_cast<int>(state.range(1));
    UISetPlayList list;
    UIMainFrame bar;
    bar.PlayList = &list;
    for (int i = 0; i < held; ++i) {
        const Song s = SongNumber(i);
        list.AddItem(s.title.c_str(), kLength, PropValue(s.path.c_str()), PropValue(""));
    }
    std::vector<Song> songs;
    for (int i = 0; i < added; ++i) {
        songs.push_back(SongNumber(held + i));
    }
    for (auto _ : state) {
        for (const Song& s : songs) {
            const std::uint64_t bytes = M3UEntrySize(s.title, kLength, s.path);
            bool takes = false;
            if constexpr (kOld) {
                takes = OldTakes(list, bytes);
            } else {
                takes = bar.PlayListTakes(bytes, 1);
            }
            benchmark::DoNotOptimize(takes);
            list.AddItem(s.title.c_str(), kLength, PropValue(s.path.c_str()), PropValue(""));
        }
        state.PauseTiming();
        list.TruncateTo(held);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * added);
}

void OldSumPerSong(benchmark::State& state) {
    AddSongs<true>(state);
}
void RunningTotal(benchmark::State& state) {
    AddSongs<false>(state);
}

// An ordinary list; the command line's 5,000 and 40,000 files; 3,000 files handed over to a player
// that holds 500,000 songs. The large old cases take seconds each: one iteration says enough.
#define KALEVO_PLAY_LIST_CASES(bench)                                                                        \
    BENCHMARK(bench)->Args({100, 1})->Args({100, 100})->Unit(benchmark::kMicrosecond);                       \
    BENCHMARK(bench)                                                                                         \
        ->Args({0, 5000})                                                                                    \
        ->Args({0, 40000})                                                                                   \
        ->Args({500000, 3000})                                                                               \
        ->Iterations(1)                                                                                      \
        ->Unit(benchmark::kMillisecond)

KALEVO_PLAY_LIST_CASES(OldSumPerSong);
KALEVO_PLAY_LIST_CASES(RunningTotal);

} // namespace
