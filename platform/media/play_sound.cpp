#include "platform/media/play_sound.h"

#include <SDL.h>

#include <cstdint>

#include "platform/base/clock.h"
#include "platform/media/wave_memory.h"

namespace {

// The one output the short sounds play on: opened for each sound in its own format (SDL converts to
// the device's), closed when the next sound replaces it, a stop ends it or the program ends. SDL's
// audio is held only while a sound is open: held for the program's life, it would keep the driver
// it started on when the player's own streams start it again.
class SoundOutput {
public:
    ~SoundOutput() { Stop(); }
    void Stop() {
        if (device_) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        if (audioUp_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioUp_ = false;
        }
    }
    bool Play(const WaveSound& sound, bool wait) {
        Stop();
        if (!audioUp_) {
            audioUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            if (!audioUp_) {
                return false;
            }
        }
        SDL_AudioSpec want = sound.spec;
        want.samples = 1024;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!device_) {
            return false;
        }
        if (SDL_QueueAudio(device_, sound.samples, sound.bytes) != 0) {
            Stop();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        while (wait && SDL_GetQueuedAudioSize(device_) > 0) {
            plat::Sleep(5);
        }
        return true;
    }

private:
    SDL_AudioDeviceID device_ = 0;
    bool audioUp_ = false;
};

SoundOutput& Output() {
    static SoundOutput output;
    return output;
}

} // namespace

BOOL sndPlaySoundA(const char* sound, UINT flags) {
    if (!sound) {
        Output().Stop();
        return TRUE;
    }
    WaveSound wave;
    if (!(flags & SND_MEMORY) || !ParseWaveMemory(reinterpret_cast<const std::uint8_t*>(sound), &wave)) {
        return FALSE;
    }
    return Output().Play(wave, !(flags & SND_ASYNC)) ? TRUE : FALSE;
}
