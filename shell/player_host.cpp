// The engine's host in the player: the MIDI note state, input and player, and the live presets.
#include "shell/player_host.h"

#include <atomic>

#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "shell/shell_globals.h"
#include "sound/midi/midi_event_list.h"
#include "sound/midi/midi_in_device.h"
#include "sound/midi/midi_note_state.h"
#include "sound/midi/midi_player_module.h"

namespace {

// The panels write single preset values in place while the engine runs: read them as relaxed atomics.
int Live(const int& value) {
    // Relaxed order keeps a single value from being torn but does not order one field against
    // another, so a set read during an edit may mix old and new values.
    return std::atomic_ref<const int>(value).load(std::memory_order_relaxed);
}

// Takes a snapshot field by field, each read once. waveMode is derived: a waveType of -1 turns it
// off, while any other value, 0 included, turns it on.
NoteSettings SettingsOf(const PresetData& preset, const PresetOptions& options) {
    NoteSettings s;
    s.shapeNumber = Live(preset.nShapeNumber);
    s.mixShape = Live(preset.bMixShape);
    s.waveMode = Live(options.waveType) != -1;
    s.mainTone = Live(options.bMainTone);
    s.mainAxis = Live(options.nMainAxis);
    s.totalShape = Live(options.nTotalShape);
    s.axisInternal = Live(options.nAxisInternal);
    return s;
}

// Holds no state of its own; the calls go straight to the shell's MIDI and preset globals.
class CPlayerHost : public CEngineHost {
public:
    // The input device may be absent; the null test comes first and counts as not started.
    bool MidiInputStarted() override { return MidiInput && MidiInput->IsStarted(); }
    bool MidiFileMode() override { return CurrentIsMidi.load(std::memory_order_relaxed) != 0; }
    bool MidiPlayerStopped() override { return MidiPlayer.IsStop(); }
    bool MidiPlayerPlaying() override { return MidiPlayer.IsPlay(); }
    std::uint32_t MidiPlayerPosition() override { return MidiPlayer.GetTimePos(); }
    // Writes into MidiNotes, the same note state that MidiLevel and MidiPan read, so events must
    // be applied before the levels of that position are asked for.
    void ApplyMidiEvents(std::uint32_t positionMs) override { MidiEventList.Apply(positionMs, MidiNotes); }
    void ApplyMidiInput() override { MidiNotes.ApplyPendingInput(); }
    void SetMidiDecayTime(float frameRate, float seconds) override {
        MidiNotes.SetDecayTime(frameRate, seconds);
    }
    float MidiLevel(int channel, int note) override { return MidiNotes.GetLevel(channel, note); }
    float MidiPan(int channel) override { return MidiNotes.GetPan(channel); }
    void DecayMidiNote(int channel, int note) override { MidiNotes.Decay(channel, note); }
    NoteSettings CurrentNoteSettings() override { return SettingsOf(CurrentPreset, CurrentPresetOptions); }
    NoteSettings PreviousNoteSettings() override { return SettingsOf(PreviousPreset, PreviousPresetOptions); }
};

} // namespace

// Built at the first call and kept until the program exits, so the engine may hold the reference.
CEngineHost& PlayerEngineHost() {
    static CPlayerHost host;
    return host;
}
