// Whether this machine has a sound output the player can open.
#pragma once

#include <string>

namespace plat {

// Opens and closes the default audio output as the player's playback does (the audio driver that
// SDL_AUDIODRIVER names, else the first that works). False, with the audio system's reason, when none
// can be opened: a machine without a sound card, a container, a remote session.
bool SoundOutputAvailable(std::string& why);

} // namespace plat
