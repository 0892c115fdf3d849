// Builds small standard MIDI files in memory for the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsmf {

using Bytes = std::vector<std::uint8_t>;

// Splits the value into groups of seven bits, lowest first, then writes them highest first: 480
// gives 0x60 and 0x03, written as 0x83 0x60.
inline void Vlq(Bytes& out, std::uint32_t v) {
    // Five groups hold 35 bits, enough for any 32-bit value.
    std::uint8_t groups[5];
    int n = 0;
    // Runs once even for 0, which must still give one byte.
    do {
        groups[n++] = std::uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    // The body sees n already lowered, so the last byte, at n = 0, goes without the continuation
    // bit.
    while (n--)
        out.push_back(std::uint8_t(groups[n] | (n ? 0x80 : 0)));
}

inline void Be(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// One track body: events appended with their delta time.
struct Track {
    Bytes body;
    // Bytes go in unchecked, so a test can leave out the status for running status or write
    // damaged events.
    Track& Event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
        Vlq(body, delta);
        body.insert(body.end(), bytes);
        return *this;
    }
    Track& Tempo(std::uint32_t delta, std::uint32_t usPerQuarter) {
        return Event(delta, {0xFF, 0x51, 0x03, std::uint8_t(usPerQuarter >> 16),
                             std::uint8_t(usPerQuarter >> 8), std::uint8_t(usPerQuarter)});
    }
    Track& End(std::uint32_t delta = 0) { return Event(delta, {0xFF, 0x2F, 0x00}); }
};

// The length counts the body alone, without these eight bytes.
inline Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out(id, id + 4);
    Be(out, std::uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The header chunk takes 14 bytes, so the first track chunk starts at offset 14.
inline Bytes File(int format, std::uint16_t division, const std::vector<Track>& tracks) {
    Bytes header;
    Be(header, std::uint32_t(format), 2);
    Be(header, std::uint32_t(tracks.size()), 2);
    Be(header, division, 2);
    Bytes out = Chunk("MThd", header);
    for (const Track& t : tracks) {
        Bytes chunk = Chunk("MTrk", t.body);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

} // namespace testsmf
