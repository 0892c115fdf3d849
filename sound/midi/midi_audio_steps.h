// The MIDI steps of the audio start-up and shut-down: the input port and the MIDI-file player library.
#pragma once

#include "sound/audio_plugins.h"

// Makes `MidiInput`, lists the devices and opens the port; binds `MidiPlayer` to the library in the
// program folder; and undoes both at shut-down.
AudioMidiSteps* MidiSideAudioSteps();

// The name the start-up binds the MIDI-file player library by.
inline constexpr const char* kMidiPlayerLibrary = "tonewire.dll";
