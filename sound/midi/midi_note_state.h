// The note state of MIDI sources: 16 channels by 128 notes of velocity, level and age, a pan per
// channel, and the channels left out of the display.
//
// Threads: the engine thread owns the cells. The MIDI input callback never writes them: it posts
// packed messages into a lock-free queue that the engine applies at the start of its frame
// (ApplyPendingInput), and a reset asked for on the user-interface thread is carried out there too.
// The excluded channels are one atomic 16-bit mask, toggled on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "sound/midi/message_queue.h"

struct MidiNoteCell {
    float velocity = 0; // of the last note-on, 0 to 127
    float level = 0;    // starts at the velocity and falls to 0
    std::int32_t frames = 0;
};

class CMidiNoteState {
public:
    static constexpr int kChannels = 16;
    static constexpr int kNotes = 128;

    CMidiNoteState();

    // Engine thread (and the file events it applies).
    int ProcessMidiMessage(std::uint32_t message);
    int SetNote(int channel, int note, float velocity);
    float GetLevel(int channel, int note) const;
    float GetPan(int channel) const;
    int SetDecayTime(float frameRate, float seconds);
    int Decay(int channel, int note);
    // Carries out a reset asked for since the last frame, then every message the input posted, in order.
    // Returns the number of messages applied.
    int ApplyPendingInput();
    // Carries out a reset asked for since the last frame; true when there was one. The file's events
    // call it before they are applied, so a reset asked for before "play" never clears them.
    bool ApplyPendingReset();

    // Any thread: zeroes every cell and pan at the start of the engine's next frame; keeps the
    // excluded channels and the decay parameters.
    void Reset();
    // The MIDI input callback (one producer). False when the queue is full and the message was dropped.
    bool PostMidiMessage(std::uint32_t message);

    // User-interface thread: channel numbers 1 to 16.
    int ToggleMidiChannel(int channelNumber);
    bool IsChannelExcluded(int channelNumber) const;
    // The excluded channel numbers in ascending order.
    std::vector<int> ExcludedChannels() const;

private:
    void Clear();
    MidiNoteCell* Cell(int channel, int note);
    const MidiNoteCell* Cell(int channel, int note) const;

    MidiNoteCell cells_[kChannels * kNotes];
    std::int32_t pan_[kChannels] = {};
    float frameRate_ = 0;
    float decaySeconds_ = 0;
    std::atomic<std::uint16_t> excluded_{0};
    std::atomic<bool> resetPending_{false};
    sound::MessageQueue<4096> input_;
};

extern CMidiNoteState MidiNotes;
