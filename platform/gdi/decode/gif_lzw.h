// A GIF frame's codes decoded to palette indices, index for index as giflib decodes them (damaged
// streams too), with a clear code costing what any other code costs: giflib wipes its whole table of
// 4096 entries at each one, so that a frame of a clear code after every pixel, within the bound on its
// bytes, held a decode for seconds.
#pragma once

#include "platform/gdi/decode/codecs.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace plat::codecs {

class GifLzw {
public:
    // The codes in the sub-blocks from where `reader` stands (past the frame's code size, `codeSize`:
    // 0 to 8, as giflib takes). `keepGoing`, when given, is asked every kAskEvery bytes read; false
    // ends the read.
    GifLzw(MemoryReader* reader, int codeSize, const std::function<bool()>* keepGoing);
    ~GifLzw();
    GifLzw(const GifLzw&) = delete;
    GifLzw& operator=(const GifLzw&) = delete;

    // The next `count` indices into `out`; false when the stream ends before them (the file's end, an
    // empty sub-block, the end code), holds a code giflib calls a defect, or `keepGoing` says to stop.
    // Nothing past the codes that give them is read.
    bool Read(std::uint8_t* out, std::size_t count);

    static constexpr std::size_t kAskEvery = 4096;

private:
    struct Table;

    bool NextBlock();

    MemoryReader* reader_;
    const std::function<bool()>* keepGoing_;
    std::unique_ptr<Table> table_;
    const std::uint8_t* block_ = nullptr; // what is left of the sub-block being read
    std::size_t blockLeft_ = 0;
    std::size_t unasked_ = 0;
    std::uint32_t bits_ = 0; // read, not yet taken as codes
    int bitCount_ = 0;
    int codeSize_;
    int clear_;
    int end_;
    int running_; // the next free code + 2, as giflib counts it: the next code's number
    int width_;   // of the next code, in bits
    int widthEnds_;
    int last_;
    int stacked_ = 0; // indices of the last code not yet given
    std::uint32_t epoch_ = 1;
};

} // namespace plat::codecs
