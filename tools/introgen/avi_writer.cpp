/*
 * Builds a complete AVI file in memory and then writes it to disk in one go. Chunks nest: Begin
 * leaves a size of zero and returns where the content starts, and End goes back to fill that size
 * in, so an inner chunk must be ended before the one around it. The headers come first, then the
 * JPEG frames, and while the frames are appended their offsets and sizes are collected for the
 * index that closes the file.
 */
#include "tools/introgen/avi_writer.h"

#include <fstream>

namespace {

class Bytes {
public:
    // Lowest byte first, as RIFF requires whatever the host's byte order: 40 becomes 28 00 00 00
    // in hex.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void U16(std::uint16_t v) {
        data.push_back(static_cast<std::uint8_t>(v));
        data.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void Tag(const char* t) { data.insert(data.end(), t, t + 4); }
    // Starts a chunk; End fills in its size.
    std::size_t Begin(const char* tag) {
        Tag(tag);
        U32(0);
        return data.size();
    }
    void End(std::size_t start) {
        const auto size = static_cast<std::uint32_t>(data.size() - start);
        for (int i = 0; i < 4; ++i) {
            // `start` is just past the size field, so the field is the four bytes before it.
            data[start - 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        }
        // RIFF chunks start on even offsets. The pad byte isn't counted in the chunk's own size
        // but is in its parent's: 5 bytes of content store size 5 and take up 6.
        if (size & 1) {
            data.push_back(0);
        }
    }
    std::vector<std::uint8_t> data;
};

} // namespace

bool WriteMjpegAvi(const std::string& path, int width, int height, int framesPerSecond,
                   const std::vector<std::vector<std::uint8_t>>& jpegFrames) {
    Bytes b;
    const auto count = static_cast<std::uint32_t>(jpegFrames.size());
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    const std::size_t riff = b.Begin("RIFF");
    b.Tag("AVI ");
    const std::size_t hdrl = b.Begin("LIST");
    b.Tag("hdrl");
    const std::size_t avih = b.Begin("avih");
    // Microseconds per frame, 40000 at 25 frames a second. The rate must not be 0, which would
    // divide by zero.
    b.U32(1000000u / static_cast<std::uint32_t>(framesPerSecond));
    b.U32(0);
    b.U32(0);
    b.U32(0x10); // has an index
    b.U32(count);
    b.U32(0);
    b.U32(1);
    b.U32(0);
    b.U32(w);
    b.U32(h);
    for (int i = 0; i < 4; ++i) {
        b.U32(0);
    }
    b.End(avih);
    const std::size_t strl = b.Begin("LIST");
    b.Tag("strl");
    const std::size_t strh = b.Begin("strh");
    b.Tag("vids");
    b.Tag("MJPG");
    b.U32(0);
    b.U16(0);
    b.U16(0);
    b.U32(0);
    // Scale 1 and the rate after it give the frame rate as a fraction, exact even where the
    // microseconds above are rounded down.
    b.U32(1);
    b.U32(static_cast<std::uint32_t>(framesPerSecond));
    b.U32(0);
    b.U32(count);
    b.U32(0);
    b.U32(0xFFFFFFFFu);
    b.U32(0);
    // The frame rectangle has 16-bit fields, unlike the 32-bit sizes elsewhere.
    b.U16(0);
    b.U16(0);
    b.U16(static_cast<std::uint16_t>(w));
    b.U16(static_cast<std::uint16_t>(h));
    b.End(strh);
    const std::size_t strf = b.Begin("strf");
    // The size of the bitmap header that follows, counting this field.
    b.U32(40);
    b.U32(w);
    b.U32(h);
    b.U16(1);
    b.U16(24);
    b.Tag("MJPG");
    b.U32(w * h * 3);
    for (int i = 0; i < 4; ++i) {
        b.U32(0);
    }
    b.End(strf);
    b.End(strl);
    b.End(hdrl);
    const std::size_t movi = b.Begin("LIST");
    // Taken before the "movi" tag because index offsets count from that tag, so the first frame is
    // at 4.
    const std::size_t moviStart = b.data.size();
    b.Tag("movi");
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index;
    for (const auto& frame : jpegFrames) {
        // Recorded before Begin, so the offset points at the chunk's tag. After a first frame of 5
        // bytes the second is at 4 + 8 + 5 + 1 = 18.
        index.emplace_back(static_cast<std::uint32_t>(b.data.size() - moviStart),
                           static_cast<std::uint32_t>(frame.size()));
        const std::size_t chunk = b.Begin("00dc");
        b.data.insert(b.data.end(), frame.begin(), frame.end());
        b.End(chunk);
    }
    b.End(movi);
    const std::size_t idx1 = b.Begin("idx1");
    for (const auto& [offset, size] : index) {
        b.Tag("00dc");
        // Marks a key frame: each JPEG decodes without its neighbours.
        b.U32(0x10);
        b.U32(offset);
        b.U32(size);
    }
    b.End(idx1);
    b.End(riff);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data.data()), static_cast<std::streamsize>(b.data.size()));
    return static_cast<bool>(out);
}
