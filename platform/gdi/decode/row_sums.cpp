/*
 * Shrinks a picture by box averaging while its rows stream through. The constructor maps each
 * picture row and column to an output place; Add uses those maps to pile pixels into 64-bit sums,
 * and Emit divides a row's sums into bytes. Rows in order share one slot, so Add emits finished
 * rows before reusing it; otherwise all rows wait for Finish.
 */
#include "platform/gdi/decode/row_sums.h"

#include <cstddef>

namespace plat::codecs {

namespace {

// Output place d takes the picture's places from d * full / count to (d + 1) * full / count, as a
// resize does; `of` gets the output place of each of the picture's, `sizes` the size of each block.
void Blocks(int full, int count, std::vector<int>* of, std::vector<std::uint32_t>* sizes) {
    of->resize(static_cast<std::size_t>(full));
    sizes->resize(static_cast<std::size_t>(count));
    for (int d = 0; d < count; ++d) {
        // The product is taken in 64 bits, since d * full can pass an int's range. With full 5 and
        // count 2 the blocks are 0 to 2 and 2 to 5, sizes 2 and 3; a count no larger than full
        // leaves no block empty, so Emit never divides by zero.
        const auto from = static_cast<int>(static_cast<std::int64_t>(d) * full / count);
        const auto to = static_cast<int>(static_cast<std::int64_t>(d + 1) * full / count);
        for (int i = from; i < to; ++i) {
            (*of)[static_cast<std::size_t>(i)] = d;
        }
        (*sizes)[static_cast<std::size_t>(d)] = static_cast<std::uint32_t>(to - from);
    }
}

} // namespace

RowSums::RowSums(int width, int height, int outWidth, int outHeight, bool alpha, bool anyOrder)
    : width_(width), outWidth_(outWidth), outHeight_(outHeight), alpha_(alpha), anyOrder_(anyOrder) {
    Blocks(height, outHeight, &outRow_, &rows_);
    Blocks(width, outWidth, &outColumn_, &columns_);
    sums_.assign(HeldBytes(outWidth, outHeight, anyOrder) / sizeof(std::uint64_t), 0);
    result_.width = outWidth;
    result_.height = outHeight;
    result_.pixels.assign(static_cast<std::size_t>(outWidth) * outHeight * 4, 0);
}

std::uint64_t RowSums::HeldBytes(int outWidth, int outHeight, bool anyOrder) {
    return static_cast<std::uint64_t>(outWidth) * (anyOrder ? outHeight : 1) * 4 * sizeof(std::uint64_t);
}

std::uint64_t* RowSums::Slot(int row) {
    return sums_.data() + (anyOrder_ ? static_cast<std::size_t>(row) * outWidth_ * 4 : 0);
}

void RowSums::Add(int y, int x, int step, int count, const std::uint8_t* pixels) {
    const int row = outRow_[static_cast<std::size_t>(y)];
    // Rows in order: the output rows above this one have had all their rows.
    while (!anyOrder_ && next_ < row) {
        // Emit also zeroes the shared slot, so this must come before the new row's pixels are
        // added.
        Emit(next_++);
    }
    std::uint64_t* sums = Slot(row);
    const int* column = outColumn_.data() + x;
    for (int i = 0; i < count; ++i, column += step, pixels += 4) {
        std::uint64_t* sum = sums + static_cast<std::size_t>(*column) * 4;
        const unsigned weight = alpha_ ? pixels[3] : 1;
        sum[0] += pixels[0] * weight;
        sum[1] += pixels[1] * weight;
        sum[2] += pixels[2] * weight;
        sum[3] += pixels[3];
    }
}

void RowSums::Emit(int row) {
    std::uint64_t* sums = Slot(row);
    std::uint8_t* d = result_.pixels.data() + static_cast<std::size_t>(row) * outWidth_ * 4;
    const std::uint64_t rows = rows_[static_cast<std::size_t>(row)];
    for (int c = 0; c < outWidth_; ++c) {
        const std::uint64_t n = rows * columns_[static_cast<std::size_t>(c)];
        std::uint64_t* sum = sums + static_cast<std::size_t>(c) * 4;
        for (int k = 0; k < 4; ++k) {
            // Colours were weighted by alpha, hence the extra 255. Two pixels of blue 200 at alpha
            // 255 and blue 100 at alpha 0 sum to 51000; (51000 + 255) / 510 gives 100.
            const std::uint64_t of = k < 3 && alpha_ ? n * 255 : n;
            d[c * 4 + k] = static_cast<std::uint8_t>((sum[k] + of / 2) / of);
            sum[k] = 0;
        }
    }
}

DecodedImage RowSums::Finish() {
    // Rows below next_ are already made, and emitting them again from emptied sums would blacken
    // them.
    for (int row = anyOrder_ ? 0 : next_; row < outHeight_; ++row) {
        Emit(row);
    }
    next_ = outHeight_;
    return std::move(result_);
}

} // namespace plat::codecs
