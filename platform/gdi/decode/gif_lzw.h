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
    // ends the read, and so does a sub-block that takes the data read past `mostBytes`.
    GifLzw(MemoryReader* reader, int codeSize, const std::function<bool()>* keepGoing,
           std::uint64_t mostBytes = UINT64_MAX);
    ~GifLzw();
    GifLzw(const GifLzw&) = delete;
    GifLzw& operator=(const GifLzw&) = delete;

    // The next `count` indices into `out`; false when the stream ends before them (the file's end, an
    // empty sub-block, the end code), holds a code giflib calls a defect, passes `mostBytes`, or
    // `keepGoing` says to stop. Nothing past the codes that give them is read.
    bool Read(std::uint8_t* out, std::size_t count);

    static constexpr std::size_t kAskEvery = 4096;

    // The data bytes of the sub-blocks from where `reader` stands that Reads of `pixels` indices in
    // all take: through the one that holds the end code or the code of the last index, or up to
    // where the sub-blocks end; counted up to past `most`. The codes are followed without their
    // indices, each code's count of them from those of the entries it makes, so that the cost of a
    // frame's data is known before a row of it is decoded, at a fraction of a decode's. For a damaged
    // stream (an entry made of a code past the table) it may differ from what the Reads take.
    static std::uint64_t BytesToRead(const MemoryReader& reader, int codeSize, std::uint64_t pixels,
                                     std::uint64_t most);

private:
    // How a frame's codes are cut from its bytes, as giflib cuts them: each code is as wide as the
    // table's next entry needs, from one bit past the code size up to 12 bits, and a clear code
    // starts the widths again. The decoder and the count of its bytes both cut with it.
    struct Cutter {
        explicit Cutter(int codeSize) { Restart(codeSize); }
        void Restart(int codeSize) {
            running = (1 << codeSize) + 2;
            width = codeSize + 1;
            widthEnds = 1 << width;
        }
        // The next code, taking bytes only as it needs them, each from `nextByte(&byte)`; -1 where
        // that has none.
        template <class NextByte>
        int Next(NextByte&& nextByte);

        std::uint32_t bits = 0; // read, not yet taken as codes
        int bitCount = 0;
        int running; // the next free code + 2, as giflib counts it: the next code's number
        int width;   // of the next code, in bits
        int widthEnds;
    };
    struct Table;

    bool NextBlock();

    MemoryReader* reader_;
    const std::function<bool()>* keepGoing_;
    std::unique_ptr<Table> table_;
    const std::uint8_t* block_ = nullptr; // what is left of the sub-block being read
    std::size_t blockLeft_ = 0;
    std::size_t unasked_ = 0;
    std::uint64_t taken_ = 0; // data bytes of the sub-blocks taken
    std::uint64_t mostBytes_;
    Cutter cutter_;
    int codeSize_;
    int clear_;
    int end_;
    int last_;
    int stacked_ = 0; // indices of the last code not yet given
    std::uint32_t epoch_ = 1;
};

} // namespace plat::codecs
