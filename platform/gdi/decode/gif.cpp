#include "platform/gdi/decode/codecs.h"
#include "platform/gdi/decode/gif_lzw.h"
#include "platform/gdi/decode/row_sums.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace plat::codecs {

namespace {

// The file as giflib reads it, up to the first frame's codes, which GifLzw reads.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    return static_cast<int>(reader->Read(out, static_cast<std::size_t>(std::max(length, 0))));
}

// The data bytes of the frame whose sub-blocks start where `reader` stands (its code size read),
// found by their lengths alone; those there are when the file ends before the frame's terminator.
std::uint64_t FrameDataBytes(const MemoryReader& reader) {
    std::uint64_t bytes = 0;
    for (std::size_t at = reader.at; at < reader.size && reader.data[at] != 0; at += 1 + reader.data[at]) {
        bytes += reader.data[at];
    }
    return bytes;
}

// The most data a frame of `pixels` may take up to its end code or its last pixel: two codes a
// pixel of the widest there is, 12 bits. A code gives at least one pixel, and a stream of codes can
// need no more than one such code and one clear code for each (encoders write 9 to 12 bits a pixel at
// worst, with a clear code every few hundred codes), besides a few codes at its start and its end. A
// stream that needs more holds codes that give no pixel (a file of millions of clear codes before its
// first pixel held a decode for seconds): it is damaged. What follows its end is never read, and some
// writers pad a frame with sub-blocks there: those are not counted.
std::uint64_t MostFrameDataBytes(std::uint64_t pixels) {
    return pixels * 3 + 1024;
}

struct CloseGif {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifFile = std::unique_ptr<GifFileType, CloseGif>;

// The first frame's description and the transparent colour its control block names (-1: none).
// Extensions before it are read past; false when the file ends, or holds no frame.
bool ReadToFirstFrame(GifFileType* gif, int* transparent) {
    *transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK) {
            return false;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            return DGifGetImageDesc(gif) == GIF_OK;
        }
        if (type != EXTENSION_RECORD_TYPE) {
            return false; // the trailer, or bytes that are no record
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
            return false;
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                *transparent = control.TransparentColor;
            }
        }
        while (block) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
                return false;
            }
        }
    }
}

// The first frame, read up to its rows, and the picture it makes: the logical screen, grown to hold
// the frame where that passes its edges (as browsers show such files); what the frame leaves
// uncovered is transparent, as is its transparent colour. Later frames are not read.
struct FirstFrame {
    MemoryReader reader;
    GifFile gif;
    int width = 0; // of the picture
    int height = 0;
    bool alpha = false;
    // B, G, R, A of each index: its colour, transparent black for the transparent colour, opaque
    // black past the colour table.
    std::uint32_t colours[256] = {};
    std::uint64_t mostDataBytes = 0;

    FirstFrame(const unsigned char* data, std::size_t size) : reader{data, size, 0} {}

    bool Open(const DecodeLimits& limits) {
        int error = 0;
        gif.reset(DGifOpen(&reader, &ReadFromMemory, &error));
        int transparent = NO_TRANSPARENT_COLOR;
        if (!gif || !ReadToFirstFrame(gif.get(), &transparent)) {
            return false;
        }
        const GifImageDesc& frame = gif->Image;
        const std::uint64_t pixels =
            static_cast<std::uint64_t>(frame.Width) * static_cast<std::uint64_t>(frame.Height);
        mostDataBytes = MostFrameDataBytes(pixels);
        // Only a frame whose sub-blocks pass the bound has its codes followed to their end.
        if (FrameDataBytes(reader) > mostDataBytes &&
            (CodeSize() > 8 ||
             GifLzw::BytesToRead(reader, CodeSize(), pixels, mostDataBytes) > mostDataBytes)) {
            return false;
        }
        width = std::max<int>(gif->SWidth, frame.Left + frame.Width);
        height = std::max<int>(gif->SHeight, frame.Top + frame.Height);
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!Allowed(width, height, limits) || !map) {
            return false;
        }
        const bool covered =
            frame.Left == 0 && frame.Top == 0 && frame.Width == width && frame.Height == height;
        alpha = transparent != NO_TRANSPARENT_COLOR || !covered;
        for (int i = 0; i < 256; ++i) {
            std::uint8_t bgra[4] = {0, 0, 0, 255};
            if (i == transparent) {
                bgra[3] = 0;
            } else if (i < map->ColorCount) {
                const GifColorType& c = map->Colors[i];
                bgra[0] = c.Blue;
                bgra[1] = c.Green;
                bgra[2] = c.Red;
            }
            std::memcpy(&colours[i], bgra, 4);
        }
        return true;
    }

    // The frame's code size, the byte before its first sub-block, which giflib has read; a read takes
    // none past 8 (9 where there is none).
    int CodeSize() const { return reader.at < 1 ? 9 : reader.data[reader.at - 1]; }

    // Reads the frame's rows in the file's order, `row(y, pixels)` given each (y in the frame) as
    // B, G, R, A; false when the file ends or `keepGoing` says to stop.
    template <class Row>
    bool ReadRows(const std::function<bool()>* keepGoing, const Row& row) {
        const GifImageDesc& frame = gif->Image;
        if (CodeSize() > 8) {
            return false;
        }
        GifLzw codes(&reader, CodeSize(), keepGoing, mostDataBytes);
        std::vector<std::uint8_t> line(static_cast<std::size_t>(std::max(1, frame.Width)));
        std::vector<std::uint32_t> pixels(line.size());
        // An interlaced frame comes in four passes: every eighth row from 0, from 4, every fourth
        // from 2, every second from 1.
        static const int kStart[] = {0, 4, 2, 1};
        static const int kStep[] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        int read = 0;
        for (int pass = 0; pass < passes; ++pass) {
            const int step = frame.Interlace ? kStep[pass] : 1;
            for (int y = frame.Interlace ? kStart[pass] : 0; y < frame.Height; y += step, ++read) {
                if ((read & 31) == 0 && keepGoing && *keepGoing && !(*keepGoing)()) {
                    return false;
                }
                if (!codes.Read(line.data(), static_cast<std::size_t>(frame.Width))) {
                    return false;
                }
                for (int x = 0; x < frame.Width; ++x) {
                    pixels[static_cast<std::size_t>(x)] = colours[line[static_cast<std::size_t>(x)]];
                }
                row(y, reinterpret_cast<const std::uint8_t*>(pixels.data()));
            }
        }
        return true;
    }
};

} // namespace

bool DecodeGif(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits, const std::function<bool()>* keepGoing) {
    FirstFrame first(data, size);
    if (!first.Open(limits)) {
        return false;
    }
    if (info) {
        *info = ImageInfo{
            first.width, first.height, 8, first.alpha, ImageFormat::Gif, 1, first.gif->Image.Interlace};
    }
    if (!out) {
        return true;
    }
    const GifImageDesc& frame = first.gif->Image;
    DecodedImage result;
    result.width = first.width;
    result.height = first.height;
    result.pixels.assign(static_cast<std::size_t>(first.width) * first.height * 4, 0);
    const bool read = first.ReadRows(keepGoing, [&](int y, const std::uint8_t* pixels) {
        std::memcpy(result.pixels.data() +
                        (static_cast<std::size_t>(frame.Top + y) * first.width + frame.Left) * 4,
                    pixels, static_cast<std::size_t>(frame.Width) * 4);
    });
    if (!read) {
        return false;
    }
    *out = std::move(result);
    return true;
}

bool DecodeGifToSize(const unsigned char* data, std::size_t size, int width, int height, DecodedImage* out,
                     const std::function<bool()>* keepGoing, const DecodeLimits& limits) {
    FirstFrame first(data, size);
    if (!first.Open(limits) || width < 1 || height < 1 || width > first.width || height > first.height) {
        return false;
    }
    const GifImageDesc& frame = first.gif->Image;
    RowSums sums(first.width, first.height, width, height, first.alpha, frame.Interlace);
    if (!first.ReadRows(keepGoing, [&](int y, const std::uint8_t* pixels) {
            sums.Add(frame.Top + y, frame.Left, 1, frame.Width, pixels);
        })) {
        return false;
    }
    *out = sums.Finish();
    return true;
}

} // namespace plat::codecs
