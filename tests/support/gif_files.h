// GIF files made in memory with the library the decoder reads them with: one frame of palette indices,
// a transparent index or none, interlaced or not, placed on a logical screen of its own size or larger.
#pragma once

#include <gif_lib.h>

#include <string>
#include <vector>

namespace giftest {

struct Frame {
    int screenWidth = 0; // 0: the frame's
    int screenHeight = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<GifColorType> colours;  // a power of two of them, 2 to 256
    std::vector<unsigned char> indices; // width x height, row by row
    int transparent = NO_TRANSPARENT_COLOR;
    bool interlaced = false;
};

inline int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

// The file, or empty when the library would not write it.
inline std::string EncodeGif(const Frame& frame) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, &Append, &error);
    if (!gif) {
        return {};
    }
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(frame.colours.size()), frame.colours.data());
    bool ok =
        map && EGifPutScreenDesc(gif, frame.screenWidth ? frame.screenWidth : frame.width,
                                 frame.screenHeight ? frame.screenHeight : frame.height, 8, 0, map) == GIF_OK;
    if (ok && frame.transparent != NO_TRANSPARENT_COLOR) {
        GraphicsControlBlock control{};
        control.TransparentColor = frame.transparent;
        GifByteType block[4];
        const std::size_t length = EGifGCBToExtension(&control, block);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                                nullptr) == GIF_OK;
    // An interlaced frame's rows go in the order of its four passes.
    std::vector<int> order;
    if (frame.interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int y = start; y < frame.height; y += step) {
                order.push_back(y);
            }
        }
    } else {
        for (int y = 0; y < frame.height; ++y) {
            order.push_back(y);
        }
    }
    std::vector<GifPixelType> row(static_cast<std::size_t>(frame.width));
    for (const int y : order) {
        if (!ok) {
            break;
        }
        for (int x = 0; x < frame.width; ++x) {
            row[static_cast<std::size_t>(x)] = frame.indices[static_cast<std::size_t>(y) * frame.width + x];
        }
        ok = EGifPutLine(gif, row.data(), frame.width) == GIF_OK;
    }
    GifFreeMapObject(map);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok ? out : std::string();
}

} // namespace giftest
