#include "platform/gdi/decode/codecs.h"

#include <cstring>

namespace plat::codecs {

namespace {

constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;

// Markers that stand alone, without a length: the restart markers, SOI and TEM.
bool StandsAlone(unsigned char marker) {
    return (marker >= 0xD0 && marker <= 0xD7) || marker == kStartOfImage || marker == 0x01;
}

} // namespace

int CountJpegScans(const unsigned char* data, std::size_t size, int limit) {
    int scans = 0;
    std::size_t at = 2; // past the start of image
    while (at + 1 < size && scans <= limit) {
        // Entropy-coded data, fill bytes and bytes a damaged file puts between segments all end at
        // the next 0xFF that starts a marker.
        const void* ff = std::memchr(data + at, 0xFF, size - at);
        if (!ff) {
            break;
        }
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - data);
        if (at + 1 >= size) {
            break;
        }
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) {
            ++at; // a fill byte before the marker
            continue;
        }
        if (marker == 0x00 || StandsAlone(marker)) {
            at += 2; // a stuffed zero inside entropy-coded data, or a marker without a segment
            continue;
        }
        if (marker == kEndOfImage || at + 4 > size) {
            break;
        }
        if (marker == kStartOfScan) {
            ++scans;
        }
        // The segment's length counts its own two bytes; the scan's data follows its header.
        at += 2 + (static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3]);
    }
    return scans;
}

} // namespace plat::codecs
