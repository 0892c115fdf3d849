// What a decode reads of a picture: a 16 x 16 PNG whose compressed stream runs on past its rows for
// a mebibyte or a gibibyte of zeros (a 1 MB file), decoded whole (a preset's texture), reduced (its
// thumbnail) and to a size (a start page's picture); and a 4000 x 3000 GIF drawn at 200 x 150, read to that
// size within the pixels a start page lets a read hold, against its whole decode premultiplied and resized.
// "shown" counts the decodes that gave a picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/image_decode.h"
#include "tests/support/gif_files.h"
#include "tests/support/png_files.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The file with a tail of 2^`log2` bytes of zeros.
const Bytes& TailedPng(std::int64_t log2) {
    static std::map<std::int64_t, Bytes> files;
    Bytes& file = files[log2];
    if (file.empty()) {
        file = pngtest::PngWithTail(false, std::uint64_t{1} << log2).file;
    }
    return file;
}

// A sound 4000 x 3000 GIF of 256 colours in smooth bands, as a photograph reduced to a palette is.
const std::string& BigGif() {
    static const std::string file = [] {
        giftest::Frame frame;
        frame.width = 4000;
        frame.height = 3000;
        for (int i = 0; i < 256; ++i) {
            frame.colours.push_back({static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                                     static_cast<GifByteType>((i * 7) & 0xFF)});
        }
        frame.indices.resize(static_cast<std::size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                frame.indices[static_cast<std::size_t>(y) * frame.width + x] =
                    static_cast<unsigned char>((x / 16 + y / 12 + (x * y) / 4096) & 0xFF);
            }
        }
        return giftest::EncodeGif(frame);
    }();
    return file;
}

plat::DecodeLimits StartPageLimits() {
    plat::DecodeLimits limits;
    limits.maxReadPixels = 4 << 20;
    return limits;
}

// One decode an iteration; "shown" counts those that gave a picture.
template <class DecodeInto>
void CountShown(benchmark::State& state, const DecodeInto& decode) {
    int shown = 0;
    for (auto _ : state) {
        plat::DecodedImage image;
        shown += decode(&image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["shown"] = shown;
}

void BM_TailedPngWhole(benchmark::State& state) {
    const Bytes& file = TailedPng(state.range(0));
    CountShown(state, [&file](plat::DecodedImage* image) {
        return plat::DecodeImage(file.data(), file.size(), image);
    });
    state.counters["file_kb"] = static_cast<double>(file.size()) / 1024;
}
BENCHMARK(BM_TailedPngWhole)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_TailedPngReduced(benchmark::State& state) {
    const Bytes& file = TailedPng(state.range(0));
    CountShown(state, [&file](plat::DecodedImage* image) {
        int scale = 0;
        return plat::DecodeImageReduced(file.data(), file.size(), 8, image, &scale);
    });
}
BENCHMARK(BM_TailedPngReduced)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_TailedPngToSize(benchmark::State& state) {
    const Bytes& file = TailedPng(state.range(0));
    CountShown(state, [&file](plat::DecodedImage* image) {
        return plat::DecodeImageToSize(file.data(), file.size(), 8, 8, image, {}, StartPageLimits());
    });
}
BENCHMARK(BM_TailedPngToSize)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_BigGifToSize(benchmark::State& state) {
    const std::string& file = BigGif();
    const plat::DecodeLimits limits = state.range(0) ? StartPageLimits() : plat::DecodeLimits{};
    CountShown(state, [&file, &limits](plat::DecodedImage* image) {
        return plat::DecodeImageToSize(file.data(), file.size(), 200, 150, image, {}, limits);
    });
}
// 0: the default limits, within which the picture may be read whole; 1: a start page's.
BENCHMARK(BM_BigGifToSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BigGifWholeResized(benchmark::State& state) {
    const std::string& file = BigGif();
    for (auto _ : state) {
        plat::DecodedImage image, resized;
        plat::DecodeImage(file.data(), file.size(), &image);
        plat::ResizeImage(image, 200, 150, &resized);
        benchmark::DoNotOptimize(resized.pixels.data());
    }
}
BENCHMARK(BM_BigGifWholeResized)->Unit(benchmark::kMillisecond);

} // namespace
