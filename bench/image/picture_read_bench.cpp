// What a decode reads of a picture: a 16 x 16 PNG whose compressed stream runs on past its rows for
// a mebibyte or a gibibyte of zeros (a 1 MB file), decoded whole (a preset's texture), reduced (its
// thumbnail) and to a size (a start page's picture); and a 4000 x 3000 GIF drawn at 200 x 150, read to that
// size within the pixels a start page lets a read hold, against its whole decode premultiplied and resized.
// "shown" counts the decodes that gave a picture.
//
// Old against new, in one program: the decoder as it was at KALEVO_OLD_DECODER (taken from the
// repository's history when the tree is configured, bench/image/CMakeLists.txt) beside ours, on
//   TextPng/SIDE/READ/FILE   a 16 x 16 PNG behind compressed text chunks that each inflate to 8 MB
//                            (small: 4 of them; large: 128, a 1 MB file), and the plain PNG;
//   ClearGif/SIDE/READ/FILE  a 64 x 64 GIF of 4 colours whose codes start with clear codes (small:
//                            100,000; large: 10.3 million, a 3.9 MB file), and the plain GIF;
// each read as its header (info), whole (a texture), as a thumbnail (reduced by 8) and to a size as
// a start page draws it (tosize: the PNG at its own size, the GIF at 32 x 32, within a start page's
// limits); SixteenBitPng/SIDE, a 1024 x 1024 PNG of 16-bit samples decoded whole; and
//   LargeGif/SIDE/READ/KIND  a 4000 x 4000 GIF of noise, of one colour, or of a clear code after
//                            every pixel, decoded whole and to 200 x 200 within a start page's limits.
//
// Measured on 2026-12-17 (g++ release, load 3-6 on eight cores), medians of five, new against
// 23fa805: the large text-chunk PNG 0.35-0.74 ms against 1.7-3.6 s (0.0002 of old's) on every read,
// the large clear-code GIF refused in 0.17-0.25 ms against 3.3 s decoded (0.00007), though its header
// alone, which old read without its codes, takes 0.17 ms to be refused (old: 0.001 ms); the plain
// PNG and GIF 0.99-1.03 of old's on every decode (the PNG's header read 0.5 us against 0.3 us); the
// 16-bit PNG 0.93.
// Measured on 2026-12-18 (the same build and load), medians of five, new against 23fa805: the 4000 x
// 4000 GIFs whole and to 200 x 200, noise 0.85 and 0.87 of old's (120 ms, 115 ms), one colour 0.64 and
// 0.61 (86 ms, 77 ms), a clear code after every pixel 0.024 and 0.023 (124 ms and 119 ms, about the
// noise's, against 5.2 s); the plain 64 x 64 GIF 0.75-0.82.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/image_decode.h"
#include "tests/support/gif_files.h"
#include "tests/support/png_files.h"

#ifdef KALEVO_OLD_DECODER
#define plat kalevo_old_plat
#include "old_decoder/platform/gdi/image_decode.h"
#undef plat
#endif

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

// The text-chunk PNG: "plain" has none.
const Bytes& TextPng(const std::string& kind) {
    static std::map<std::string, Bytes> files;
    Bytes& file = files[kind];
    if (file.empty()) {
        const Bytes plain = pngtest::PngWithTail(false, 0).file;
        Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
        file = kind == "plain" ? plain
                               : pngtest::WithChunksAfterItsHeader(
                                     plain, {{"zTXt", pngtest::CompressedChunkData(text, 7999000)}},
                                     kind == "small" ? 4 : 128);
    }
    return file;
}

// The clear-code GIF: "plain" has none. Bands of 4 colours, as ImageMagick writes a gradient reduced to
// them: 3-bit codes.
const Bytes& ClearGif(const std::string& kind) {
    static std::map<std::string, Bytes> files;
    Bytes& file = files[kind];
    if (file.empty()) {
        giftest::Frame frame;
        frame.width = frame.height = 64;
        frame.colours = {{255, 255, 0}, {170, 170, 60}, {90, 90, 110}, {0, 0, 128}};
        for (int y = 0; y < 64; ++y) {
            frame.indices.insert(frame.indices.end(), 64, static_cast<unsigned char>(y / 16));
        }
        const std::string plain = giftest::EncodeGif(frame);
        const std::string gif =
            kind == "plain"
                ? plain
                : giftest::WithClearCodesBeforeItsPixels(plain, kind == "small" ? 100000 : 10300000);
        file.assign(gif.begin(), gif.end());
    }
    return file;
}

// A 4000 x 4000 GIF: "noisy", 256 colours of noise as giflib writes it; "flat", one colour as giflib
// writes it; "clears", 4 colours each written as a 3-bit code followed by a clear code (0.75 bytes a
// pixel, within the bound on a frame's bytes), which giflib read at the cost of a wipe of its table
// of 4096 entries a pixel.
const Bytes& LargeGif(const std::string& kind) {
    static std::map<std::string, Bytes> files;
    Bytes& file = files[kind];
    if (file.empty()) {
        constexpr int kSide = 4000;
        giftest::Frame frame;
        frame.width = frame.height = kSide;
        for (int i = 0; i < (kind == "noisy" ? 256 : 4); ++i) {
            frame.colours.push_back({static_cast<GifByteType>(i), static_cast<GifByteType>(i * 7),
                                     static_cast<GifByteType>(255 - i)});
        }
        frame.indices.resize(static_cast<std::size_t>(kSide) * kSide, 1);
        std::uint32_t state = 12345;
        for (unsigned char& index : frame.indices) {
            state = state * 1103515245 + 12345;
            index = kind == "noisy"    ? static_cast<unsigned char>(state >> 16)
                    : kind == "clears" ? static_cast<unsigned char>((state >> 16) & 3)
                                       : index;
        }
        std::string gif = giftest::EncodeGif(frame);
        if (kind == "clears") {
            giftest::LzwCodes codes(2);
            codes.Code(codes.ClearCode());
            for (const unsigned char index : frame.indices) {
                codes.Code(index).Code(codes.ClearCode());
            }
            gif = giftest::WithCodes(gif, 2, codes.Code(codes.EndCode()).Finish());
        }
        file.assign(gif.begin(), gif.end());
    }
    return file;
}

const Bytes& SixteenBitPng() {
    static const Bytes file = [] {
        pngtest::ChunkedPng png;
        png.width = png.height = 1024;
        png.depth = 16;
        png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        for (int y = 0; y < png.height; ++y) {
            for (int x = 0; x < png.width; ++x) {
                for (const int v : {x / 4, y / 4, (x + y) / 8, 255 - y / 8}) {
                    png.pixels.insert(png.pixels.end(),
                                      {static_cast<unsigned char>(v), static_cast<unsigned char>(x)});
                }
            }
        }
        return pngtest::WritePng(png);
    }();
    return file;
}

// The four reads of a picture on one side; each says whether it gave what it reads.
enum class Read { Info, Whole, Thumbnail, ToSize };

template <class Api>
bool ReadOnce(Read read, const Bytes& file, int side) {
    typename Api::Info info;
    typename Api::Image image;
    bool ok = false;
    switch (read) {
    case Read::Info:
        ok = Api::ReadImageInfo(file.data(), file.size(), &info, {});
        break;
    case Read::Whole:
        ok = Api::DecodeImage(file.data(), file.size(), &image, nullptr, {}, {});
        break;
    case Read::Thumbnail: {
        int scale = 0;
        ok = Api::DecodeImageReduced(file.data(), file.size(), 8, &image, &scale, nullptr, {}, {});
        break;
    }
    case Read::ToSize: {
        typename Api::Limits limits;
        limits.maxReadPixels = 4 << 20;
        ok = Api::DecodeImageToSize(file.data(), file.size(), side, side, &image, {}, limits, nullptr);
        break;
    }
    }
    benchmark::DoNotOptimize(image.pixels.data());
    return ok;
}

struct NewApi {
    using Info = plat::ImageInfo;
    using Image = plat::DecodedImage;
    using Limits = plat::DecodeLimits;
    static constexpr auto ReadImageInfo = &plat::ReadImageInfo;
    static constexpr auto DecodeImage = &plat::DecodeImage;
    static constexpr auto DecodeImageReduced = &plat::DecodeImageReduced;
    static constexpr auto DecodeImageToSize = &plat::DecodeImageToSize;
};

#ifdef KALEVO_OLD_DECODER
struct OldApi {
    using Info = kalevo_old_plat::ImageInfo;
    using Image = kalevo_old_plat::DecodedImage;
    using Limits = kalevo_old_plat::DecodeLimits;
    static constexpr auto ReadImageInfo = &kalevo_old_plat::ReadImageInfo;
    static constexpr auto DecodeImage = &kalevo_old_plat::DecodeImage;
    static constexpr auto DecodeImageReduced = &kalevo_old_plat::DecodeImageReduced;
    static constexpr auto DecodeImageToSize = &kalevo_old_plat::DecodeImageToSize;
};
#endif

using ReadFn = bool (*)(Read, const Bytes&, int);

struct Side {
    const char* name;
    ReadFn readOnce;
};
const Side kSides[] = {
    {"new", &ReadOnce<NewApi>},
#ifdef KALEVO_OLD_DECODER
    {"old", &ReadOnce<OldApi>},
#endif
};

// One read of one file an iteration; "shown" counts those that gave what they read.
void Register(const std::string& name, const Bytes& (*file)(const std::string&), const std::string& kind,
              ReadFn readOnce, Read read, int size) {
    benchmark::RegisterBenchmark(name.c_str(), [file, kind, readOnce, read, size](benchmark::State& state) {
        const Bytes& bytes = file(kind);
        int shown = 0;
        for (auto _ : state) {
            shown += readOnce(read, bytes, size);
        }
        state.counters["shown"] = shown;
        state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024;
    })->Unit(benchmark::kMillisecond);
}

const Bytes& SixteenBitPngOf(const std::string&) {
    return SixteenBitPng();
}

const bool kRegistered = [] {
    const std::pair<Read, const char*> reads[] = {{Read::Info, "info"},
                                                  {Read::Whole, "whole"},
                                                  {Read::Thumbnail, "thumbnail"},
                                                  {Read::ToSize, "tosize"}};
    for (const Side& side : kSides) {
        const std::string name = side.name;
        for (const auto& read : reads) {
            for (const char* kind : {"plain", "small", "large"}) {
                const std::string tail = "/" + name + "/" + read.second + "/" + kind;
                Register("TextPng" + tail, &TextPng, kind, side.readOnce, read.first, 16);
                Register("ClearGif" + tail, &ClearGif, kind, side.readOnce, read.first, 32);
            }
        }
        Register("SixteenBitPng/" + name, &SixteenBitPngOf, "", side.readOnce, Read::Whole, 0);
        for (const char* kind : {"noisy", "flat", "clears"}) {
            Register("LargeGif/" + name + "/whole/" + kind, &LargeGif, kind, side.readOnce, Read::Whole, 0);
            Register("LargeGif/" + name + "/tosize/" + kind, &LargeGif, kind, side.readOnce, Read::ToSize,
                     200);
        }
    }
    return true;
}();

} // namespace
