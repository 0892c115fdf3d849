// Feeds arbitrary bytes to the MPEG audio reader: stream detection, length scan, reads and a seek.
#include <cstdint>

#include "plugins/decoder_mpeg/mpeg_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    auto source = OpenMpegSource(MakeMemorySource(data, size));
    if (!source)
        return 0;
    std::int16_t block[2 * 1152];
    for (int i = 0; i < 16 && source->ReadFrames(block, 1152) > 0; ++i) {
    }
    if (source->SeekFrame(source->Frames() / 2))
        source->ReadFrames(block, 1152);
    return 0;
}
