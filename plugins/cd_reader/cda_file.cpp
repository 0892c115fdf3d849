#include "plugins/cd_reader/cda_file.h"

#include <cstdio>
#include <cstring>

#include "platform/base/regular_file.h"

namespace {
std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace

std::optional<CdaTrack> ParseCdaTrack(const void* data, size_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (!p || bytes < 44 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "CDDA", 4) != 0 ||
        std::memcmp(p + 12, "fmt ", 4) != 0 || Le32(p + 16) < 24)
        return std::nullopt;
    CdaTrack t;
    t.track = static_cast<std::uint16_t>(p[22] | (p[23] << 8));
    t.serial = Le32(p + 24);
    t.startSector = Le32(p + 28);
    t.sectorCount = Le32(p + 32);
    if (t.track < 1 || t.track > 99 || t.sectorCount == 0)
        return std::nullopt;
    return t;
}

std::optional<CdaTrack> ReadCdaFile(const std::string& path) {
    // The user names the file: opened without waiting and only as a regular file. A track file is
    // 44 bytes; anything larger than 64 KB is no track file.
    std::FILE* file = plat::RegularFile::Open(path, 64u << 10).ReleaseToStream();
    if (!file)
        return std::nullopt;
    std::uint8_t bytes[64];
    size_t got = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    return ParseCdaTrack(bytes, got);
}
