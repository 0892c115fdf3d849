/*
 * Serves small reads from a window of the source, refilled from the asked offset whenever the
 * request is not wholly inside it.
 */
#include "plugins/decoder_wav/header_reader.h"

#include <algorithm>
#include <cstring>

size_t HeaderReader::ReadAt(std::uint64_t offset, void* out, size_t bytes) {
    bytes = std::min(bytes, kBufferBytes);
    const bool inside = offset >= bufferAt_ && offset - bufferAt_ + bytes <= buffered_;
    if (!inside) {
        if (!in_.Seek(offset)) {
            buffered_ = 0;
            return 0;
        }
        bufferAt_ = offset;
        buffered_ = in_.Read(buffer_, kBufferBytes);
    }
    const std::uint64_t skip = offset - bufferAt_;
    // Near the end a refill may hold less than asked: 8 bytes wanted with 5 buffered returns 5.
    const size_t n = skip >= buffered_ ? 0 : std::min<size_t>(bytes, buffered_ - static_cast<size_t>(skip));
    if (n > 0) {
        std::memcpy(out, buffer_ + skip, n);
    }
    return n;
}
