#include "platform/gdi/decode/codecs.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace plat::codecs {

namespace {

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->Left()) {
        png_error(png, "truncated");
    }
    reader->Read(out, length);
}

void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void Quiet(png_structp, png_const_charp) {}

// What the rows are summed into, made before any row is read.
struct Shrink {
    int width = 0; // of the picture
    int height = 0;
    int outWidth = 0;
    int outHeight = 0;
    bool alpha = false; // colours summed multiplied by their alpha
    std::vector<png_byte> row;
    std::vector<int> column;           // the output column of each of the picture's
    std::vector<std::uint64_t> sums;   // of the output row being made, 4 a column
    std::vector<std::uint32_t> counts; // pixels in each output column
};

// Reads the header and sets the transforms to B, G, R, A of 8 bits; false for an interlaced picture.
// Only plain values live across the jump back.
bool ReadHeader(png_structp png, png_infop info, int* width, int* height, bool* alpha) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE || w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        return false;
    }
    *alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool ReadRows(png_structp png, Shrink* shrink, const std::function<bool()>* keepGoing, std::uint8_t* out) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    int outRow = 0;
    std::int64_t rowEnd = static_cast<std::int64_t>(1) * shrink->height / shrink->outHeight;
    std::uint64_t rowsSummed = 0;
    for (int y = 0; y < shrink->height; ++y) {
        if ((y & 31) == 0 && *keepGoing && !(*keepGoing)()) {
            return false;
        }
        png_read_row(png, shrink->row.data(), nullptr);
        const png_byte* p = shrink->row.data();
        // The colours of a picture with alpha are summed multiplied by their alpha, as they are read,
        // and divided by 255 once, for the whole output pixel.
        for (int x = 0; x < shrink->width; ++x, p += 4) {
            std::uint64_t* sum =
                &shrink->sums[static_cast<std::size_t>(shrink->column[static_cast<std::size_t>(x)]) * 4];
            const unsigned weight = shrink->alpha ? p[3] : 1;
            sum[0] += p[0] * weight;
            sum[1] += p[1] * weight;
            sum[2] += p[2] * weight;
            sum[3] += p[3];
        }
        ++rowsSummed;
        if (y + 1 >= rowEnd) {
            std::uint8_t* d = out + static_cast<std::size_t>(outRow) * shrink->outWidth * 4;
            // Each sum is emptied as it is taken, for the next output row.
            for (int c = 0; c < shrink->outWidth; ++c) {
                const std::uint64_t n = rowsSummed * shrink->counts[static_cast<std::size_t>(c)];
                std::uint64_t* sum = &shrink->sums[static_cast<std::size_t>(c) * 4];
                for (int k = 0; k < 4; ++k) {
                    const std::uint64_t of = k < 3 && shrink->alpha ? n * 255 : n;
                    d[c * 4 + k] = static_cast<std::uint8_t>((sum[k] + of / 2) / of);
                    sum[k] = 0;
                }
            }
            rowsSummed = 0;
            ++outRow;
            rowEnd = static_cast<std::int64_t>(outRow + 1) * shrink->height / shrink->outHeight;
        }
    }
    return outRow == shrink->outHeight;
}

} // namespace

bool DecodePngShrunk(const unsigned char* data, std::size_t size, int width, int height, DecodedImage* out,
                     const std::function<bool()>& keepGoing, const DecodeLimits& limits) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data, size, 0};
    png_set_read_fn(png, &reader, &ReadFromMemory);
    Shrink shrink;
    bool ok = ReadHeader(png, info, &shrink.width, &shrink.height, &shrink.alpha) &&
              Allowed(shrink.width, shrink.height, limits) && width >= 1 && height >= 1 &&
              width <= shrink.width && height <= shrink.height;
    DecodedImage result;
    if (ok) {
        shrink.outWidth = width;
        shrink.outHeight = height;
        shrink.row.resize(static_cast<std::size_t>(shrink.width) * 4);
        shrink.column.resize(static_cast<std::size_t>(shrink.width));
        shrink.counts.assign(static_cast<std::size_t>(width), 0);
        // Output column c averages the picture's columns from c * width / its width on, as a resize does.
        for (int c = 0; c < width; ++c) {
            const auto from = static_cast<int>(static_cast<std::int64_t>(c) * shrink.width / width);
            const auto to = static_cast<int>(static_cast<std::int64_t>(c + 1) * shrink.width / width);
            for (int x = from; x < to; ++x) {
                shrink.column[static_cast<std::size_t>(x)] = c;
            }
            shrink.counts[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(to - from);
        }
        shrink.sums.assign(static_cast<std::size_t>(width) * 4, 0);
        result.width = width;
        result.height = height;
        result.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
        ok = ReadRows(png, &shrink, &keepGoing, result.pixels.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok) {
        *out = std::move(result);
    }
    return ok;
}

bool DecodePng(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return false;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    if (image.width > 0x7FFFFFFFu || image.height > 0x7FFFFFFFu || !Allowed(width, height, limits)) {
        png_image_free(&image);
        return false;
    }
    if (info) {
        const int channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
        const bool palette = image.format & PNG_FORMAT_FLAG_COLORMAP;
        info->width = width;
        info->height = height;
        info->bitCount = palette ? 8 : channels * (image.format & PNG_FORMAT_FLAG_LINEAR ? 16 : 8);
        info->hasAlpha = image.format & PNG_FORMAT_FLAG_ALPHA;
        info->format = ImageFormat::Png;
    }
    if (!out) {
        png_image_free(&image);
        return true;
    }
    image.format = PNG_FORMAT_BGRA;
    out->width = width;
    out->height = height;
    out->pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace plat::codecs
