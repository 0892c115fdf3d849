// The sound side's start-up and shut-down: scan the program folder for every plug-in interface, wire
// the streams to their device and buffer objects, fill the decoder registries, open MIDI input, bind
// the MIDI-file player and start capturing (when there is anything to capture from).
#pragma once

#include "sound/plugin_host/decoder_registry.h"
#include "sound/plugin_host/plugin_registry.h"
#include "sound/plugin_host/plugin_wrappers.h"

// The streams in use: the first of their registries. Set by the start-up, never cleared.
extern fenn::IAudioIn* CurrentAudioIn;
extern fenn::IAudioOut* CurrentAudioOut;

extern PluginRegistry<CAudioInPlugin> AudioInPlugins;
extern PluginRegistry<CAudioInObjectPlugin> AudioInObjectPlugins;
extern PluginRegistry<CAudioInSBufferPlugin> AudioInSBufferPlugins;
extern PluginRegistry<CAudioOutPlugin> AudioOutPlugins;
extern PluginRegistry<CAudioOutObjectPlugin> AudioOutObjectPlugins;
extern PluginRegistry<CAudioOutPBufferPlugin> AudioOutPBufferPlugins;
extern PluginRegistry<CAudioOutSBufferPlugin> AudioOutSBufferPlugins;
extern PluginRegistry<CAudioOut3DBufferPlugin> AudioOut3DBufferPlugins;

// The decoder handed to the playback stream, and the decoders that measure files and make filters.
extern CDecoderRegistry PlaybackDecoders;
extern CDecoderRegistry ProbeDecoders;

// The MIDI steps of the start-up and shut-down.
class AudioMidiSteps {
public:
    virtual ~AudioMidiSteps() = default;
    // Makes the MIDI input device, lists the devices and opens `port`; a failed open is not an error.
    virtual void OpenInput(int port) = 0;
    // Stops, closes and destroys the MIDI input device; nothing when there is none.
    virtual void CloseInput() = 0;
    // Binds the MIDI-file player library; false stops the start-up.
    virtual bool BindPlayer() = 0;
    // Releases the player library's object and unloads it; nothing when it is not bound.
    virtual void ReleasePlayer() = 0;
};

// Replaces the MIDI steps (tests); null restores the program's own.
void SetAudioMidiSteps(AudioMidiSteps* steps);

// 1 when every step succeeded, 0 at the first failure (what was done so far is kept). A capture
// stream that cannot be created, prepared or started is no failure: the player then plays files only.
// `playerBar` gets the end-of-stream messages; `midiInPort` is the "MIDIINPORT" option's text, null
// when absent.
int InitAudioPlugins(HWND playerBar, const char* midiInPort);
// Makes the capture stream run for line-in or the microphone: creates and prepares it when the
// start-up could not, and starts it. False when no recording device can be opened.
bool StartAudioInput();
// Stops and detaches both streams and releases the MIDI side; safe to call at any time, and again.
void ReleaseAudioPlugins();
// The close's last word to the streams: each lets SDL's audio go, so that a later start in the same
// process takes it up again on the audio driver it is then given. Safe to call again; the next
// start-up or live input prepares the streams anew.
void ShutDownAudioStreams();
