// The InFi package layout shared by the reader and the writer. Every integer is little-endian:
//   "InFi", header length (u16, 8), bucket count (u32), entry count (u16),
//   then per entry: name NUL, source name NUL, flags (u16), block (32 bytes), data offset (u32),
//   data size (u32); then the entries' bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace infi {

inline constexpr char kMagic[4] = {'I', 'n', 'F', 'i'};
inline constexpr unsigned kHeaderLength = 8;
// Magic plus header: where the directory starts.
inline constexpr unsigned kDirectoryStart = 4 + kHeaderLength;
inline constexpr unsigned kBlockSize = 32;
// Flags, block, data offset and data size behind the two names.
inline constexpr unsigned kEntryFixedBytes = 2 + kBlockSize + 4 + 4;
// The count field is 16 bits.
inline constexpr unsigned kMaxEntries = 65535;
// A damaged header may claim billions of buckets; real packages use a few dozen.
inline constexpr unsigned kMaxBuckets = 65536;
// Copies between files go through a buffer of this size.
inline constexpr unsigned kCopyBlock = 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

inline std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline unsigned char* Put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    return p + 2;
}
inline unsigned char* Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
    return p + 4;
}

} // namespace infi
