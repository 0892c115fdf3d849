// Feeds arbitrary bytes to the MPEG audio reader: stream detection, length scan, reads and seeks.
#include <cstdint>

#include "plugins/decoder_mpeg/mpeg_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    auto source = OpenMpegSource(MakeMemorySource(data, size));
    if (!source)
        return 0;
    std::int16_t block[2 * 1152];
    for (int i = 0; i < 16 && source->ReadFrames(block, 1152) > 0; ++i) {
    }
    // Seeks into the middle, near and past the end, and back to the start: in a stream of mixed frame
    // lengths each goes through the table of where the frames' sound starts.
    const std::uint64_t frames = source->Frames();
    for (std::uint64_t at : {frames / 2, frames - frames / 16, frames + 1, std::uint64_t{0}})
        if (source->SeekFrame(at))
            source->ReadFrames(block, 1152);
    return 0;
}
