// Builds MPEG audio streams frame by frame for the decoder tests: layer 1 frames written from scratch
// (no common tool encodes them), and layer 3 files cut into their frames to be laid out anew.
#pragma once

#include <cstdint>
#include <vector>

namespace mpegtest {

using Bytes = std::vector<std::uint8_t>;

class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void Put(unsigned value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used_ == 0)
                out_.push_back(0);
            out_.back() |= std::uint8_t(((value >> i) & 1) << (7 - used_));
            used_ = (used_ + 1) % 8;
        }
    }

private:
    Bytes& out_;
    int used_ = 0;
};

// `count` mono MPEG-1 layer 1 frames at 64 kbit/s and `rate` (32 or 48 kHz), each sounding different: two
// subbands carry samples that change with the frame's number, counted on from `first`.
inline Bytes Layer1Frames(std::uint32_t rate, int count, int first = 0) {
    const unsigned rateIndex = rate == 48000 ? 1 : 2;
    const size_t frameBytes = 12 * 64000 / rate * 4;
    Bytes out;
    for (int n = first; n < first + count; ++n) {
        Bytes frame;
        BitWriter bits(frame);
        bits.Put(0xFFFF, 16);                 // sync, MPEG-1, layer 1, no checksum
        bits.Put(2 << 4 | rateIndex << 2, 8); // 64 kbit/s, no padding
        bits.Put(0xC0, 8);                    // mono
        constexpr int kBands[] = {2, 5};
        for (int band = 0; band < 32; ++band)
            bits.Put(band == kBands[0] || band == kBands[1] ? 4 : 0, 4); // 5-bit samples
        for (int band : kBands)
            bits.Put(unsigned(8 + (n * 5 + band) % 12), 6); // scale factor
        for (int sample = 0; sample < 12; ++sample)
            for (int band : kBands)
                bits.Put(unsigned((n * 7 + sample * 11 + band * 3) % 31), 5);
        frame.resize(frameBytes, 0);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// The frames of a constant-rate layer 3 file without tags, one byte string each; empty when the bytes
// are something else.
inline std::vector<Bytes> Layer3Frames(const Bytes& file) {
    static constexpr int kMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int kRates[] = {44100, 48000, 32000};
    std::vector<Bytes> frames;
    for (size_t at = 0; at + 4 <= file.size();) {
        const std::uint8_t* h = file.data() + at;
        const int version = (h[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3;
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || version == 1 || ((h[1] >> 1) & 3) != 1 ||
            bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
            return {};
        const int rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        const int kbps = (version == 3 ? kMpeg1 : kMpeg2)[bitrateIndex];
        const size_t size = size_t((version == 3 ? 144000 : 72000) * kbps / rate + ((h[2] >> 1) & 1));
        if (at + size > file.size())
            break;
        frames.emplace_back(file.begin() + long(at), file.begin() + long(at + size));
        at += size;
    }
    return frames;
}

} // namespace mpegtest
