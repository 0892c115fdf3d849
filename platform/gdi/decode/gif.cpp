#include "platform/gdi/decode/codecs.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace plat::codecs {

namespace {

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    return static_cast<int>(reader->Read(out, static_cast<std::size_t>(std::max(length, 0))));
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

} // namespace

// The picture is the logical screen, grown to hold the first frame where that passes its edges (as
// browsers show such files); what the frame leaves uncovered is transparent, as is its transparent
// colour. Later frames are not read.
bool DecodeGif(const unsigned char* data, std::size_t size, DecodedImage* out, ImageInfo* info,
               const DecodeLimits& limits, const std::function<bool()>* keepGoing) {
    MemoryReader reader{data, size, 0};
    int error = 0;
    const GifFile gif(DGifOpen(&reader, &ReadFromMemory, &error));
    int transparent = NO_TRANSPARENT_COLOR;
    if (!gif || !ReadToFirstFrame(gif.get(), &transparent)) {
        return false;
    }
    const GifImageDesc& frame = gif->Image;
    const int width = std::max<int>(gif->SWidth, frame.Left + frame.Width);
    const int height = std::max<int>(gif->SHeight, frame.Top + frame.Height);
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!Allowed(width, height, limits) || !colours) {
        return false;
    }
    const bool covered = frame.Left == 0 && frame.Top == 0 && frame.Width == width && frame.Height == height;
    if (info) {
        *info =
            ImageInfo{width, height, 8, transparent != NO_TRANSPARENT_COLOR || !covered, ImageFormat::Gif, 1};
    }
    if (!out) {
        return true;
    }
    DecodedImage result;
    result.width = width;
    result.height = height;
    result.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    std::vector<GifPixelType> line(static_cast<std::size_t>(std::max(1, frame.Width)));
    // An interlaced frame comes in four passes: every eighth row from 0, from 4, every fourth from 2,
    // every second from 1.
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
            if (DGifGetLine(gif.get(), line.data(), frame.Width) != GIF_OK) {
                return false;
            }
            std::uint8_t* d =
                result.pixels.data() + (static_cast<std::size_t>(frame.Top + y) * width + frame.Left) * 4;
            for (int x = 0; x < frame.Width; ++x, d += 4) {
                const int index = line[static_cast<std::size_t>(x)];
                if (index == transparent) {
                    continue;
                }
                if (index < colours->ColorCount) {
                    const GifColorType& c = colours->Colors[index];
                    d[0] = c.Blue;
                    d[1] = c.Green;
                    d[2] = c.Red;
                }
                d[3] = 255;
            }
        }
    }
    *out = std::move(result);
    return true;
}

} // namespace plat::codecs
