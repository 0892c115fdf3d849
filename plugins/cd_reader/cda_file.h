// The CD-audio track file: a 44-byte RIFF "CDDA" record naming a track of the disc in the drive and
// where it lies (in sectors of 1/75 s).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct CdaTrack {
    std::uint16_t track = 0;
    std::uint32_t serial = 0;
    std::uint32_t startSector = 0;
    std::uint32_t sectorCount = 0;
};

std::optional<CdaTrack> ParseCdaTrack(const void* data, size_t bytes);
std::optional<CdaTrack> ReadCdaFile(const std::string& path);
