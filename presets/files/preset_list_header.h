// The header entry "PresetListData" of a preset-list file: what the preference panel showed when the
// list was saved, the song it belongs to and how many presets it carries. Little-endian, 132 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t kPresetListMagic = 0x03FA15E5;
constexpr int kMusicFileNameSize = 100;

struct PresetListHeader {
    std::uint32_t magic;
    float transitionDelay; // seconds
    std::int32_t autoPresetFlags;
    float byTime;
    float byMute;
    char musicFile[kMusicFileNameSize]; // file name only, NUL-terminated
    std::int32_t count;
    std::int32_t shapeInclude;
    std::int32_t bgInclude;
};
static_assert(sizeof(PresetListHeader) == 132);
static_assert(offsetof(PresetListHeader, musicFile) == 20);
static_assert(offsetof(PresetListHeader, count) == 120);
