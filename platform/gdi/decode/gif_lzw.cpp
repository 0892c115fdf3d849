#include "platform/gdi/decode/gif_lzw.h"

#include <algorithm>

namespace plat::codecs {

namespace {

constexpr int kLastCode = 4095; // codes are at most 12 bits
// giflib's mark for an entry not yet made, and for no last code: past every code, so that a chain of
// prefixes that reaches an entry not made ends there.
constexpr int kNoCode = 4098;
constexpr int kWidest = 12;

} // namespace

// giflib's table and output stack. An entry is made, since the last clear code, when its link holds
// the current epoch above its prefix: a clear code starts a new epoch instead of marking every entry
// unmade. The suffixes are never reset, as giflib never resets them.
struct GifLzw::Table {
    std::uint32_t link[kLastCode + 1] = {};
    std::uint8_t suffix[kLastCode + 1] = {};
    std::uint8_t stack[kLastCode + 1] = {};
};

namespace {

constexpr int kLinkBits = 12;
constexpr std::uint32_t kEpochs = 1u << (32 - kLinkBits);

} // namespace

template <class NextByte>
inline int GifLzw::Cutter::Next(NextByte&& nextByte) {
    while (bitCount < width) {
        std::uint8_t byte;
        if (!nextByte(&byte)) {
            return -1;
        }
        bits |= static_cast<std::uint32_t>(byte) << bitCount;
        bitCount += 8;
    }
    const int code = static_cast<int>(bits & ((1u << width) - 1));
    bits >>= width;
    bitCount -= width;
    // Past 4095 the table is full: codes stay 12 bits and make no entries until a clear code.
    if (running < kLastCode + 2 && ++running > widthEnds && width < kWidest) {
        widthEnds <<= 1;
        ++width;
    }
    return code;
}

GifLzw::GifLzw(MemoryReader* reader, int codeSize, const std::function<bool()>* keepGoing,
               std::uint64_t mostBytes)
    : reader_(reader), keepGoing_(keepGoing), table_(std::make_unique<Table>()), mostBytes_(mostBytes),
      cutter_(codeSize), codeSize_(codeSize), clear_(1 << codeSize), end_(clear_ + 1), last_(kNoCode) {}

GifLzw::~GifLzw() = default;

// A sub-block is taken whole, as giflib takes it: one the file cuts short fails, even where the
// codes still wanted are in the part there is.
bool GifLzw::NextBlock() {
    if (reader_->Left() < 1) {
        return false;
    }
    const std::size_t length = reader_->data[reader_->at];
    if (length == 0 || reader_->Left() < 1 + length) {
        return false;
    }
    taken_ += length;
    if (taken_ > mostBytes_) {
        return false;
    }
    unasked_ += 1 + length;
    if (unasked_ >= kAskEvery && keepGoing_ && *keepGoing_) {
        unasked_ = 0;
        if (!(*keepGoing_)()) {
            return false;
        }
    }
    block_ = reader_->data + reader_->at + 1;
    blockLeft_ = length;
    reader_->at += 1 + length;
    return true;
}

bool GifLzw::Read(std::uint8_t* out, std::size_t count) {
    // The state in locals, written back on the way out: the output's bytes could otherwise alias
    // every member, which the compiler would then load again after each index written.
    Table& table = *table_;
    std::uint32_t* const link = table.link;
    std::uint8_t* const suffix = table.suffix;
    std::uint8_t* const stack = table.stack;
    const int clear = clear_;
    const int end = end_;
    Cutter cutter = cutter_;
    int last = last_;
    std::uint32_t epoch = epoch_;
    const std::uint8_t* block = block_;
    std::size_t blockLeft = blockLeft_;
    bool ok = true;
    const auto prefixOf = [link, &epoch](int code) {
        const std::uint32_t entry = link[code];
        return (entry >> kLinkBits) == epoch ? static_cast<int>(entry & kLastCode) : kNoCode;
    };

    std::size_t i = 0;
    int sp = stacked_;
    while (sp > 0 && i < count) {
        out[i++] = stack[--sp];
    }
    // Bytes are taken only as a code needs them, as giflib takes them, so that a stream that ends just
    // past its last needed code reads.
    const auto nextByte = [this, &block, &blockLeft](std::uint8_t* byte) {
        if (blockLeft == 0) {
            if (!NextBlock()) {
                return false;
            }
            block = block_;
            blockLeft = blockLeft_;
        }
        *byte = *block++;
        --blockLeft;
        return true;
    };
    while (i < count) {
        const int code = cutter.Next(nextByte);
        if (code < 0) {
            ok = false;
            break;
        }
        if (code == end) {
            ok = false;
            break;
        }
        if (code == clear) {
            if (++epoch == kEpochs) {
                std::fill(link, link + kLastCode + 1, 0u);
                epoch = 1;
            }
            cutter.Restart(codeSize_);
            last = kNoCode;
            continue;
        }
        const int next = cutter.running - 2; // the entry this code makes
        int first = code;                    // the code's first index, once known
        if (code < clear) {
            out[i++] = static_cast<std::uint8_t>(code);
        } else {
            int prefix = code;
            const bool unknown = prefixOf(code) == kNoCode;
            if (unknown) {
                // A code past the table: the one it is about to make (the last code's indices and
                // their first again), or, in a damaged stream, the last code's indices and a first
                // index that giflib takes from its mark for no entry (the mark's low byte).
                prefix = last;
                sp = 1;
                if (code != next) {
                    suffix[next] = stack[0] = static_cast<std::uint8_t>(kNoCode);
                }
            }
            // A chain that reaches an entry not made, one longer than the stack, or one that loops is
            // damage, as giflib has it.
            while (sp < kLastCode && prefix > clear && prefix <= kLastCode) {
                stack[sp++] = suffix[prefix];
                prefix = prefixOf(prefix);
            }
            if (sp >= kLastCode || prefix > kLastCode) {
                ok = false;
                break;
            }
            // The chain ends on an index: the first of the code's indices, and of the last code's
            // where the code is the one about to be made. A chain that got here passed no entry
            // unmade, so the one about to be made was not read on the way.
            if (unknown && code == next) {
                suffix[next] = stack[0] = static_cast<std::uint8_t>(prefix);
            }
            stack[sp++] = static_cast<std::uint8_t>(prefix);
            first = prefix;
            while (sp > 0 && i < count) {
                out[i++] = stack[--sp];
            }
        }
        if (last != kNoCode && next <= kLastCode && prefixOf(next) == kNoCode) {
            link[next] = (epoch << kLinkBits) | static_cast<std::uint32_t>(last);
            if (code != next && code > clear && prefixOf(code) == kNoCode) {
                first = kNoCode;
            }
            suffix[next] = static_cast<std::uint8_t>(first);
        }
        last = code;
    }
    stacked_ = sp;
    block_ = block;
    blockLeft_ = blockLeft;
    cutter_ = cutter;
    last_ = last;
    epoch_ = epoch;
    return ok;
}

namespace {

// The count of indices each entry gives, valid in the epoch it was made in.
struct EntryLengths {
    std::uint32_t epoch[kLastCode + 1] = {};
    std::uint32_t length[kLastCode + 1] = {};
};

} // namespace

std::uint64_t GifLzw::BytesToRead(const MemoryReader& reader, int codeSize, std::uint64_t pixels,
                                  std::uint64_t most) {
    const auto entries = std::make_unique<EntryLengths>();
    const int clear = 1 << codeSize;
    const int end = clear + 1;
    std::uint64_t bytes = 0;
    std::uint64_t given = 0;
    std::size_t at = reader.at;
    std::size_t blockLeft = 0;
    Cutter cutter(codeSize);
    int last = kNoCode;
    std::uint32_t lastLength = 0;
    std::uint32_t epoch = 1;
    const auto nextByte = [&reader, &at, &blockLeft, &bytes, most](std::uint8_t* byte) {
        if (blockLeft == 0) {
            // A sub-block taken as NextBlock takes it.
            if (at >= reader.size || reader.data[at] == 0 || reader.size - at < 1u + reader.data[at]) {
                return false;
            }
            blockLeft = reader.data[at++];
            bytes += blockLeft;
            if (bytes > most) {
                return false;
            }
        }
        *byte = reader.data[at++];
        --blockLeft;
        return true;
    };
    for (;;) {
        const int code = cutter.Next(nextByte);
        if (code < 0 || code == end) {
            return bytes;
        }
        if (code == clear) {
            if (++epoch == 0) {
                std::fill(entries->epoch, entries->epoch + kLastCode + 1, 0u);
                epoch = 1;
            }
            cutter.Restart(codeSize);
            last = kNoCode;
            continue;
        }
        // A code past the table gives the last code's indices and one more, whether it is the entry
        // about to be made or, in a damaged stream, another; after a clear code the read fails there.
        const bool made = code < clear || entries->epoch[code] == epoch;
        if (!made && last == kNoCode) {
            return bytes;
        }
        const std::uint32_t length = code < clear ? 1 : made ? entries->length[code] : lastLength + 1;
        given += length;
        if (given >= pixels) {
            return bytes;
        }
        const int next = cutter.running - 2;
        if (last != kNoCode && next <= kLastCode && entries->epoch[next] != epoch) {
            entries->epoch[next] = epoch;
            entries->length[next] = lastLength + 1;
        }
        last = code;
        lastLength = length;
    }
}

} // namespace plat::codecs
