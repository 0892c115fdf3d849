// A recording device for a test on a machine that has none. SDL's dummy driver, the tests' usual one,
// offers a capture device that records nothing, and the capture stream takes it for none; SDL's disk
// driver records from a file instead (and plays into /dev/null). Made before the player's streams
// start SDL's audio, it chooses that driver until it goes (the player's close lets SDL's audio go);
// a recording file that is not there is a machine without a recording device, and one made later is
// a device plugged in.
#pragma once

#include <string>

#include "platform/media/play_sound.h"
#include "tests/support/scoped_environment.h"

namespace testsupport {

class DiskAudio {
public:
    // `recording`: the file the device records from; /dev/zero records silence for ever.
    explicit DiskAudio(const std::string& recording = "/dev/zero") {
        // A short sound an earlier test played holds SDL's audio, on the driver it started on.
        sndPlaySoundA(nullptr, 0);
        env_.Set("SDL_AUDIODRIVER", "disk");
        env_.Set("SDL_DISKAUDIOFILE", "/dev/null");
        env_.Set("SDL_DISKAUDIOFILEIN", recording);
    }

private:
    ScopedEnvironment env_;
};

} // namespace testsupport
