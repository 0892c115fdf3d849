// Where the synthesiser looks for its General MIDI soundfont.
#pragma once

#include <fluidsynth.h>

#include <string>
#include <vector>

namespace tonewire {

// The soundfont FluidSynth is configured to use by default (as other FluidSynth programs find theirs),
// then the ones Debian installs, the system's choice first; each path once.
std::vector<std::string> SoundfontCandidates(fluid_settings_t* settings);

} // namespace tonewire
