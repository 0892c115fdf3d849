// Feeds arbitrary bytes to the CD-audio track file reader.
#include <cstdint>

#include "plugins/cd_reader/cda_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    auto track = ParseCdaTrack(data, size);
    if (track && (track->track < 1 || track->track > 99 || track->sectorCount == 0))
        __builtin_trap();
    return 0;
}
