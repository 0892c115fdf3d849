/*
 * Turns packed MIDI messages into a level per channel and note, plus a pan per channel, and fades
 * the levels frame by frame. Live input and reset requests are only queued or flagged, by
 * PostMidiMessage and Reset; ApplyPendingInput later carries them out, the reset first.
 * ProcessMidiMessage changes the cells directly, so it belongs on the thread that applies and
 * decays them.
 */
#include "sound/midi/midi_note_state.h"

#include <algorithm>

CMidiNoteState MidiNotes;

namespace {

bool ValidCell(int channel, int note) {
    return channel >= 0 && channel < CMidiNoteState::kChannels && note >= 0 && note < CMidiNoteState::kNotes;
}

} // namespace

CMidiNoteState::CMidiNoteState() {
    Clear();
}

void CMidiNoteState::Clear() {
    std::fill(std::begin(cells_), std::end(cells_), MidiNoteCell{});
    std::fill(std::begin(pan_), std::end(pan_), 0);
}

MidiNoteCell* CMidiNoteState::Cell(int channel, int note) {
    return ValidCell(channel, note) ? &cells_[channel * kNotes + note] : nullptr;
}

const MidiNoteCell* CMidiNoteState::Cell(int channel, int note) const {
    return ValidCell(channel, note) ? &cells_[channel * kNotes + note] : nullptr;
}

// Status is the low byte, then the two data bytes: 0x643C90 is a note-on for channel index 0, note
// 60, velocity 100.
int CMidiNoteState::ProcessMidiMessage(std::uint32_t message) {
    const std::uint32_t status = message & 0xFF;
    const int data1 = int(message >> 8 & 0xFF);
    const int data2 = int(message >> 16 & 0xFF);
    const int channel = int(status & 0x0F);
    if (status >= 0x90 && status <= 0x9F) {
        // Exclusion counts channels from 1, the status nibble from 0. It blocks only new notes;
        // those already sounding go on decaying.
        if (IsChannelExcluded(channel + 1) || data1 > 127)
            return 1;
        // A note-on with velocity 0 silences the note at once.
        SetNote(channel, data1, data2 > 0 ? float(data2) : 0.0f);
    } else if (status >= 0xB0 && status <= 0xBF) {
        if (data1 == 10) {
            // Data 0 to 127 becomes -63 to 64, with 63 as the centre.
            pan_[channel] = data2 - 63;
        } else if (data1 == 120) {
            std::fill(std::begin(cells_), std::end(cells_), MidiNoteCell{});
        }
    }
    // Note-offs end nothing: a note ends when its decay does.
    return 1;
}

int CMidiNoteState::SetNote(int channel, int note, float velocity) {
    // Replacing the whole cell also zeroes the frame count, so a repeated note starts its decay
    // afresh.
    if (MidiNoteCell* cell = Cell(channel, note))
        *cell = MidiNoteCell{velocity, velocity, 0};
    return 1;
}

float CMidiNoteState::GetLevel(int channel, int note) const {
    const MidiNoteCell* cell = Cell(channel, note);
    return cell ? cell->level : 0.0f;
}

float CMidiNoteState::GetPan(int channel) const {
    return channel >= 0 && channel < kChannels ? float(pan_[channel]) : 0.0f;
}

int CMidiNoteState::SetDecayTime(float frameRate, float seconds) {
    frameRate_ = frameRate;
    decaySeconds_ = seconds;
    return 1;
}

// Call once per frame and note. The level is worked out from the starting velocity, not the
// previous level: at velocity 100 and 30 steps, frame 15 gives 100 - 225 * (100 / 900) = 75.
int CMidiNoteState::Decay(int channel, int note) {
    MidiNoteCell* cell = Cell(channel, note);
    if (!cell || !(cell->level > 0.0f))
        return 1;
    const float steps = decaySeconds_ * frameRate_;
    const float f = float(cell->frames);
    // Without a decay length the note ends at once (the curve would divide by zero). At f = D the curve
    // is 0, but in floats it can come out a hair above or below: a note must end there, and a level
    // below 0 would never be decayed back.
    if (!(steps > 0.0f) || f >= steps)
        cell->level = 0.0f;
    else
        cell->level = std::max(0.0f, cell->velocity - f * f * (cell->velocity / (steps * steps)));
    cell->frames += 1;
    return 1;
}

bool CMidiNoteState::ApplyPendingReset() {
    // The exchange takes the request and clears it in one step, so several resets before a frame
    // cause one clear.
    if (!resetPending_.exchange(false, std::memory_order_acq_rel))
        return false;
    Clear();
    return true;
}

int CMidiNoteState::ApplyPendingInput() {
    // A reset does not empty the queue: messages still waiting in it are applied to the cleared
    // state.
    ApplyPendingReset();
    int applied = 0;
    std::uint32_t message;
    while (input_.Pop(message)) {
        ProcessMidiMessage(message);
        ++applied;
    }
    return applied;
}

void CMidiNoteState::Reset() {
    resetPending_.store(true, std::memory_order_release);
}

bool CMidiNoteState::PostMidiMessage(std::uint32_t message) {
    return input_.Push(message);
}

int CMidiNoteState::ToggleMidiChannel(int channelNumber) {
    // Channel 10 flips bit 9; numbers out of range change nothing.
    if (channelNumber >= 1 && channelNumber <= kChannels)
        excluded_.fetch_xor(std::uint16_t(1u << (channelNumber - 1)), std::memory_order_relaxed);
    return 1;
}

bool CMidiNoteState::IsChannelExcluded(int channelNumber) const {
    return channelNumber >= 1 && channelNumber <= kChannels &&
           (excluded_.load(std::memory_order_relaxed) >> (channelNumber - 1) & 1);
}

std::vector<int> CMidiNoteState::ExcludedChannels() const {
    // A single load keeps the list consistent if a channel is toggled meanwhile.
    const std::uint16_t mask = excluded_.load(std::memory_order_relaxed);
    std::vector<int> channels;
    for (int c = 1; c <= kChannels; ++c)
        if (mask >> (c - 1) & 1)
            channels.push_back(c);
    return channels;
}
