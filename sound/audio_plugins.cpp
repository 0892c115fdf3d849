#include "sound/audio_plugins.h"

#include <cstdlib>

#include "platform/base/debug.h"
#include "sound/midi/midi_audio_steps.h"

fenn::IAudioIn* CurrentAudioIn = nullptr;
fenn::IAudioOut* CurrentAudioOut = nullptr;

PluginRegistry<CAudioInPlugin> AudioInPlugins;
PluginRegistry<CAudioInObjectPlugin> AudioInObjectPlugins;
PluginRegistry<CAudioInSBufferPlugin> AudioInSBufferPlugins;
PluginRegistry<CAudioOutPlugin> AudioOutPlugins;
PluginRegistry<CAudioOutObjectPlugin> AudioOutObjectPlugins;
PluginRegistry<CAudioOutPBufferPlugin> AudioOutPBufferPlugins;
PluginRegistry<CAudioOutSBufferPlugin> AudioOutSBufferPlugins;
PluginRegistry<CAudioOut3DBufferPlugin> AudioOut3DBufferPlugins;

CDecoderRegistry PlaybackDecoders;
CDecoderRegistry ProbeDecoders;

namespace {
AudioMidiSteps* g_midiSteps = nullptr;
// The capture stream once it was created and prepared (`create`, `init`): only then may it start.
fenn::IAudioIn* g_preparedInput = nullptr;

bool PrepareInput() {
    if (g_preparedInput != CurrentAudioIn) {
        if (!(CurrentAudioIn->create() & 0xFF) || !(CurrentAudioIn->init(0) & 0xFF))
            return false;
        g_preparedInput = CurrentAudioIn;
    }
    return true;
}

AudioMidiSteps* MidiSteps() {
    return g_midiSteps ? g_midiSteps : MidiSideAudioSteps();
}
} // namespace

void SetAudioMidiSteps(AudioMidiSteps* steps) {
    g_midiSteps = steps;
}

int InitAudioPlugins(HWND playerBar, const char* midiInPort) {
    ReleaseAudioPlugins();
    // Enumerating below frees the wrappers these point at, and a failed start-up must not leave them
    // dangling for the next release.
    CurrentAudioIn = nullptr;
    CurrentAudioOut = nullptr;
    g_preparedInput = nullptr;

    if (!AudioInPlugins.EnumeratePlugins() || !AudioInObjectPlugins.EnumeratePlugins() ||
        !AudioInSBufferPlugins.EnumeratePlugins())
        return 0;
    CurrentAudioIn = AudioInPlugins.Front();
    CurrentAudioIn->setAudioInObject(AudioInObjectPlugins.Front());
    CurrentAudioIn->setAudioInBuffer(AudioInSBufferPlugins.Front());
    // Many machines play sound but have nothing to record from (HDMI or USB outputs, a bare ALSA
    // card): files must still play there, so a capture stream that cannot be created, prepared or
    // started stops nothing. Line-in and the microphone try it again when they are chosen.
    const bool inputCreated = (CurrentAudioIn->create() & 0xFF) != 0;

    if (!AudioOutPlugins.EnumeratePlugins() || !AudioOutObjectPlugins.EnumeratePlugins() ||
        !AudioOutPBufferPlugins.EnumeratePlugins() || !AudioOutSBufferPlugins.EnumeratePlugins() ||
        !AudioOut3DBufferPlugins.EnumeratePlugins())
        return 0;
    CurrentAudioOut = AudioOutPlugins.Front();
    CurrentAudioOut->setAudioOutObject(AudioOutObjectPlugins.Front());
    CurrentAudioOut->setAudioOutPBuffer(AudioOutPBufferPlugins.Front());
    CurrentAudioOut->setAudioOutSBuffer(AudioOutSBufferPlugins.Front());
    CurrentAudioOut->setAudioOut3DBuffer(AudioOut3DBufferPlugins.Front());
    if (!(CurrentAudioOut->create(playerBar) & 0xFF))
        return 0;

    // The CD reader loads only where the CD library it is linked with loads too: without it files
    // still play, and adding a CD track says why it is not added. No file decoder stops the start-up.
    const auto loadDecoders = [](CDecoderRegistry& registry) {
        registry.LoadDecoders();
        return registry.FileDecoderCount() > 0;
    };
    if (!loadDecoders(PlaybackDecoders) || !loadDecoders(ProbeDecoders))
        return 0;

    // A missing or busy MIDI input port never stops the start-up.
    MidiSteps()->OpenInput(midiInPort ? std::atoi(midiInPort) : 0);
    if (!MidiSteps()->BindPlayer())
        return 0;

    if (inputCreated && (CurrentAudioIn->init(0) & 0xFF))
        g_preparedInput = CurrentAudioIn;
    if (!g_preparedInput || !(CurrentAudioIn->start() & 0xFF))
        plat::DebugOut("audio: no recording device could be opened; files play without it\n");
    return 1;
}

bool StartAudioInput() {
    if (!CurrentAudioIn)
        return false;
    if (CurrentAudioIn->isStart() & 0xFF)
        return true;
    return PrepareInput() && (CurrentAudioIn->start() & 0xFF);
}

void ShutDownAudioStreams() {
    ReleaseAudioPlugins();
    if (CurrentAudioIn)
        CurrentAudioIn->release();
    if (CurrentAudioOut)
        CurrentAudioOut->release();
    g_preparedInput = nullptr;
}

void ReleaseAudioPlugins() {
    if (CurrentAudioOut) {
        CurrentAudioOut->stop();
        CurrentAudioOut->setDataBuffer(nullptr);
        CurrentAudioOut->setAudioOutObject(nullptr);
        CurrentAudioOut->setAudioOutPBuffer(nullptr);
        CurrentAudioOut->setAudioOutSBuffer(nullptr);
        CurrentAudioOut->setAudioOut3DBuffer(nullptr);
    }
    if (CurrentAudioIn) {
        CurrentAudioIn->stop();
        CurrentAudioIn->setAudioInObject(nullptr);
        CurrentAudioIn->setAudioInBuffer(nullptr);
    }
    MidiSteps()->CloseInput();
    MidiSteps()->ReleasePlayer();
}
