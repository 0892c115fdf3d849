// Preset picture thumbnails (LoadImageFitted into the 74 x 54 box of the preset previews): the
// picture decoded at the fraction of its size the box allows, a progressive JPEG at an eighth from
// its DC scans alone, against the way before it, kept here as it was (the whole picture decoded,
// then box-filtered), and against a plain decode of the whole picture, the floor of the way before.
// Ordinary baseline and progressive pictures, and the 4096 x 4096 progressive pictures of ten scans
// that the saved presets of the start carry. Ratios: Now / Before, and Now / PlainDecode.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/image/image_helpers.h"
#include "platform/gdi/image_decode.h"
#include "tests/support/jpeg_files.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kBoxWidth = 74;
constexpr int kBoxHeight = 54;

namespace reference {

bool BoxFilter(const plat::DecodedImage& source, int width, int height, plat::DecodedImage* out) {
    plat::DecodedImage result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        int y0 = static_cast<int>(static_cast<std::int64_t>(y) * source.height / height);
        int y1 = static_cast<int>(static_cast<std::int64_t>(y + 1) * source.height / height);
        if (y1 <= y0)
            y1 = y0 + 1;
        for (int x = 0; x < width; ++x) {
            int x0 = static_cast<int>(static_cast<std::int64_t>(x) * source.width / width);
            int x1 = static_cast<int>(static_cast<std::int64_t>(x + 1) * source.width / width);
            if (x1 <= x0)
                x1 = x0 + 1;
            std::uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p =
                    source.pixels.data() + (static_cast<std::size_t>(sy) * source.width + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, p += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
            }
            const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
            std::uint8_t* d = result.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    *out = std::move(result);
    return true;
}

std::unique_ptr<YImage> LoadImageFitted(const ImageBytes* file, int boxWidth, int boxHeight) {
    plat::DecodedImage decoded;
    if (!plat::DecodeImage(file->data.get(), static_cast<std::size_t>(file->size), &decoded))
        return nullptr;
    const SIZE size = FittedSize(decoded.width, decoded.height, boxWidth, boxHeight);
    plat::DecodedImage fitted;
    if (!BoxFilter(decoded, size.cx, size.cy, &fitted))
        return nullptr;
    for (std::size_t i = 3; i < fitted.pixels.size(); i += 4)
        fitted.pixels[i] = 0;
    auto image = std::make_unique<YImage>();
    if (!image->Create(boxWidth, boxHeight, 32))
        return nullptr;
    image->Fill(RGB(0, 0, 0));
    image->CopyPixels((boxWidth - fitted.width) / 2, (boxHeight - fitted.height) / 2, fitted.pixels.data(),
                      fitted.width * 4, fitted.width, fitted.height, 32);
    return image;
}

} // namespace reference

const ImageBytes& Picture(int which) {
    static const auto make = [](const Bytes& jpeg) {
        auto file = std::make_unique<ImageBytes>();
        file->size = static_cast<long>(jpeg.size());
        file->data = std::make_unique<char[]>(jpeg.size());
        std::memcpy(file->data.get(), jpeg.data(), jpeg.size());
        return file;
    };
    static const std::unique_ptr<ImageBytes> pictures[] = {
        make(jpegtest::EncodePhoto(1920, 1080, false)),
        make(jpegtest::EncodePhoto(1920, 1080, true)),
        make(jpegtest::EncodePhoto(4096, 4096, true)),
    };
    return *pictures[which];
}

const char* const kNames[] = {"baseline 1920x1080", "progressive 1920x1080", "progressive 4096x4096"};

template <class Make>
void Run(benchmark::State& state, Make make) {
    const ImageBytes& file = Picture(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) {
        const bool ok = make(file);
        benchmark::DoNotOptimize(ok);
        if (!ok) {
            state.SkipWithError("no thumbnail");
            break;
        }
    }
}

void BM_ThumbnailBefore(benchmark::State& state) {
    Run(state, [](const ImageBytes& file) {
        return reference::LoadImageFitted(&file, kBoxWidth, kBoxHeight) != nullptr;
    });
}

void BM_ThumbnailNow(benchmark::State& state) {
    Run(state,
        [](const ImageBytes& file) { return LoadImageFitted(&file, kBoxWidth, kBoxHeight) != nullptr; });
}

void BM_PlainDecode(benchmark::State& state) {
    Run(state, [](const ImageBytes& file) {
        plat::DecodedImage decoded;
        return plat::DecodeImage(file.data.get(), static_cast<std::size_t>(file.size), &decoded);
    });
}

// The peers side by side, picture by picture.
void Pictures(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ThumbnailBefore)->Apply(Pictures);
BENCHMARK(BM_PlainDecode)->Apply(Pictures);
BENCHMARK(BM_ThumbnailNow)->Apply(Pictures);

} // namespace
