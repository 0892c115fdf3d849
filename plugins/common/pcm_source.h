// Decoded sound as the decoders hand it to the playback stream: 16-bit little-endian stereo frames.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual DWORD Rate() const = 0;
    // Frames of the whole file.
    virtual std::uint64_t Frames() const = 0;
    // Reads up to `frames` stereo frames; fewer only at the end of the data (0 there).
    virtual size_t ReadFrames(std::int16_t* out, size_t frames) = 0;
    virtual bool SeekFrame(std::uint64_t frame) = 0;
};

inline constexpr DWORD kPcmFrameBytes = 4;
