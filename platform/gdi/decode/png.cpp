#include "platform/gdi/decode/codecs.h"
#include "platform/gdi/decode/row_sums.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::codecs {

namespace {

// What the callbacks share: the file, and the png_read_row call under way. libpng, once it has read
// a picture's last row, inflates what is left of the compressed stream to its end before the call
// returns, and a stream may run on after its rows for gigabytes of zeros in a small file. So the
// last row is taken as it is made, by a transform that runs after the others, and the read ended
// there: what follows it is never inflated.
struct PngRead {
    MemoryReader reader;
    int pass = 0; // of the call under way
    int y = 0;
    int lastPass = 0; // of the stream's last row, the last row of its last pass that has pixels
    int lastY = 0;
    png_bytep row = nullptr; // where the call's row goes: its pixels at columns start, start + step, ...
    int start = 0;
    int step = 1;
    bool rowsDone = false;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (length > read->reader.Left()) {
        png_error(png, "truncated");
    }
    read->reader.Read(out, length);
}

void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void Quiet(png_structp, png_const_charp) {}

void TakeLastRow(png_structp png, png_row_infop row, png_bytep pixels) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (read->pass != read->lastPass || read->y != read->lastY) {
        return;
    }
    if (row->pixel_depth != 32) {
        png_error(png, "unexpected pixels");
    }
    for (png_uint_32 k = 0; k < row->width; ++k) {
        std::memcpy(read->row + (read->start + static_cast<std::size_t>(k) * read->step) * 4, pixels + k * 4,
                    4);
    }
    read->rowsDone = true;
    png_longjmp(png, 1);
}

// Whether a chunk before the picture's data is an sRGB chunk or an ICC profile: a browser then takes
// the samples in that space and leaves a gamma chunk aside. Only the chunks' headers are read; a file
// cut short says what its chunks up to the cut say.
bool NamesColourSpace(const unsigned char* data, std::size_t size) {
    for (std::size_t at = 8; at <= size && size - at >= 8;) {
        const std::size_t length = static_cast<std::size_t>(data[at]) << 24 |
                                   static_cast<std::size_t>(data[at + 1]) << 16 |
                                   static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
        const unsigned char* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            return false;
        }
        if (std::memcmp(type, "sRGB", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0) {
            return true;
        }
        if (length > size - at - 8) {
            return false;
        }
        at += 8 + length + 4;
    }
    return false;
}

struct PngFile {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngRead read;
    // The chunks before the picture's data name a colour space of their own (sRGB, or an ICC profile).
    bool namedSpace = false;

    PngFile(const unsigned char* data, std::size_t size) : read{MemoryReader{data, size, 0}} {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Quiet);
        info = png ? png_create_info_struct(png) : nullptr;
        if (info) {
            png_set_read_fn(png, &read, &ReadFromMemory);
        }
        namedSpace = NamesColourSpace(data, size);
    }
    ~PngFile() { png_destroy_read_struct(&png, &info, nullptr); }
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;
};

struct Header {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    bool colour = false;
    bool palette = false;
    bool alpha = false; // an alpha channel, or a transparent colour
    bool sixteen = false;
};

// Only plain values live across the jumps back in the functions that call into libpng.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_benign_errors(png, 1);
    // Every ancillary chunk but the gamma and the transparency is read past by its length: no decode
    // uses them, and a text chunk or a profile is inflated to read it (a small file of compressed
    // text chunks holds the header read for seconds).
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kGamma[] = "gAMA";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kGamma, 1);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        return false;
    }
    int transparent = 0;
    png_get_tRNS(png, info, nullptr, &transparent, nullptr);
    header->width = static_cast<int>(w);
    header->height = static_cast<int>(h);
    header->interlaced = interlace != PNG_INTERLACE_NONE;
    header->colour = (colour & PNG_COLOR_MASK_COLOR) != 0;
    header->palette = (colour & PNG_COLOR_MASK_PALETTE) != 0;
    header->alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparent > 0;
    header->sixteen = depth == 16;
    return true;
}

// Sets the transforms to B, G, R, A of 8 bits, the same for every read of a file so that its pixels
// are the same however it is read (libpng's interlace handling with `handleInterlace`, the last
// transform taking the stream's last row), and says where that row is; false when they do not give
// 4 bytes a pixel. 16-bit samples are rounded to 8 bits as they are. As a browser draws a picture,
// the samples are corrected from the file's gamma to sRGB's where the file gives its gamma and no
// colour space of its own, and are taken as sRGB's otherwise.
bool StartRows(PngFile& file, const Header& header, bool handleInterlace) {
    png_structp png = file.png;
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_fixed_point gamma = 0;
    if (file.namedSpace || !png_get_gAMA_fixed(png, file.info, &gamma) || gamma <= 0) {
        gamma = PNG_DEFAULT_sRGB;
    }
    png_set_gamma_fixed(png, PNG_DEFAULT_sRGB, gamma);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_read_user_transform_fn(png, &TakeLastRow);
    if (handleInterlace) {
        png_set_interlace_handling(png);
    }
    png_read_update_info(png, file.info);
    if (png_get_rowbytes(png, file.info) != static_cast<png_size_t>(header.width) * 4) {
        return false;
    }
    int last = 0;
    if (header.interlaced) {
        for (int pass = 0; pass < 7; ++pass) {
            if (PNG_PASS_COLS(header.width, pass) != 0 && PNG_PASS_ROWS(header.height, pass) != 0) {
                last = pass;
            }
        }
        file.read.lastY = static_cast<int>(
            PNG_PASS_START_ROW(last) + (PNG_PASS_ROWS(header.height, last) - 1) * PNG_PASS_ROW_OFFSET(last));
    } else {
        file.read.lastY = header.height - 1;
    }
    file.read.lastPass = last;
    return true;
}

// One png_read_row of row `y` of `pass` into `row`, its pixels at columns start, start + step, ...;
// false for a damaged file. After the stream's last row, read.rowsDone is set.
bool ReadRow(PngFile& file, int pass, int y, png_bytep row, int start, int step) {
    PngRead& read = file.read;
    read.pass = pass;
    read.y = y;
    read.row = row;
    read.start = start;
    read.step = step;
    if (setjmp(png_jmpbuf(file.png))) {
        return read.rowsDone;
    }
    png_read_row(file.png, row, nullptr);
    return true;
}

bool Stop(const std::function<bool()>* keepGoing, int calls) {
    return (calls & 31) == 0 && keepGoing && *keepGoing && !(*keepGoing)();
}

} // namespace

bool DecodePngToSize(const unsigned char* data, std::size_t size, int width, int height, DecodedImage* out,
                     const std::function<bool()>* keepGoing, const DecodeLimits& limits) {
    PngFile file(data, size);
    Header header;
    if (!file.info || !ReadHeader(file.png, file.info, &header) ||
        !Allowed(header.width, header.height, limits) || width < 1 || height < 1 || width > header.width ||
        height > header.height) {
        return false;
    }
    if (!StartRows(file, header, false)) {
        return false;
    }
    RowSums sums(header.width, header.height, width, height, header.alpha, header.interlaced);
    std::vector<png_byte> row(static_cast<std::size_t>(header.width) * 4);
    // Without libpng's interlace handling the rows of an interlaced picture come as its passes hold
    // them, each pass's pixels side by side.
    const int passes = header.interlaced ? 7 : 1;
    int calls = 0;
    for (int pass = 0; pass < passes && !file.read.rowsDone; ++pass) {
        const int rows =
            header.interlaced ? static_cast<int>(PNG_PASS_ROWS(header.height, pass)) : header.height;
        const int columns =
            header.interlaced ? static_cast<int>(PNG_PASS_COLS(header.width, pass)) : header.width;
        if (rows == 0 || columns == 0) {
            continue;
        }
        for (int r = 0; r < rows && !file.read.rowsDone; ++r) {
            if (Stop(keepGoing, calls++)) {
                return false;
            }
            const int y = header.interlaced ? static_cast<int>(PNG_ROW_FROM_PASS_ROW(r, pass)) : r;
            if (!ReadRow(file, pass, y, row.data(), 0, 1)) {
                return false;
            }
            const int x = header.interlaced ? static_cast<int>(PNG_PASS_START_COL(pass)) : 0;
            const int step = header.interlaced ? static_cast<int>(PNG_PASS_COL_OFFSET(pass)) : 1;
            sums.Add(y, x, step, columns, row.data());
        }
    }
    *out = sums.Finish();
    return true;
}

bool DecodePng(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits, const std::function<bool()>* keepGoing) {
    PngFile file(data, size);
    Header header;
    if (!file.info || !ReadHeader(file.png, file.info, &header) ||
        !Allowed(header.width, header.height, limits)) {
        return false;
    }
    if (info) {
        const int channels = (header.colour ? 3 : 1) + (header.alpha ? 1 : 0);
        info->width = header.width;
        info->height = header.height;
        info->bitCount = header.palette ? 8 : channels * (header.sixteen ? 16 : 8);
        info->hasAlpha = header.alpha;
        info->format = ImageFormat::Png;
        info->interlaced = header.interlaced;
    }
    if (!out) {
        return true;
    }
    if (!StartRows(file, header, true)) {
        return false;
    }
    DecodedImage result;
    result.width = header.width;
    result.height = header.height;
    result.pixels.assign(static_cast<std::size_t>(header.width) * header.height * 4, 0);
    // With libpng's interlace handling every pass goes over every row, and sets the pixels it has.
    const int passes = header.interlaced ? 7 : 1;
    int calls = 0;
    for (int pass = 0; pass < passes && !file.read.rowsDone; ++pass) {
        const int start = header.interlaced ? static_cast<int>(PNG_PASS_START_COL(pass)) : 0;
        const int step = header.interlaced ? static_cast<int>(PNG_PASS_COL_OFFSET(pass)) : 1;
        for (int y = 0; y < header.height && !file.read.rowsDone; ++y) {
            if (Stop(keepGoing, calls++)) {
                return false;
            }
            png_bytep row = result.pixels.data() + static_cast<std::size_t>(y) * header.width * 4;
            if (!ReadRow(file, pass, y, row, start, step)) {
                return false;
            }
        }
    }
    *out = std::move(result);
    return true;
}

} // namespace plat::codecs
