// Reads the small pieces of a file's header (chunk headers, the format block) through one buffer, so
// that a run of small chunks costs one read of the source, not a read and a seek each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/common/byte_source.h"

class HeaderReader {
public:
    explicit HeaderReader(ByteSource& in) : in_(in) {}

    // Up to `bytes` (at most kBufferBytes) from `offset`; fewer at the end of the source, 0 past it.
    size_t ReadAt(std::uint64_t offset, void* out, size_t bytes);

    static constexpr size_t kBufferBytes = 4096;

private:
    ByteSource& in_;
    std::uint8_t buffer_[kBufferBytes];
    std::uint64_t bufferAt_ = 0; // offset of buffer_[0] in the source
    size_t buffered_ = 0;
};
