// The MIDI steps of the audio start-up, until the MIDI side is linked in: no input device, and a
// player that binds trivially.
#include "sound/audio_plugins.h"

namespace {
class NoMidiSteps final : public AudioMidiSteps {
public:
    void OpenInput(int) override {}
    void CloseInput() override {}
    bool BindPlayer() override { return true; }
    void ReleasePlayer() override {}
};
} // namespace

AudioMidiSteps* DefaultAudioMidiSteps() {
    static NoMidiSteps steps;
    return &steps;
}
