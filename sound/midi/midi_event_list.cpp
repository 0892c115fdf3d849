#include "sound/midi/midi_event_list.h"

#include <thread>

#include "sound/midi/midi_note_state.h"

CMidiEventList MidiEventList;

void CMidiEventList::Attach(const MidiEvent* begin, std::size_t count) {
    Detach();
    if (!begin)
        count = 0;
    begin_ = begin;
    end_ = begin ? begin + count : begin;
    cursor_ = begin;
    attached_ = true;
}

void CMidiEventList::Detach() {
    // Together with Apply's flag this is a two-flag handshake (both sequentially consistent): after the
    // loop either the engine has finished with the array or it will see the list detached.
    attached_ = false;
    while (applying_)
        std::this_thread::yield();
    begin_ = nullptr;
    end_ = nullptr;
    cursor_ = nullptr;
}

std::size_t CMidiEventList::Apply(std::uint32_t nowMs, CMidiNoteState& notes) {
    // The player bar asks for the reset after attaching a new file and before playing it; the engine may
    // have taken its pending input for this frame already, so the reset must come first here or the
    // file's first events would be cleared at the next frame.
    notes.ApplyPendingReset();
    applying_ = true;
    std::size_t applied = 0;
    if (attached_) {
        const MidiEvent* cursor = cursor_;
        const MidiEvent* end = end_;
        while (cursor < end && cursor->timeMs <= nowMs) {
            notes.ProcessMidiMessage(cursor->message);
            ++cursor;
            ++applied;
        }
        cursor_ = cursor;
    }
    applying_ = false;
    return applied;
}

std::size_t CMidiEventList::Size() const {
    const MidiEvent* b = begin_;
    const MidiEvent* e = end_;
    return b ? std::size_t(e - b) : 0;
}

std::size_t CMidiEventList::CursorIndex() const {
    const MidiEvent* b = begin_;
    const MidiEvent* c = cursor_;
    return b ? std::size_t(c - b) : 0;
}
