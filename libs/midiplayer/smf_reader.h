// Reads standard MIDI files (format 0 and 1) into one list of channel events in playing order, with
// each event's time in milliseconds worked out from the file's division and tempo changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "libs/midiplayer/tonewire.h"

namespace tonewire {

struct TempoPoint {
    std::uint64_t tick = 0;
    std::uint64_t timeUs = 0;
    std::uint32_t usPerQuarter = 500000;
};

struct SmfSong {
    int format = 0;
    std::uint16_t division = 0;
    std::vector<MidiEvent> events;  // channel messages only, ascending time
    std::vector<TempoPoint> tempos; // starts with the tempo in force at tick 0
    std::uint32_t lengthMs = 0;     // the last intact event or end of track, whichever is later
    std::uint16_t channelMask = 0;  // bit c set when channel c has events
};

// Bytes a caller must read before LooksLikeSmf can decide.
inline constexpr std::size_t kSmfProbeBytes = 14;

// True when the first bytes carry a MIDI file header; cheap enough to run on every file the user plays.
bool LooksLikeSmf(std::span<const std::uint8_t> head);

// The whole file; nothing when it is not a MIDI file this reader can play, holds no intact channel
// event, or has a damaged track (a byte that cannot stand where it stands, or a track that ends
// inside an event although its chunk is all in the file) or a damaged track header (a chunk of
// another type where the header's count says a track is due). Chunks of other types between the
// tracks are skipped. A track cut short by the end of the file keeps the events before the cut;
// nothing is read outside `bytes`.
std::optional<SmfSong> ReadSmf(std::span<const std::uint8_t> bytes);

// The tempo in force at `timeMs` (microseconds per quarter note).
std::uint32_t TempoAt(const SmfSong& song, std::uint32_t timeMs);

} // namespace tonewire
