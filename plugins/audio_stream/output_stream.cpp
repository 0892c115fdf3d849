/*
 * Plays a decoder's 16-bit sound through an SDL device that asks for it by callback. create and
 * setDataBuffer come before init, which checks the format and opens the device paused; start lets
 * it run. Fill then reads the decoder on the audio thread, directly or through a RateRaiser, and
 * keeps the latest bytes for getFrame. One mutex guards what the callback and the control calls
 * share. When the decoder runs dry the state becomes Ended and the window is told once, until a
 * seek back arms the notice again.
 */
#include "plugins/audio_stream/output_stream.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
// Enough for the largest block the engine reads (4096 stereo frames) several times over.
constexpr size_t kRecentBytes = 1 << 16;
// Closing a device waits for the block it plays (SDL's dummy driver for two or three), and the player
// closes it on its window's thread at every song change. A block therefore lasts at most 1/40 s at
// any rate, and no device runs below the lowest rate that sound devices take: a file at 20 Hz would
// otherwise hold the window for a minute at the next song change, one at 1 Hz for a quarter of an hour.
constexpr Uint16 kMostDeviceFrames = 1024;
constexpr int kBlocksPerSecond = 40;
constexpr int kLowestDeviceRate = 8000;

// Halves the block until it fits the time limit. At 44100 Hz 1024 frames stay, since 40960 is
// within the rate; at 8000 Hz they go through 512 and 256 to 128, which last 16 ms.
Uint16 DeviceFrames(int rate) {
    Uint16 frames = kMostDeviceFrames;
    while (frames > 1 && frames * kBlocksPerSecond > rate) {
        frames /= 2;
    }
    return frames;
}
} // namespace

OutputStream::OutputStream() : recent_(kRecentBytes) {}

OutputStream::~OutputStream() {
    // The callback holds a pointer to this object, so the device must be closed before the members
    // go.
    release();
}

PluginWord OutputStream::create(HWND window) {
    if (!audioUp_)
        audioUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioUp_)
        return 0;
    std::lock_guard lock(mutex_);
    window_ = window;
    // Looked up by name at run time; if no loaded module exports it the pointer is null and Fill
    // skips the notice.
    post_ = reinterpret_cast<PluginPostFn>(dlsym(RTLD_DEFAULT, kPluginPostExport));
    return 1;
}

PluginWord OutputStream::release() {
    // The device goes before the subsystem it runs on.
    CloseDevice();
    if (audioUp_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioUp_ = false;
    return 1;
}

// SDL's own calls are never made under the lock: closing a device waits for the audio thread, which
// may itself be waiting for the lock in the callback.
void OutputStream::CloseDevice() {
    SDL_AudioDeviceID device;
    {
        std::lock_guard lock(mutex_);
        device = device_;
        // Taking the id and clearing it in one locked step lets only one caller close the device.
        // A callback still to come finds Idle and plays silence.
        device_ = 0;
        state_ = State::Idle;
    }
    if (device)
        SDL_CloseAudioDevice(device);
    // Only now that the callback no longer runs.
    std::lock_guard lock(mutex_);
    raiser_.reset();
}

PluginWord OutputStream::init(PluginWord) {
    IDataBuffer* decoder;
    {
        std::lock_guard lock(mutex_);
        decoder = decoder_;
    }
    if (!audioUp_ || !decoder)
        return 0;
    // The old callback must have ended before the decoder is asked and reset below, or two threads
    // would use it at once. A failure after this leaves the stream without a device.
    CloseDevice();
    const WAVEFORMATEX* format = nullptr;
    DWORD size = 0;
    // Only the low byte of a decoder's answer counts. reset stands last, so a decoder whose format
    // is refused is not rewound.
    if (!(decoder->getFormat(&format) & 0xFF) || !format || format->wBitsPerSample != 16 ||
        format->nChannels < 1 || format->nChannels > 2 || format->nSamplesPerSec == 0 ||
        !(decoder->getDataSize(&size) & 0xFF) || !(decoder->reset() & 0xFF))
        return 0;

    const int fileRate = static_cast<int>(std::min<DWORD>(format->nSamplesPerSec, INT32_MAX));
    // A file at 20 Hz gets an 8000 Hz device and a raiser between them; one at 44100 Hz plays
    // directly.
    const int deviceRate = std::max(fileRate, kLowestDeviceRate);
    std::unique_ptr<RateRaiser> raiser;
    if (deviceRate != fileRate) {
        raiser = std::make_unique<RateRaiser>(fileRate, deviceRate, format->nChannels);
    }
    SDL_AudioSpec want{};
    want.freq = deviceRate;
    want.format = AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format->nChannels);
    want.samples = DeviceFrames(deviceRate);
    want.callback = &OutputStream::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts for the hardware itself and the callback keeps the
    // format asked for.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device)
        return 0;

    WAVEFORMATEX played = *format;
    // Worked out again from channels and rate, because seeking and times divide by these fields:
    // 16-bit stereo at 44100 Hz gives 4 and 176400.
    played.nBlockAlign = static_cast<WORD>(played.nChannels * 2);
    played.nAvgBytesPerSec = played.nSamplesPerSec * played.nBlockAlign;
    std::lock_guard lock(mutex_);
    // The device is still paused, so no callback reads these fields before start.
    device_ = device;
    format_ = KeepFormat(played);
    // Cut to whole frames: 1003 bytes of 4-byte frames count as 1000.
    dataSize_ = size - size % format_->nBlockAlign;
    played_ = 0;
    raiser_ = std::move(raiser);
    raisedFrom_ = 0;
    recent_.Clear();
    state_ = State::Ready;
    endPosted_ = false;
    return 1;
}

// getFormat hands these addresses to callers, so equal formats share one entry, nothing here
// removes any, and formats_ must be a container that does not move its elements as it grows.
const WAVEFORMATEX* OutputStream::KeepFormat(const WAVEFORMATEX& format) {
    for (const KeptFormat& kept : formats_)
        if (std::memcmp(&kept.format, &format, sizeof(format)) == 0)
            return &kept.format;
    formats_.push_back({format});
    return &formats_.back().format;
}

PluginWord OutputStream::start() {
    SDL_AudioDeviceID device;
    {
        std::lock_guard lock(mutex_);
        if (!device_)
            return 0;
        device = device_;
        state_ = State::Playing;
    }
    // Outside the lock, because SDL guards a device with a lock of its own that it holds during
    // the callback; taking the two in opposite orders could deadlock.
    SDL_PauseAudioDevice(device, 0);
    return 1;
}

PluginWord OutputStream::stop() {
    // This gives the device up, so another start needs init first; pause keeps it.
    CloseDevice();
    return 1;
}

PluginWord OutputStream::pause() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Playing)
        return 0;
    // The device itself goes on running: Fill answers with silence and reads nothing, so the
    // position stands still.
    state_ = State::Paused;
    return 1;
}

PluginWord OutputStream::resume() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Paused)
        return 0;
    state_ = State::Playing;
    return 1;
}

PluginWord OutputStream::isStart() {
    std::lock_guard lock(mutex_);
    return state_ == State::Playing ? 1 : 0;
}

PluginWord OutputStream::getPlayInfo(DWORD* state) {
    std::lock_guard lock(mutex_);
    if (state)
        *state = state_ == State::Playing ? 1 : state_ == State::Paused ? 2 : 0;
    return 1;
}

PluginWord OutputStream::getFormat(const WAVEFORMATEX** format) {
    std::lock_guard lock(mutex_);
    if (!device_ || !format)
        return 0;
    *format = format_;
    return 1;
}

PluginWord OutputStream::getLength_Byte(DWORD* bytes) {
    std::lock_guard lock(mutex_);
    if (!device_ || !bytes)
        return 0;
    *bytes = static_cast<DWORD>(dataSize_);
    return 1;
}

PluginWord OutputStream::getPos_Byte(DWORD* bytes) {
    std::lock_guard lock(mutex_);
    if (!device_ || !bytes)
        return 0;
    *bytes = static_cast<DWORD>(played_);
    return 1;
}

PluginWord OutputStream::setPos_Byte(PluginWord bytes) {
    std::lock_guard lock(mutex_);
    if (!device_)
        return 0;
    // Rounded down to a frame, or left and right would swap or samples split: byte 10 becomes 8 in
    // 16-bit stereo.
    return SeekLocked(bytes - bytes % format_->nBlockAlign);
}

// The player bar asks with a null pointer whether a stream is loaded, and then wants exactly 1.
PluginWord OutputStream::getLength_Time(DWORD* ms) {
    std::lock_guard lock(mutex_);
    if (!device_)
        return 0;
    if (ms)
        *ms = static_cast<DWORD>(dataSize_ * 1000 / format_->nAvgBytesPerSec);
    return 1;
}

PluginWord OutputStream::getPos_Time(DWORD* ms) {
    std::lock_guard lock(mutex_);
    if (!device_ || !ms)
        return 0;
    *ms = static_cast<DWORD>(played_ * 1000 / format_->nAvgBytesPerSec);
    return 1;
}

PluginWord OutputStream::setPos_Time(PluginWord ms) {
    std::lock_guard lock(mutex_);
    if (!device_)
        return 0;
    // Widened before multiplying: 60000 ms at 176400 bytes a second passes through 10584000000,
    // beyond 32 bits, to reach byte 10584000.
    std::uint64_t byte = std::uint64_t(ms) * format_->nAvgBytesPerSec / 1000;
    return SeekLocked(byte - byte % format_->nBlockAlign);
}

// A position past the end plays nothing more: the stream ends at once.
PluginWord OutputStream::SeekLocked(std::uint64_t byte) {
    if (byte > dataSize_)
        byte = dataSize_;
    // The decoder moves first; if it refuses, the position and state stay as they were.
    if (!decoder_ || !(decoder_->seek(static_cast<PluginWord>(byte)) & 0xFF))
        return 0;
    played_ = byte;
    // The raiser counts from its last restart, so the new byte becomes the base that RaiseLocked
    // adds to.
    if (raiser_) {
        raiser_->Restart();
        raisedFrom_ = byte;
    }
    // Seeking back from the end plays on without a start, and the next end is announced again. A
    // paused or ready stream keeps its state.
    if (state_ == State::Ended && byte < dataSize_) {
        state_ = State::Playing;
        endPosted_ = false;
    }
    return 1;
}

PluginWord OutputStream::getFrame(void* buffer, PluginWord bytes, DWORD* got) {
    std::lock_guard lock(mutex_);
    if (got)
        *got = 0;
    if (!device_ || !buffer || !got || !recent_.CopyLatest(buffer, bytes))
        return 0;
    *got = static_cast<DWORD>(bytes);
    return 1;
}

PluginWord OutputStream::setDebugInfo(PluginWord on) {
    std::lock_guard lock(mutex_);
    debug_ = on != 0;
    if (debug_)
        std::fprintf(stderr, "playback: state %d, %llu of %llu bytes, %u Hz\n", static_cast<int>(state_),
                     static_cast<unsigned long long>(played_), static_cast<unsigned long long>(dataSize_),
                     static_cast<unsigned>(format_ ? format_->nSamplesPerSec : 0));
    return 1;
}

PluginWord OutputStream::setDataBuffer(IDataBuffer* decoder) {
    // Waits for the callback to finish, so after this returns nothing here still reads the old
    // decoder.
    if (!decoder)
        CloseDevice();
    std::lock_guard lock(mutex_);
    decoder_ = decoder;
    return 1;
}

void OutputStream::Callback(void* self, Uint8* stream, int len) {
    static_cast<OutputStream*>(self)->Fill(stream, len);
}

void OutputStream::Fill(Uint8* stream, int len) {
    const size_t want = static_cast<size_t>(len);
    size_t filled = 0;
    bool postEnd = false;
    HWND window = nullptr;
    PluginPostFn post = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Playing && decoder_) {
            filled = raiser_ ? RaiseLocked(stream, want) : PlayLocked(stream, want);
            // A short fill means the decoder has ended, not that it is late.
            if (filled < want) {
                state_ = State::Ended;
                postEnd = !endPosted_;
                endPosted_ = true;
            }
        }
        // Copied so that the post happens without the lock; a receiver that calls this stream
        // would otherwise block on it.
        window = window_;
        post = post_;
    }
    // Clears the tail after the last sound, or the whole block when nothing plays, since SDL plays
    // whatever the buffer holds.
    std::memset(stream + filled, 0, want - filled);
    if (postEnd && window && post)
        post(window, WM_STREAM_END, 0, 0);
}

// Up to `bytes` of the decoder's sound, which the engine gets as it is; fewer only at its end.
size_t OutputStream::ReadLocked(Uint8* out, size_t bytes) {
    size_t filled = 0;
    while (filled < bytes) {
        DWORD got = 0;
        // A refusal and an answer of no bytes both count as the end; looping on the latter would
        // never finish.
        if (!(decoder_->read(out + filled, bytes - filled, &got) & 0xFF) || got == 0) {
            break;
        }
        // Capped in case the decoder reports more than it was asked for, which would push filled
        // past the block.
        filled += std::min<size_t>(got, bytes - filled);
    }
    // Kept before any rate raising, so getFrame's bytes match the format that getFormat reports.
    recent_.Push(out, filled);
    return filled;
}

size_t OutputStream::PlayLocked(Uint8* out, size_t bytes) {
    const size_t filled = ReadLocked(out, bytes);
    played_ += filled;
    return filled;
}

// Works in frames: the raiser asks the lambda for frames at the file's rate and fills the block at
// the device's.
size_t OutputStream::RaiseLocked(Uint8* out, size_t bytes) {
    const size_t frameBytes = format_->nBlockAlign;
    const size_t frames =
        raiser_->Fill(reinterpret_cast<std::int16_t*>(out), bytes / frameBytes,
                      [this, frameBytes](std::int16_t* into, size_t wanted) {
                          return ReadLocked(reinterpret_cast<Uint8*>(into), wanted * frameBytes) / frameBytes;
                      });
    // Counted in the file's bytes, not the device's, so it compares with dataSize_: from byte 400,
    // 50 mono frames played give 500.
    played_ = raisedFrom_ + raiser_->Played() * frameBytes;
    return frames * frameBytes;
}

// Writes a setter and getter pair for one borrowed pointer. The setter takes null as well, and
// replaces the old pointer without releasing it.
#define KALEVO_OBJECT_SLOT(name, field, type)                                                                \
    PluginWord OutputStream::set##name(type value) {                                                         \
        std::lock_guard lock(mutex_);                                                                        \
        field = value;                                                                                       \
        return 1;                                                                                            \
    }                                                                                                        \
    PluginWord OutputStream::get##name() {                                                                   \
        std::lock_guard lock(mutex_);                                                                        \
        return ToPluginWord(field);                                                                          \
    }

KALEVO_OBJECT_SLOT(AudioOutObject, object_, quor::IAudioOutObject*)
KALEVO_OBJECT_SLOT(AudioOutPBuffer, primary_, quor::IAudioOutPBuffer*)
KALEVO_OBJECT_SLOT(AudioOutSBuffer, secondary_, quor::IAudioOutSBuffer*)
KALEVO_OBJECT_SLOT(AudioOut3DBuffer, buffer3D_, quor::IAudioOut3DBuffer*)

PluginWord OutputStream::getDataBuffer() {
    // Locked because setDataBuffer may replace the pointer from another thread.
    std::lock_guard lock(mutex_);
    return ToPluginWord(decoder_);
}
