#include "platform/gdi/decode/codecs.h"

#include <algorithm>
#include <cstdint>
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

// The last of a run of fill bytes (0xFF) that starts at `at`: a file may pad a marker with megabytes
// of them, which are passed over eight at a time. `size` when the run goes on to the end of the bytes.
std::size_t LastFillByte(const unsigned char* data, std::size_t size, std::size_t at) {
    std::size_t past = at + 1;
    std::uint64_t word = 0;
    while (past + sizeof word <= size) {
        std::memcpy(&word, data + past, sizeof word);
        if (word != ~std::uint64_t{0}) {
            break;
        }
        past += sizeof word;
    }
    while (past < size && data[past] == 0xFF) {
        ++past;
    }
    return past < size ? past - 1 : size;
}

// The walk from `at` to the next marker that starts a segment (or ends the image), as the decoder
// finds it: past entropy-coded data, fill bytes, stuffed zeros, markers without a segment and bytes a
// damaged file puts between segments. True with `*at` on that marker; false, with `*at` where a walk
// with more bytes goes on, when the bytes end first.
bool ToSegmentMarker(const unsigned char* data, std::size_t size, std::size_t* at) {
    std::size_t from = *at;
    while (from + 1 < size) {
        // Segments mostly follow each other: a search for the marker is for what lies between them.
        if (data[from] != 0xFF) {
            const void* ff = std::memchr(data + from, 0xFF, size - from);
            if (!ff) {
                *at = size;
                return false;
            }
            from = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - data);
        }
        if (from + 1 >= size) {
            break;
        }
        const unsigned char marker = data[from + 1];
        if (marker == 0xFF) {
            from = LastFillByte(data, size, from); // the fill bytes before a marker
            if (from == size) {
                from = size - 1;
                break;
            }
        } else if (marker == 0x00 || StandsAlone(marker)) {
            from += 2; // a stuffed zero inside entropy-coded data, or a marker without a segment
        } else {
            *at = from;
            return true;
        }
    }
    *at = from;
    return false;
}

// The next marker from `at` that starts a segment, or `size` when there is none.
std::size_t NextSegmentMarker(const unsigned char* data, std::size_t size, std::size_t at) {
    return ToSegmentMarker(data, size, &at) ? at : size;
}

// The segment's length counts its own two bytes; one below them holds nothing more, as the decoder
// reads it. The scan's data follows its header.
std::size_t PastSegment(const unsigned char* data, std::size_t at) {
    const std::size_t length = static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
    return at + 2 + std::max<std::size_t>(length, 2);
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
    for (std::size_t at = NextSegmentMarker(data, size, 2); at + 4 <= size && scans <= limit;
         at = NextSegmentMarker(data, size, PastSegment(data, at))) {
        if (data[at + 1] == kEndOfImage) {
            break;
        }
        scans += data[at + 1] == kStartOfScan ? 1 : 0;
    }
    return scans;
}

JpegFrameLook FindJpegFrame(const unsigned char* data, std::size_t size, std::size_t* at, int* width,
                            int* height) {
    while (ToSegmentMarker(data, size, at) && *at + 4 <= size) {
        const std::size_t segment = *at;
        const unsigned char marker = data[segment + 1];
        if (marker == kStartOfScan || marker == kEndOfImage) {
            return JpegFrameLook::None;
        }
        // SOF0 to SOF15, but for the table and arithmetic-coding markers among them.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            const std::size_t length = static_cast<std::size_t>(data[segment + 2]) << 8 | data[segment + 3];
            if (length < 7) {
                return JpegFrameLook::None;
            }
            if (segment + 9 > size) {
                return JpegFrameLook::More;
            }
            *height = data[segment + 5] << 8 | data[segment + 6];
            *width = data[segment + 7] << 8 | data[segment + 8];
            return JpegFrameLook::Found;
        }
        *at = PastSegment(data, segment);
    }
    return JpegFrameLook::More;
}

} // namespace plat::codecs
