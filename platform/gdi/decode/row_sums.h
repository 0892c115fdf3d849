// A picture summed into a smaller one as its rows are read, so that its whole pixels are never held:
// each pixel of the result averages the block of the picture's pixels that ResizeImage averages for
// it. The colours of a picture with alpha are summed multiplied by their alpha, and divided by 255
// once, for the whole block: the result is premultiplied. The PNG and GIF reads to a size share it.
#pragma once

#include "platform/gdi/image_decode.h"

#include <cstdint>
#include <vector>

namespace plat::codecs {

class RowSums {
public:
    // `outWidth` x `outHeight`, each from 1 to the picture's. With `anyOrder` the picture's rows may
    // come in any order (an interlaced picture's passes): the sums of every output row are held until
    // Finish. Otherwise they come top to bottom, and only the output row being made is held.
    RowSums(int width, int height, int outWidth, int outHeight, bool alpha, bool anyOrder);

    // What the sums hold, in bytes.
    static std::uint64_t HeldBytes(int outWidth, int outHeight, bool anyOrder);

    // `count` pixels of row `y`, 4 bytes each (B, G, R, A), at columns x, x + step, ... A pixel never
    // added is transparent black.
    void Add(int y, int x, int step, int count, const std::uint8_t* pixels);
    void AddRow(int y, const std::uint8_t* pixels) { Add(y, 0, 1, width_, pixels); }

    // The result, once every row there is has been added.
    DecodedImage Finish();

private:
    // Output row `row` made from the sums of its slot, which are emptied for the next.
    void Emit(int row);
    std::uint64_t* Slot(int row);

    int width_;
    int outWidth_;
    int outHeight_;
    bool alpha_;
    bool anyOrder_;
    int next_ = 0;                       // the first output row not yet made (rows in order)
    std::vector<int> outRow_;            // the output row of each of the picture's rows
    std::vector<int> outColumn_;         // the output column of each of the picture's columns
    std::vector<std::uint32_t> rows_;    // picture rows in each output row
    std::vector<std::uint32_t> columns_; // picture columns in each output column
    std::vector<std::uint64_t> sums_;    // 4 a pixel: of one output row, or of all of them
    DecodedImage result_;
};

} // namespace plat::codecs
