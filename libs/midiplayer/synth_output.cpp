/*
 * Turns MIDI channel messages into 16-bit stereo sound and feeds it to an SDL audio device. SDL's
 * audio thread enters Callback, which hands the block to the render function given to Open; that
 * function gets its samples from Synthesise, which runs the synthesiser and then the limiter. Send
 * and the silencing and reset methods change the same synthesiser's state and use it without a
 * null test, so they need an object that Open returned. The device can be closed and reopened
 * while the synthesiser keeps its state.
 */
#include "libs/midiplayer/synth_output.h"

#include <SDL.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "libs/midiplayer/soundfont_paths.h"

namespace tonewire {

namespace {

constexpr int kDrumChannel = 9;

// FluidSynth's own gain (0.2) leaves a General MIDI arrangement of drums, bass, chords and a tune
// some 17 dB under an ordinary audio file at the same volume. At this gain such a file peaks near
// -9 dBFS; denser files would pass full scale, and the limiter turns those down (to -1 dBFS at most)
// rather than letting them clip.
constexpr double kSynthGain = 0.6;
constexpr float kCeiling = 0.891f; // -1 dBFS
constexpr float kReleaseSeconds = 0.5f;
// Bounds the two stack buffers in Synthesise; a longer request is split, so 600 frames are made as
// 256, 256 and 88.
constexpr int kChunkFrames = 256;

// A null function for a level makes FluidSynth drop its messages. The log functions belong to the
// whole process rather than to one synthesiser, so setting them once is enough.
void QuietFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

} // namespace

// Owns the FluidSynth pair. The synthesiser refers to its settings, so it has to be deleted first;
// either pointer may still be null when Open gives up halfway.
struct SynthOutput::Fluid {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Fluid() {
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

std::unique_ptr<SynthOutput> SynthOutput::Open(RenderFn render, void* user) {
    std::unique_ptr<SynthOutput> out(new SynthOutput());
    out->render_ = render;
    out->user_ = user;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    // Set only after SDL has started, so that the destructor, which also runs on each early return
    // below, balances exactly one successful start.
    out->sdlStarted_ = true;
    // The device comes before the synthesiser because it may settle on another rate: if it answers
    // 48000, rate_ becomes 48000 and both the synthesiser and the limiter are built for that. SDL
    // opens devices paused, so no callback runs until Run(true).
    if (!out->OpenDevice(SDL_AUDIO_ALLOW_FREQUENCY_CHANGE))
        return nullptr;

    QuietFluidSynth();
    out->fluid_ = std::make_unique<Fluid>();
    Fluid& f = *out->fluid_;
    f.settings = new_fluid_settings();
    if (!f.settings)
        return nullptr;
    fluid_settings_setnum(f.settings, "synth.sample-rate", double(out->rate_));
    // Makes FluidSynth lock around its public calls, so messages may be sent from one thread while
    // another renders.
    fluid_settings_setint(f.settings, "synth.threadsafe-api", 1);
    fluid_settings_setnum(f.settings, "synth.gain", kSynthGain);
    f.synth = new_fluid_synth(f.settings);
    if (!f.synth)
        return nullptr;
    const std::vector<std::string> soundfonts = SoundfontCandidates(f.settings);
    // Stops at the first soundfont that loads, so the order of the candidates is their priority.
    // The last argument resets the channels' programs so that they use the new font.
    const bool loaded = std::any_of(soundfonts.begin(), soundfonts.end(), [&](const std::string& path) {
        return fluid_synth_sfload(f.synth, path.c_str(), 1) != FLUID_FAILED;
    });
    if (!loaded)
        return nullptr;
    out->limiter_ = std::make_unique<PeakLimiter>(out->rate_, kCeiling, kReleaseSeconds);
    return out;
}

SynthOutput::~SynthOutput() {
    // Closing the device waits for a callback in progress, so the synthesiser outlives every render.
    CloseDevice();
    fluid_.reset();
    if (sdlStarted_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SynthOutput::OpenDevice(int allowedChanges) {
    if (device_)
        return true;
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SynthOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allowedChanges);
    if (device_ == 0)
        return false;
    // With no changes allowed, as in Reopen, SDL converts behind the callback and reports the
    // wanted rate back, so rate_ stays equal to the synthesiser's rate.
    rate_ = have.freq;
    return true;
}

bool SynthOutput::Reopen() {
    // The synthesiser keeps the rate it was made for: the device converts to whatever it plays.
    return OpenDevice(0);
}

void SynthOutput::CloseDevice() {
    if (device_)
        SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SynthOutput::Run(bool on) {
    if (device_)
        SDL_PauseAudioDevice(device_, on ? 0 : 1);
}

void SynthOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* out = static_cast<SynthOutput*>(self);
    // A stereo frame takes four bytes, so a block of 2048 bytes is 512 frames.
    const int frames = bytes / int(2 * sizeof(std::int16_t));
    if (!out->fluid_ || !out->fluid_->synth) {
        std::fill(stream, stream + bytes, 0);
        return;
    }
    out->render_(out->user_, reinterpret_cast<std::int16_t*>(stream), frames);
}

int SynthOutput::Synthesise(std::int16_t* out, int frames) {
    int peak = 0;
    float left[kChunkFrames];
    float right[kChunkFrames];
    for (int done = 0; done < frames;) {
        const int n = std::min(kChunkFrames, frames - done);
        // Offset 0 and step 1 for each side fill two separate buffers, the form the limiter takes;
        // interleaving happens afterwards.
        fluid_synth_write_float(fluid_->synth, n, left, 0, 1, right, 0, 1);
        limiter_->Process(left, right, n);
        for (int i = 0; i < n; ++i) {
            for (const float sample : {left[i], right[i]}) {
                // The clamp keeps the cast to 16 bits from wrapping. Scaling by 32767 maps -1.0 to
                // -32767, so the returned peak lies between 0 and 32767.
                const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
                peak = std::max(peak, int(std::labs(value)));
                *out++ = std::int16_t(value);
            }
        }
        done += n;
    }
    return peak;
}

// Unpacks the message and passes it to the matching FluidSynth call. For example 0x643C90 is a
// note-on for channel 0, key 60, velocity 100; with a transpose of 2 it sounds key 62. A note-off
// finds its note only if transpose is the same as it was at the note-on.
void SynthOutput::Send(std::uint32_t message, int transpose) {
    fluid_synth_t* s = fluid_->synth;
    const int channel = message & 0x0F;
    const int d1 = (message >> 8) & 0x7F;
    const int d2 = (message >> 16) & 0x7F;
    int key = d1;
    if (channel != kDrumChannel)
        key = std::clamp(d1 + transpose, 0, 127);
    switch (message & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(s, channel, key);
        break;
    case 0x90:
        fluid_synth_noteon(s, channel, key, d2);
        break; // velocity 0 is a note-off here
    case 0xA0:
        fluid_synth_key_pressure(s, channel, key, d2);
        break;
    case 0xB0:
        fluid_synth_cc(s, channel, d1, d2);
        break;
    case 0xC0:
        fluid_synth_program_change(s, channel, d1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(s, channel, d1);
        break;
    case 0xE0:
        // Joins two 7-bit halves, low half first, into 0 to 16383; d1 = 0 and d2 = 64 give 8192,
        // the centre.
        fluid_synth_pitch_bend(s, channel, d1 | d2 << 7);
        break;
    default:
        break;
    }
}

void SynthOutput::SoundsOff() {
    for (int channel = 0; channel < 16; ++channel)
        fluid_synth_all_sounds_off(fluid_->synth, channel);
}

void SynthOutput::Silence() {
    for (int channel = 0; channel < 16; ++channel)
        fluid_synth_all_notes_off(fluid_->synth, channel);
    // Notes switched off may still ring through their release or a held pedal; this cuts those
    // tails.
    SoundsOff();
}

void SynthOutput::ResetControllers() {
    for (int channel = 0; channel < 16; ++channel) {
        // Controller 121 resets the controllers but not the program, so that is set separately;
        // 8192 is the bend's centre.
        fluid_synth_cc(fluid_->synth, channel, 121, 0);
        fluid_synth_program_change(fluid_->synth, channel, 0);
        fluid_synth_pitch_bend(fluid_->synth, channel, 8192);
    }
}

} // namespace tonewire
