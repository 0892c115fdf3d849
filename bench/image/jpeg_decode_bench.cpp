// JPEG decoding: the decoder that stops at a scan its marker count did not see, against the one
// before it (kept here as it was, stopping only past kMaxJpegScans), on ordinary baseline and
// progressive pictures; and what a pass costs in a picture of many tiny scans, the figure the
// import budget's passes stand for.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "platform/gdi/decode/codecs.h"
#include "tests/support/jpeg_files.h"

namespace {

using Bytes = std::vector<unsigned char>;

namespace reference {

// base has to stay the first member: libjpeg hands back only the jpeg_error_mgr pointer in
// cinfo->err, and OnError casts that to ErrorManager to reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit never return, so this jumps back to the setjmp in DecodeJpeg,
// which frees the decoder and reports failure. OnProgress leaves a decode the same way.
[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr) {}

// libjpeg calls this while it works, inside a long scan loop too. Scans are numbered from 1, so
// scan kMaxJpegScans still passes and the one after it ends the decode.
void OnProgress(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > plat::kMaxJpegScans) {
        OnError(cinfo);
    }
}

bool DecodeJpeg(const unsigned char* data, std::size_t size, plat::DecodedImage* out,
                const plat::DecodeLimits& limits) {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnProgress;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    // Set before jpeg_create_decompress, so an error there already has somewhere to land; cinfo
    // starts zeroed, which lets the destroy call run even then. After a failure midway, out has no
    // pixels but keeps the width and height already stored.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        out->pixels.clear();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    const int width = static_cast<int>(cinfo.image_width), height = static_cast<int>(cinfo.image_height);
    if (!plat::codecs::Allowed(width, height, limits) ||
        (cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_YCbCr &&
         cinfo.jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Both refusals up to here come before out is touched, so it keeps whatever it held.
    const int scans = plat::codecs::CountJpegScans(data, size, plat::kMaxJpegScans);
    if (scans > plat::kMaxJpegScans) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Attached before jpeg_start_decompress, because that call reads in all the scans of a
    // progressive file and is where OnProgress has to be heard.
    cinfo.progress = &progress;
    cinfo.mem->max_memory_to_use = 256L << 20;
    cinfo.out_color_space = JCS_EXT_BGRA;
    out->width = width;
    out->height = height;
    // Widened before multiplying, four bytes a pixel for BGRA: 2048 x 2048 takes 16,777,216 bytes.
    out->pixels.resize(static_cast<std::size_t>(width) * height * 4);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace reference

const Bytes& Picture(int which) {
    // All four are encoded on the first call, whichever is asked for; Run calls this ahead of its
    // loop, so encoding is not timed.
    static const Bytes pictures[] = {
        jpegtest::EncodePhoto(1920, 1080, false),
        jpegtest::EncodePhoto(1920, 1080, true),
        jpegtest::EncodePhoto(2048, 2048, true),
        // 100 scans: the ten of the encoder and 90 tiny ones.
        jpegtest::WithTinyScans(jpegtest::EncodeJpeg(2048, 2048, true), 90),
    };
    return pictures[which];
}

// Same order as the pictures above; the benchmark's argument indexes both, and Pictures must cover
// the same range.
const char* const kNames[] = {"baseline 1920x1080", "progressive 1920x1080", "progressive 2048x2048",
                              "100 tiny scans 2048x2048"};

template <bool (*Decode)(const unsigned char*, std::size_t, plat::DecodedImage*, const plat::DecodeLimits&)>
void Run(benchmark::State& state) {
    const Bytes& bytes = Picture(static_cast<int>(state.range(0)));
    state.SetLabel(kNames[state.range(0)]);
    // Kept across iterations, so the reference decoder allocates its pixels once and later resizes
    // to the same size cost nothing.
    plat::DecodedImage out;
    const plat::DecodeLimits limits;
    for (auto _ : state) {
        const bool ok = Decode(bytes.data(), bytes.size(), &out, limits);
        benchmark::DoNotOptimize(ok);
        if (!ok) {
            state.SkipWithError("not decoded");
            break;
        }
    }
}

// Drops the extra pointer parameter, passed as null, so that the signature fits Run's template
// argument.
bool Current(const unsigned char* data, std::size_t size, plat::DecodedImage* out,
             const plat::DecodeLimits& limits) {
    return plat::codecs::DecodeJpeg(data, size, out, nullptr, limits);
}

void BM_JpegDecodeBefore(benchmark::State& state) {
    Run<reference::DecodeJpeg>(state);
}

void BM_JpegDecodeNow(benchmark::State& state) {
    Run<Current>(state);
}

// Old and new side by side, picture by picture.
void Pictures(benchmark::internal::Benchmark* b) {
    // DenseRange includes both ends: pictures 0, 1, 2 and 3.
    b->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_JpegDecodeBefore)->Apply(Pictures);
BENCHMARK(BM_JpegDecodeNow)->Apply(Pictures);

} // namespace
