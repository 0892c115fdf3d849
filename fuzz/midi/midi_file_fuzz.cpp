// The MIDI file reader on arbitrary bytes: it must never read outside them, and what it accepts must
// be playable (channel messages only, in ascending time).
#include <cstddef>
#include <cstdint>

#include "libs/midiplayer/smf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto song = tonewire::ReadSmf({data, size});
    if (!song)
        return 0;
    std::uint32_t last = 0;
    for (const tonewire::MidiEvent& e : song->events) {
        const std::uint32_t status = e.message & 0xFF;
        if (status < 0x80 || status > 0xEF || e.timeMs < last || e.timeMs > song->lengthMs)
            __builtin_trap();
        last = e.timeMs;
    }
    (void)tonewire::TempoAt(*song, song->lengthMs / 2);
    return 0;
}
