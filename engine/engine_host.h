// What the engine reads of the MIDI side and of the live presets, behind one narrow seam. The base
// class answers for a player without them (no MIDI source, the default note settings) and is what the
// engine uses until a host is installed; the player installs its own (shell/player_host.h), which
// reaches the note state, the MIDI input and player and the live presets; tests install fakes.
#pragma once

#include <cstdint>

// The preset values the note analysers run with.
struct NoteSettings {
    int shapeNumber = 100; // the preset's nShapeNumber: most notes taken per frame
    int mixShape = 0;      // bMixShape
    int waveMode = 0;      // the options' waveType is not -1
    int mainTone = 0;      // bMainTone
    int mainAxis = 5;      // nMainAxis
    int totalShape = 100;  // nTotalShape
    int axisInternal = 1;  // nAxisInternal
};

class CEngineHost {
public:
    virtual ~CEngineHost() = default;

    // MIDI input is started (the device's started flag).
    virtual bool MidiInputStarted() { return false; }
    // The current play-list entry is a MIDI file played by the MIDI player.
    virtual bool MidiFileMode() { return false; }
    // The MIDI player's "isStop" and "isPlay"; the play position in milliseconds.
    virtual bool MidiPlayerStopped() { return true; }
    virtual bool MidiPlayerPlaying() { return false; }
    virtual std::uint32_t MidiPlayerPosition() { return 0; }
    // Feeds every event of the open MIDI file up to `positionMs` to the note state, once each.
    virtual void ApplyMidiEvents(std::uint32_t positionMs) { (void)positionMs; }
    // The note state (16 channels by 128 notes). ApplyMidiInput applies what the input callback queued
    // since the last frame, at the start of each frame.
    virtual void ApplyMidiInput() {}
    virtual void SetMidiDecayTime(float frameRate, float seconds) {
        (void)frameRate;
        (void)seconds;
    }
    virtual float MidiLevel(int channel, int note) {
        (void)channel;
        (void)note;
        return 0.0f;
    }
    virtual float MidiPan(int channel) {
        (void)channel;
        return 0.0f;
    }
    virtual void DecayMidiNote(int channel, int note) {
        (void)channel;
        (void)note;
    }

    // The current preset (and, during a cross-fade, the outgoing one).
    virtual NoteSettings CurrentNoteSettings() { return {}; }
    virtual NoteSettings PreviousNoteSettings() { return {}; }

    // A MIDI source drives the frame: input started or a MIDI file playing.
    bool MidiSource() { return MidiInputStarted() || MidiFileMode(); }
};

// The installed host (never null). Install only while the engine thread is stopped.
CEngineHost& EngineHost();
// Null restores the base host.
void SetEngineHost(CEngineHost* host);
