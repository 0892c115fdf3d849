// One stereo frame of analysis (both transforms, decibels, peaks, merge, sort, note records) for every
// FFT size, the transform alone, and the transform against FFTW's real transform of the same sizes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/analysis/spectrum_analysis.h"
#include "libs/veltane/veltane.h"
#include "tests/engine/analysis/reference_fft.h"

#if KALEVO_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

// A music-like frame: a chord with overtones in both channels, panned apart, plus a little noise.
std::vector<std::uint8_t> MakePcm(int n) {
    std::vector<std::uint8_t> pcm(4 * n);
    unsigned seed = 1;
    const double tones[] = {220.0, 277.18, 329.63, 440.0, 659.26, 880.0, 1318.5, 2637.0};
    for (int i = 0; i < n; ++i) {
        double l = 0, r = 0;
        for (int t = 0; t < 8; ++t) {
            const double v = std::sin(2 * M_PI * tones[t] * i / 44100.0) * 3000.0 / (1 + t % 3);
            l += v * (t % 2 ? 0.6 : 1.0);
            r += v * (t % 2 ? 1.0 : 0.6);
        }
        seed = seed * 1103515245u + 12345u;
        const double noise = static_cast<int>((seed >> 16) % 200) - 100;
        const std::int16_t ls = static_cast<std::int16_t>(l + noise),
                           rs = static_cast<std::int16_t>(r - noise);
        std::memcpy(&pcm[4 * i], &ls, 2);
        std::memcpy(&pcm[4 * i + 2], &rs, 2);
    }
    return pcm;
}

void StereoFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto analysis = std::make_unique<CSpectrumAnalysis>();
    analysis->Setup(n);
    auto notes = std::make_unique<CNoteAnalyzer>();
    CVeltane colours;
    const std::vector<std::uint8_t> pcm = MakePcm(n);
    std::vector<double> ath(n / 2);
    for (int k = 0; k < n / 2; ++k) {
        ath[k] = 20.0 - 15.0 * std::exp(-std::pow((k * 44100.0 / n - 3300.0) / 2000.0, 2));
    }
    std::vector<float> contrast(100);
    for (int i = 0; i < 100; ++i) {
        contrast[i] = std::pow(i / 99.0f, 1.5f);
    }
    int records = 0;
    for (auto _ : state) {
        analysis->LoadPcm(pcm.data(), true);
        analysis->ComputeSpectra(true);
        analysis->DetectPeaks(ath.data(), contrast.data(), true);
        const int count = analysis->BuildAudioInput(100, true);
        notes->Clear();
        notes->SetVeltane(&colours);
        notes->SetSampleFormat(44100, n);
        notes->SetInput(analysis->AnalyzerInput.data(), count);
        notes->Analyze();
        records = notes->NoteCount;
        benchmark::DoNotOptimize(notes->NoteRecords.data());
    }
    state.counters["peaks"] = analysis->PeakCount;
    state.counters["notes"] = records;
}
BENCHMARK(StereoFrame)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);

std::vector<double> Signal(int n) {
    std::vector<double> x(n);
    const std::vector<std::uint8_t> pcm = MakePcm(n);
    for (int i = 0; i < n; ++i) {
        std::int16_t v;
        std::memcpy(&v, &pcm[4 * i], 2);
        x[i] = v;
    }
    return x;
}

// One channel: input and transform, no magnitudes (both sides below leave those out alike). The
// counter is the largest magnitude difference from the first-written radix-2 transform, relative to
// full scale.
void Transform(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto fft = std::make_unique<CFFT>();
    fft->Init(n);
    const std::vector<double> x = Signal(n);
    for (auto _ : state) {
        fft->SetInput(x.data(), n);
        fft->Transform();
        benchmark::DoNotOptimize(fft->RealOutput());
        benchmark::ClobberMemory();
    }
    std::vector<double> mags(n / 2);
    fft->GetMagnitudes(mags.data());
    const std::vector<double> reference = ReferenceMagnitudes(x);
    double worst = 0;
    for (int k = 0; k < n / 2; ++k) {
        worst = std::max(worst, std::fabs(mags[k] - reference[k]) / 16384.0);
    }
    state.counters["diff_vs_reference"] = worst;
}
BENCHMARK(Transform)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);

#if KALEVO_BENCH_FFTW
// Our transform and FFTW's real-to-complex one on the same input, each copying its input and
// transforming, nothing more. They run in turns within each iteration, batch by batch, so that both
// meet the same machine state; the time reported is the pair's, and "ratio" is ours over FFTW's.
void TransformVersusFftw(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 16;
    const int n = static_cast<int>(state.range(0));
    auto fft = std::make_unique<CFFT>();
    fft->Init(n);
    double* in = fftw_alloc_real(n);
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    const std::vector<double> x = Signal(n);
    std::chrono::duration<double> ours{}, theirs{};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            fft->SetInput(x.data(), n);
            fft->Transform();
            benchmark::DoNotOptimize(fft->RealOutput());
            benchmark::ClobberMemory();
        }
        const auto middle = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            std::memcpy(in, x.data(), sizeof(double) * n);
            fftw_execute(plan);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
        const auto end = Clock::now();
        ours += middle - start;
        theirs += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const double runs = double(state.iterations()) * kBatch;
    state.counters["ours_us"] = ours.count() * 1e6 / runs;
    state.counters["fftw_us"] = theirs.count() * 1e6 / runs;
    state.counters["ratio"] = theirs.count() > 0 ? ours.count() / theirs.count() : 0.0;
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
}
BENCHMARK(TransformVersusFftw)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
#endif

} // namespace
