// The size of the stored play list, counted before every addition to the list: on a list as large as
// the limit lets it grow (the rows of a 64 MB M3U list of ordinary songs), beside what adding one song
// costs anyway (a decoder opens it to measure it).
#include <benchmark/benchmark.h>

#include <string>

#include "panels/player/player_bar.h"
#include "panels/player/set_play_list.h"

namespace {

void StoredSizeOfAFullList(benchmark::State& state) {
    UISetPlayList list;
    UIMainFrame bar;
    bar.PlayList = &list;
    for (int i = 0; i < state.range(0); ++i) {
        const std::string n = std::to_string(i);
        const std::string title = "Artist " + n + " - Title of the song " + n;
        const std::string path = "/home/user/Music/Artist " + n + "/Album/" + n + " - Title of the song.mp3";
        list.AddItem(title.c_str(), "3:20", PropValue(path.c_str()), PropValue(""));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bar.StoredPlayListSize());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// 507,936 rows: what the 64 MB list of the measurements holds.
BENCHMARK(StoredSizeOfAFullList)->Arg(507936)->Unit(benchmark::kMillisecond);
