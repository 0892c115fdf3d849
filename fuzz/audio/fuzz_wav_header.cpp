// Feeds arbitrary bytes to the WAVE reader: header parsing, then reads and a seek.
#include <cstdint>

#include "plugins/decoder_wav/wav_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    auto source = OpenWavSource(MakeMemorySource(data, size));
    if (!source)
        return 0;
    std::int16_t block[2 * 256];
    for (int i = 0; i < 64 && source->ReadFrames(block, 256) > 0; ++i) {
    }
    if (source->SeekFrame(source->Frames() / 2))
        source->ReadFrames(block, 256);
    return 0;
}
