// The mixer as plain data: what the mixer functions answer from. The in-memory back end holds one of
// these as it is; the ALSA back end fills the values from the sound card and writes changes through.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/media/mixer.h"

namespace plat {

// What a control drives on a sound card.
enum class MixerRole { None, MasterVolume, RecordSource };

struct MixerModelItem {
    DWORD lineId = 0;
    std::string name;
};

struct MixerModelControl {
    DWORD id = 0;
    DWORD type = 0;
    DWORD flags = 0;
    std::string name;
    LONG minimum = 0;
    LONG maximum = 0;
    std::vector<MixerModelItem> items; // a list control's items
    // (items or 1) × (1 when uniform, else the line's channels), item-major.
    std::vector<LONG> values;
    MixerRole role = MixerRole::None;
};

struct MixerModelLine {
    DWORD componentType = 0;
    DWORD channels = 0;
    std::string name;
    std::string shortName;
    std::vector<MixerModelControl> controls;
    std::vector<MixerModelLine> sources; // of a destination
};

struct MixerModel {
    std::string product;
    std::vector<MixerModelLine> destinations;
};

// Line ids: 0xFFFF0000 + d for destination d; (s << 16) | d for its source s.
inline DWORD MixerDestinationLineId(DWORD d) {
    return 0xFFFF0000u + d;
}
inline DWORD MixerSourceLineId(DWORD d, DWORD s) {
    return (s << 16) | d;
}

// Speakers with a two-channel master volume and a mute; the recording destination with a source
// selector whose items are "Microphone" (a microphone line) and "Wave/MP3" (an analog line).
MixerModel DefaultMixerModel();

// Replaces the mixer with a model held in memory (tests); no value makes the machine mixer-less.
// Open handles keep working on the new model.
void InstallMemoryMixer(std::optional<MixerModel> model);
// Goes back to the machine's own mixer: the sound card's when there is one, else the default model.
void UseSystemMixer();
// A copy of the model the mixer currently answers from (nothing when there is no mixer).
std::optional<MixerModel> CurrentMixerModel();

} // namespace plat
