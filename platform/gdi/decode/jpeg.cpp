#include "platform/gdi/decode/codecs.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace plat::codecs {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr) {
    // Warnings of damaged files are not worth a line on stderr.
}

struct ProgressMonitor {
    jpeg_progress_mgr base;
    int scans;
    const std::function<bool()>* keepGoing;
    unsigned calls;
};

// Called as the decoder reads its input, row by row of each scan. What a decode may cost was
// measured by the scans counted from the markers (the import budgets charge a picture's pixels
// times its scans): a decode that reaches a scan the count did not see ends as a damaged file's
// does, so that no file costs more than it was measured to.
void OnProgress(j_common_ptr cinfo) {
    auto* monitor = reinterpret_cast<ProgressMonitor*>(cinfo->progress);
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > monitor->scans) {
        OnError(cinfo);
    }
    // The owner's bound on the decode's time, looked at every few rows of blocks.
    if (monitor->keepGoing && *monitor->keepGoing && (++monitor->calls & 7) == 0 &&
        !(*monitor->keepGoing)()) {
        OnError(cinfo);
    }
}

// A four-component file (CMYK, or YCCK, which the library turns into CMYK) holds its samples as the
// print software that writes them stores them: each the paper left by its ink, 255 less the ink. Files
// with the Adobe marker say they come from such software; a file without it is taken the same way,
// as browsers take every CMYK JPEG, since the writers that leave the marker out copy the same
// convention and a picture should look here as it does on the web. Without a colour profile a
// browser then multiplies each colour's paper by the black's: R = C x K / 255, and so on. The
// CMYK row has the same four bytes a pixel as the BGRA row, so the row is turned in place; the
// decoder's own memory for the fourth component is held to maxDecoderBytes as the others' is.
bool FourComponents(const jpeg_decompress_struct& cinfo) {
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

void CmykToBgra(std::uint8_t* row, std::size_t count) {
    for (std::uint8_t* p = row; p != row + count * 4; p += 4) {
        const unsigned k = p[3];
        const auto times = [k](unsigned v) {
            const unsigned product = v * k + 128u; // v x k / 255, rounded
            return static_cast<std::uint8_t>((product + (product >> 8)) >> 8);
        };
        const std::uint8_t red = times(p[0]), green = times(p[1]), blue = times(p[2]);
        p[0] = blue;
        p[1] = green;
        p[2] = red;
        p[3] = 255;
    }
}

// No object with a destructor is created between setjmp and the last library call, so the jump
// back skips nothing but the library's own frames. The scans are counted in `data`, the file; the
// pixels are decoded from `coded`, the file or its DC scans.
bool Decode(const unsigned char* data, std::size_t size, const unsigned char* coded, std::size_t codedSize,
            DecodedImage* out, ImageInfo* info, const DecodeLimits& limits, int scale,
            const std::function<bool()>* keepGoing, bool* outOfMemory) {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    ProgressMonitor progress{};
    progress.base.progress_monitor = OnProgress;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    if (setjmp(errors.jump)) {
        // Past max_memory_to_use the decoder asks for a backing store, which this build has none of.
        if (outOfMemory) {
            *outOfMemory =
                errors.base.msg_code == JERR_NO_BACKING_STORE || errors.base.msg_code == JERR_OUT_OF_MEMORY;
        }
        jpeg_destroy_decompress(&cinfo);
        if (out)
            out->pixels.clear();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, coded, static_cast<unsigned long>(codedSize));
    jpeg_read_header(&cinfo, TRUE);
    const int width = static_cast<int>(cinfo.image_width), height = static_cast<int>(cinfo.image_height);
    if (!Allowed(width, height, limits) ||
        (cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_YCbCr &&
         cinfo.jpeg_color_space != JCS_RGB && !FourComponents(cinfo))) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const int scans = CountJpegScans(data, size, kMaxJpegScans);
    if (info) {
        info->width = width;
        info->height = height;
        info->bitCount = 8 * cinfo.num_components;
        info->hasAlpha = false;
        info->format = ImageFormat::Jpeg;
        info->scans = scans;
    }
    if (!out || scans > kMaxJpegScans) {
        jpeg_destroy_decompress(&cinfo);
        return !out;
    }
    progress.scans = scans;
    progress.keepGoing = keepGoing;
    cinfo.progress = &progress.base;
    // Progressive files keep every coefficient in memory; bound what a hostile header can ask for.
    cinfo.mem->max_memory_to_use = limits.maxDecoderBytes;
    const bool cmyk = FourComponents(cinfo);
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(scale);
    // Without its AC scans a progressive file would otherwise have them guessed from the DC values
    // around each block, which blurs the averages an eighth-size picture is made of.
    cinfo.do_block_smoothing = coded == data ? TRUE : FALSE;
    jpeg_calc_output_dimensions(&cinfo);
    const int outWidth = static_cast<int>(cinfo.output_width);
    out->width = outWidth;
    out->height = static_cast<int>(cinfo.output_height);
    out->pixels.resize(static_cast<std::size_t>(outWidth) * out->height * 4);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * outWidth * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) == 1 && cmyk) {
            CmykToBgra(row, static_cast<std::size_t>(outWidth));
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool DecodeJpeg(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
                const DecodeLimits& limits, int scale, const std::function<bool()>* keepGoing,
                bool* outOfMemory) {
    if (scale != 1 && scale != 2 && scale != 4 && scale != 8) {
        return false;
    }
    const std::vector<unsigned char> dcScans =
        out && scale == 8 ? JpegDcScans(data, size) : std::vector<unsigned char>{};
    if (dcScans.empty()) {
        return Decode(data, size, data, size, out, info, limits, scale, keepGoing, outOfMemory);
    }
    return Decode(data, size, dcScans.data(), dcScans.size(), out, info, limits, scale, keepGoing,
                  outOfMemory);
}

} // namespace plat::codecs
