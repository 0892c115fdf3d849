#include "sound/midi/midi_audio_steps.h"

#include <memory>

#include "sound/midi/midi_event_list.h"
#include "sound/midi/midi_in_device.h"
#include "sound/midi/midi_player_module.h"

namespace {

std::unique_ptr<CMidiInDevice>& OwnedInput() {
    static std::unique_ptr<CMidiInDevice> device;
    return device;
}

class MidiSteps final : public AudioMidiSteps {
public:
    void OpenInput(int port) override {
        CloseInput();
        OwnedInput() = std::make_unique<CMidiInDevice>();
        MidiInput = OwnedInput().get();
        MidiInput->EnumDevices();
        MidiInput->Open(port); // a missing or busy port is not an error
    }

    void CloseInput() override {
        if (!OwnedInput())
            return;
        OwnedInput()->Stop();
        OwnedInput()->Close();
        MidiInput = nullptr;
        OwnedInput().reset();
    }

    bool BindPlayer() override { return MidiPlayer.Bind(kMidiPlayerLibrary); }

    void ReleasePlayer() override {
        // The engine lets go of the file's events before the library that owns them goes away.
        MidiEventList.Detach();
        MidiPlayer.Release();
    }
};

} // namespace

AudioMidiSteps* MidiSideAudioSteps() {
    static MidiSteps steps;
    return &steps;
}
