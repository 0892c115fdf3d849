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

#include <zlib.h>

#include "platform/gdi/image_decode.h"
#include "tests/support/gif_files.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Chunk(Bytes& file, const char* type, const Bytes& data) {
    const std::size_t at = file.size();
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<unsigned char>(length >> shift));
    }
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc = crc32(0, file.data() + at + 4, static_cast<uInt>(data.size() + 4));
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<unsigned char>(crc >> shift));
    }
}

// 16 x 16 RGBA rows, then `zeros` bytes of zeros, in one compressed stream.
Bytes PngWithTail(std::uint64_t zeros) {
    Bytes raw;
    for (int y = 0; y < 16; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 16; ++x) {
            raw.insert(raw.end(),
                       {static_cast<unsigned char>(x * 16), static_cast<unsigned char>(y * 16), 90, 255});
        }
    }
    Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Chunk(file, "IHDR", {0, 0, 0, 16, 0, 0, 0, 16, 8, 6, 0, 0, 0});
    z_stream z{};
    deflateInit(&z, 9);
    Bytes stream, out(1 << 20), zeroes(1 << 20, 0);
    const auto deflateSome = [&](unsigned char* in, std::size_t size, int flush) {
        z.next_in = in;
        z.avail_in = static_cast<uInt>(size);
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            stream.insert(stream.end(), out.data(), out.data() + out.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    deflateSome(raw.data(), raw.size(), Z_NO_FLUSH);
    for (std::uint64_t left = zeros; left > 0; left -= std::min<std::uint64_t>(left, zeroes.size())) {
        deflateSome(zeroes.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, zeroes.size())),
                    Z_NO_FLUSH);
    }
    deflateSome(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    for (std::size_t at = 0; at < stream.size(); at += 1 << 16) {
        Chunk(file, "IDAT",
              Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                    stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + (1 << 16)))));
    }
    Chunk(file, "IEND", {});
    return file;
}

// The file with a tail of 2^`log2` bytes of zeros.
const Bytes& TailedPng(std::int64_t log2) {
    static std::map<std::int64_t, Bytes> files;
    Bytes& file = files[log2];
    if (file.empty()) {
        file = PngWithTail(std::uint64_t{1} << log2);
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

void BM_TailedPngWhole(benchmark::State& state) {
    const Bytes& file = TailedPng(state.range(0));
    int shown = 0;
    for (auto _ : state) {
        plat::DecodedImage image;
        shown += plat::DecodeImage(file.data(), file.size(), &image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["shown"] = shown;
    state.counters["file_kb"] = static_cast<double>(file.size()) / 1024;
}
BENCHMARK(BM_TailedPngWhole)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_TailedPngReduced(benchmark::State& state) {
    const Bytes& file = TailedPng(state.range(0));
    int shown = 0;
    for (auto _ : state) {
        plat::DecodedImage image;
        int scale = 0;
        shown += plat::DecodeImageReduced(file.data(), file.size(), 8, &image, &scale);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["shown"] = shown;
}
BENCHMARK(BM_TailedPngReduced)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_TailedPngToSize(benchmark::State& state) {
    const Bytes& file = TailedPng(state.range(0));
    int shown = 0;
    for (auto _ : state) {
        plat::DecodedImage image;
        shown += plat::DecodeImageToSize(file.data(), file.size(), 8, 8, &image, {}, StartPageLimits());
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["shown"] = shown;
}
BENCHMARK(BM_TailedPngToSize)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_BigGifToSize(benchmark::State& state) {
    const std::string& file = BigGif();
    const plat::DecodeLimits limits = state.range(0) ? StartPageLimits() : plat::DecodeLimits{};
    int shown = 0;
    for (auto _ : state) {
        plat::DecodedImage image;
        shown += plat::DecodeImageToSize(file.data(), file.size(), 200, 150, &image, {}, limits);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["shown"] = shown;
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
