// The GIF target: the checks every image target makes (decode_checks.h), and the first frame's indices
// as our decoder of its codes gives them against those giflib gives, wherever giflib reads them.
#include "fuzz/image/decode_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gif_lib.h>

#include "platform/gdi/decode/gif_lzw.h"
#include "tests/support/gif_files.h"

namespace {

using plat::codecs::MemoryReader;

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    return static_cast<int>(
        static_cast<MemoryReader*>(gif->UserData)->Read(out, static_cast<std::size_t>(length)));
}

void Close(GifFileType* gif) {
    int error = 0;
    DGifCloseFile(gif, &error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckImageDecodes(data, size);
    MemoryReader theirs{data, size, 0}, ours{data, size, 0};
    GifFileType* gif = giftest::OpenToFirstFrame(&theirs, &ReadFromMemory);
    if (!gif) {
        return 0;
    }
    const auto width = static_cast<std::size_t>(gif->Image.Width);
    const std::size_t pixels = width * static_cast<std::size_t>(gif->Image.Height);
    if (pixels == 0 || pixels > (std::size_t{1} << 20)) {
        Close(gif);
        return 0;
    }
    // giflib's indices: all but the last row by row, then the last alone, after which giflib reads on to
    // the frame's last sub-block (failing where the file ends first), which our decoder does not.
    std::vector<GifPixelType> expected(pixels);
    bool allButLast = true;
    for (std::size_t at = 0; allButLast && at + 1 < pixels;) {
        const std::size_t n = std::min(width, pixels - 1 - at);
        allButLast = DGifGetLine(gif, expected.data() + at, static_cast<int>(n)) == GIF_OK;
        at += n;
    }
    const bool theyRead = allButLast && DGifGetLine(gif, expected.data() + pixels - 1, 1) == GIF_OK;
    Close(gif);

    gif = giftest::OpenToFirstFrame(&ours, &ReadFromMemory);
    if (!gif || ours.at < 1 || ours.data[ours.at - 1] > 8) {
        __builtin_trap();
    }
    plat::codecs::GifLzw codes(&ours, ours.data[ours.at - 1], nullptr);
    std::vector<std::uint8_t> got(pixels);
    bool weRead = true;
    for (std::size_t at = 0; weRead && at < pixels; at += width) {
        weRead = codes.Read(got.data() + at, width);
    }
    Close(gif);
    if (theyRead && (!weRead || !std::equal(got.begin(), got.end(), expected.begin()))) {
        __builtin_trap();
    }
    if (weRead && (!allButLast || !std::equal(got.begin(), got.end() - 1, expected.begin()))) {
        __builtin_trap();
    }
    return 0;
}
