#include "platform/gdi/decode/codecs.h"

#include <cstring>
#include <vector>

namespace plat::codecs {

namespace {

constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kProgressiveFrame = 0xC2;

// Markers that stand alone, without a length: the restart markers, SOI and TEM.
bool StandsAlone(unsigned char marker) {
    return (marker >= 0xD0 && marker <= 0xD7) || marker == kStartOfImage || marker == 0x01;
}

// The end of the entropy-coded data that starts at `at`: the next 0xFF that is neither a stuffed zero
// nor a restart marker.
std::size_t EndOfScanData(const unsigned char* data, std::size_t size, std::size_t at) {
    while (at + 1 < size) {
        const void* ff = std::memchr(data + at, 0xFF, size - at - 1);
        if (!ff) {
            return size;
        }
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - data);
        const unsigned char next = data[at + 1];
        if (next != 0x00 && (next < 0xD0 || next > 0xD7)) {
            return at;
        }
        at += 2;
    }
    return size;
}

} // namespace

std::vector<unsigned char> JpegDcScans(const unsigned char* data, std::size_t size) {
    if (size < 4) {
        return {};
    }
    std::vector<unsigned char> out(data, data + 2);
    bool progressive = false;
    std::size_t at = 2;
    while (true) {
        if (at + 1 >= size || data[at] != 0xFF) {
            return {}; // no end of image where a segment should start: left to the decoder as it is
        }
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == kEndOfImage) {
            break;
        }
        if (StandsAlone(marker) || at + 4 > size) {
            return {};
        }
        const std::size_t end = at + 2 + (static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3]);
        if (end > size) {
            return {};
        }
        progressive = progressive || marker == kProgressiveFrame;
        if (marker != kStartOfScan) {
            out.insert(out.end(), data + at, data + end);
            at = end;
            continue;
        }
        if (!progressive) {
            return {};
        }
        // The scan header: its component count, a selector and table byte per component, then the
        // start of its spectral band, which is 0 only for a scan of DC coefficients.
        const std::size_t components = at + 4 < end ? data[at + 4] : 0;
        const std::size_t bandStart = at + 5 + 2 * components;
        if (components == 0 || bandStart >= end) {
            return {};
        }
        const std::size_t next = EndOfScanData(data, size, end);
        if (data[bandStart] == 0) {
            out.insert(out.end(), data + at, data + next);
        }
        at = next;
        if (at >= size) {
            break;
        }
    }
    out.insert(out.end(), {0xFF, kEndOfImage});
    return out;
}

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
