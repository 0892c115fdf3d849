// The events of the MIDI file that plays, as the engine applies them: begin, end and a cursor into the
// library's event array.
//
// Threads: the user-interface thread attaches and detaches; the engine thread applies. Detach returns
// only once the engine has let go of the array, so the library may then replace or free it: the
// player binding detaches before every open and close.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "libs/midiplayer/tonewire.h"

using MidiEvent = tonewire::MidiEvent;
class CMidiNoteState;

class CMidiEventList {
public:
    void Attach(const MidiEvent* begin, std::size_t count);
    void Detach();

    // Engine thread: carries out a reset of the note state asked for since the last frame, then passes
    // every event from the cursor on whose time is not past `nowMs` to the note state, in order, and
    // moves the cursor past them. Returns how many were applied.
    std::size_t Apply(std::uint32_t nowMs, CMidiNoteState& notes);

    std::size_t Size() const;
    std::size_t CursorIndex() const;

private:
    std::atomic<const MidiEvent*> begin_{nullptr};
    std::atomic<const MidiEvent*> end_{nullptr};
    std::atomic<const MidiEvent*> cursor_{nullptr};
    std::atomic<bool> attached_{false};
    std::atomic<bool> applying_{false};
};

extern CMidiEventList MidiEventList;
