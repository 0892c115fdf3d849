// The sound of the MIDI-file player: a FluidSynth synthesiser with a General MIDI soundfont, heard
// through an SDL audio device whose callback asks the player for each block.
#pragma once

#include <cstdint>
#include <memory>

#include "libs/midiplayer/peak_limiter.h"

namespace tonewire {

class SynthOutput {
public:
    // Called on the audio thread: fill `frames` stereo frames of 16-bit samples.
    using RenderFn = void (*)(void* user, std::int16_t* out, int frames);

    // Null when there is no soundfont, no synthesiser or no audio device: the caller then keeps
    // time by the clock and plays silently.
    static std::unique_ptr<SynthOutput> Open(RenderFn render, void* user);
    ~SynthOutput();
    SynthOutput(const SynthOutput&) = delete;
    SynthOutput& operator=(const SynthOutput&) = delete;

    int SampleRate() const { return rate_; }
    // Many sound drivers give out one playback device at a time, so the device is held only while a
    // song plays: closed when it stops, opened again for the next play. Neither may be called from
    // inside the render function or while holding a lock it takes (closing waits for it).
    bool Reopen();
    void CloseDevice();
    // Starts or pauses the open device; never call it from inside the render function.
    void Run(bool on);
    // Synthesises `frames` frames into `out` (stereo, interleaved), kept under full scale by the
    // limiter; returns the block's peak sample.
    int Synthesise(std::int16_t* out, int frames);
    // One channel message; note keys move by `transpose` semitones except on the drum channel.
    void Send(std::uint32_t message, int transpose);
    void SoundsOff();
    // All notes off, then all sounds off, on every channel.
    void Silence();
    void ResetControllers();

private:
    SynthOutput() = default;
    bool OpenDevice(int allowedChanges);

    struct Fluid;
    std::unique_ptr<Fluid> fluid_;
    std::unique_ptr<PeakLimiter> limiter_; // used by the render function only
    std::uint32_t device_ = 0;
    bool sdlStarted_ = false;
    int rate_ = 44100;
    RenderFn render_ = nullptr;
    void* user_ = nullptr;

    static void Callback(void* self, std::uint8_t* stream, int bytes);
};

} // namespace tonewire
