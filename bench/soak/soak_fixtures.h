// The files a soak run hands the player: a song, a picture, and a preset file whose background is
// that picture, made by the soak itself so that a run needs nothing but a built program folder.
#pragma once

#include <string>

namespace soak {

// A WAV file of `seconds` of 16-bit stereo sound at 44.1 kHz: a tone that climbs through the octaves
// with a beat under it, so that every band of the analysis has something to show.
bool WriteSong(const std::string& path, int seconds);

// A 256 x 192 PNG of colour gradients.
bool WritePicture(const std::string& path);

// A preset file `out` made from the preset of the preset file `base`, with the picture file `picture`
// packed into it as its image background. Empty when it was written, else why not.
std::string WritePicturePreset(const std::string& base, const std::string& picture, const std::string& out);

} // namespace soak
