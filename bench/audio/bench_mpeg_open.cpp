// Opening MPEG audio files, the reader against its earlier version side by side: a one-hour file of one
// rate (libmpg123 plays it on its own positions, so the frame map only has to tell it is uniform), and a
// hostile one whose first 4,100 frames alternate between rates before two long runs. Also the cost of a
// seek into that file's frames of mixed rates, which decodes up to half a second to land exactly.
// The files are made once per build tree from short pieces encoded with lame, their frames repeated.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/audio/mpeg_open_before.h"
#include "plugins/decoder_mpeg/mpeg_source.h"
#include "tests/plugins/decoders/mpeg_frames.h"

namespace {

namespace fs = std::filesystem;

// The frames of a sweep encoded by lame; each decodes alone (no bit reservoir). Empty without lame or sox.
std::vector<mpegtest::Bytes> Encode(unsigned rate, int kbps, double seconds) {
    const std::string mp3 = (fs::current_path() / ("piece-" + std::to_string(rate) + ".mp3")).string();
    char command[512];
    std::snprintf(command, sizeof(command),
                  "sox -V1 -n -r %u -c 2 -b 16 -t wav - synth %g sine 200:2000 vol 0.3 2>/dev/null | "
                  "lame --quiet -t --nores -b %d --resample %g - '%s' 2>/dev/null",
                  rate, seconds, kbps, rate / 1000.0, mp3.c_str());
    if (std::system(command) != 0)
        return {};
    std::vector<mpegtest::Bytes> frames;
    if (std::FILE* f = std::fopen(mp3.c_str(), "rb")) {
        mpegtest::Bytes bytes;
        std::uint8_t buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof(buf), f)) > 0;)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
        frames = mpegtest::Layer3Frames(bytes);
    }
    fs::remove(mp3);
    return frames;
}

// Writes the file once per build tree: `lay` gets the pieces' frames by rate and appends the stream.
template <typename Lay>
std::string MakeOnce(const char* name, Lay lay) {
    const std::string path = (fs::current_path() / name).string();
    if (fs::exists(path))
        return path;
    const auto a = Encode(48000, 128, 12), b = Encode(44100, 128, 12), c = Encode(8000, 8, 12);
    if (a.size() < 400 || b.size() < 400 || c.size() < 100)
        return {};
    mpegtest::Bytes stream;
    lay(stream, a, b, c);
    std::FILE* f = std::fopen((path + ".part").c_str(), "wb");
    if (!f)
        return {};
    const bool ok = std::fwrite(stream.data(), 1, stream.size(), f) == stream.size();
    if (std::fclose(f) != 0 || !ok)
        return {};
    fs::rename(path + ".part", path);
    return path;
}

using Frames = std::vector<mpegtest::Bytes>;
void Append(mpegtest::Bytes& out, const mpegtest::Bytes& frame) {
    out.insert(out.end(), frame.begin(), frame.end());
}

// One hour at 44.1 kHz, 128 kbit/s.
std::string OneHour() {
    static const std::string path =
        MakeOnce("one-hour.mp3", [](mpegtest::Bytes& out, const Frames&, const Frames& b, const Frames&) {
            for (size_t n = 0; n < size_t(3600 * 44100 / 1152); ++n)
                Append(out, b[n % b.size()]);
        });
    return path;
}

// 4,100 frames alternating between 48 and 44.1 kHz after a few of one kind (a stream's start must look
// steady to libmpg123), then 10,000 frames at 8 kHz and 10,000 at 44.1 kHz: about 20 minutes.
std::string ManyRuns() {
    static const std::string path = MakeOnce(
        "many-runs.mp3", [](mpegtest::Bytes& out, const Frames& a, const Frames& b, const Frames& c) {
            for (size_t n = 0; n < 8; ++n)
                Append(out, a[n]);
            for (size_t n = 0; n < 2050; ++n)
                Append(out, a[n % a.size()]), Append(out, b[n % b.size()]);
            for (size_t n = 0; n < 10000; ++n)
                Append(out, c[n % c.size()]);
            for (size_t n = 0; n < 10000; ++n)
                Append(out, b[n % b.size()]);
        });
    return path;
}

using Opener = std::unique_ptr<PcmSource> (*)(std::unique_ptr<ByteSource>);

void BM_Open(benchmark::State& state, Opener open, std::string (*file)()) {
    const std::string path = file();
    if (path.empty()) {
        state.SkipWithError("lame or sox is not installed");
        return;
    }
    for (auto _ : state) {
        auto source = open(OpenFileSource(path));
        if (!source) {
            state.SkipWithError("the file did not open");
            return;
        }
        benchmark::DoNotOptimize(source->Frames());
    }
}
BENCHMARK_CAPTURE(BM_Open, one_hour_before, OpenMpegSourceBefore, OneHour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, one_hour_now, OpenMpegSource, OneHour)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, many_runs_before, OpenMpegSourceBefore, ManyRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, many_runs_now, OpenMpegSource, ManyRuns)->Unit(benchmark::kMillisecond);

// Seeks to moments spread over the alternating frames, each followed by one block of sound.
void BM_SeekAmongMixedFrames(benchmark::State& state, Opener open) {
    const std::string path = ManyRuns();
    auto source = path.empty() ? nullptr : open(OpenFileSource(path));
    if (!source) {
        state.SkipWithError("lame or sox is not installed, or the file did not open");
        return;
    }
    std::int16_t block[2 * 1024];
    std::uint64_t at = 0;
    for (auto _ : state) {
        at = (at + 48000 * 7 + 12345) % (48000 * 100);
        source->SeekFrame(at);
        benchmark::DoNotOptimize(source->ReadFrames(block, 1024));
    }
}
BENCHMARK_CAPTURE(BM_SeekAmongMixedFrames, before, OpenMpegSourceBefore)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SeekAmongMixedFrames, now, OpenMpegSource)->Unit(benchmark::kMicrosecond);

} // namespace
