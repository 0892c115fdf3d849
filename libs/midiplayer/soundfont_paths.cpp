/*
 * Builds the ordered list of soundfont files to try: the path from the settings first, then the
 * fixed system paths that are not already listed. No path is checked for existence here, so the
 * caller has to try them in turn.
 */
#include "libs/midiplayer/soundfont_paths.h"

#include <algorithm>

namespace tonewire {

namespace {

constexpr const char* kDebianSoundfonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                             "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                             "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

} // namespace

std::vector<std::string> SoundfontCandidates(fluid_settings_t* settings) {
    std::vector<std::string> paths;
    char* configured = nullptr;
    if (settings && fluid_settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK &&
        configured) {
        if (configured[0] != '\0')
            paths.emplace_back(configured);
        // The string is a copy FluidSynth allocated for the caller, so FluidSynth's own free
        // releases it, even when it is empty.
        fluid_free(configured);
    }
    for (const char* path : kDebianSoundfonts)
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.emplace_back(path);
    return paths;
}

} // namespace tonewire
