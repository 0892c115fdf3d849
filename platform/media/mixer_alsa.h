// The sound card's side of the mixer: the master volume and the capture switches of the first card's
// ALSA simple mixer, read into and written from the model's controls with a role.
#pragma once

#include <memory>

#include "platform/media/mixer_model.h"

namespace plat {

class AlsaMixer {
public:
    virtual ~AlsaMixer() = default;
    // Null when there is no card or it has no playback volume to drive.
    static std::unique_ptr<AlsaMixer> Open();
    virtual std::string CardName() const = 0;
    virtual void Read(MixerModelControl& control) = 0;
    virtual bool Write(const MixerModelControl& control) = 0;
};

} // namespace plat
