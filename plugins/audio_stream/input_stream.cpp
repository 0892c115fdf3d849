#include "plugins/audio_stream/input_stream.h"

#include <cstring>

namespace {
constexpr size_t kRecentBytes = 1 << 16;
constexpr DWORD kRate = 44100;
// Never written: the engine reads it without the lock.
constexpr WAVEFORMATEX kFormat = {WAVE_FORMAT_PCM, 2, kRate, kRate * 4, 4, 16, 0};
// SDL's dummy driver stands in where no sound device is: its capture device opens, and records
// silence that no microphone or line input made. The user is told that nothing can record instead.
bool CaptureIsAStandIn() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::strcmp(driver, "dummy") == 0;
}

} // namespace

InputStream::InputStream() : recent_(kRecentBytes) {}

InputStream::~InputStream() {
    release();
}

PluginWord InputStream::create() {
    if (!audioUp_)
        audioUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return audioUp_ ? 1 : 0;
}

PluginWord InputStream::release() {
    stop();
    if (audioUp_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioUp_ = false;
    initialised_ = false;
    return 1;
}

PluginWord InputStream::init(PluginWord) {
    if (!audioUp_)
        return 0;
    std::lock_guard lock(mutex_);
    initialised_ = true;
    return 1;
}

PluginWord InputStream::start() {
    if (!initialised_)
        return 0;
    {
        std::lock_guard lock(mutex_);
        if (device_)
            return 1;
    }
    if (CaptureIsAStandIn())
        return 0;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kRate);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &InputStream::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!device)
        return 0;
    {
        std::lock_guard lock(mutex_);
        device_ = device;
        recent_.Clear();
    }
    SDL_PauseAudioDevice(device, 0);
    return 1;
}

// SDL is never called under the lock: closing waits for the capture thread, which may be waiting for
// the lock in the callback.
PluginWord InputStream::stop() {
    SDL_AudioDeviceID device;
    {
        std::lock_guard lock(mutex_);
        device = device_;
        device_ = 0;
    }
    if (device)
        SDL_CloseAudioDevice(device);
    return 1;
}

PluginWord InputStream::isStart() {
    std::lock_guard lock(mutex_);
    return device_ ? 1 : 0;
}

PluginWord InputStream::getFormat(const WAVEFORMATEX** format) {
    std::lock_guard lock(mutex_);
    if (!initialised_ || !format)
        return 0;
    *format = &kFormat;
    return 1;
}

PluginWord InputStream::getPos(DWORD* capturedBytes) {
    std::lock_guard lock(mutex_);
    if (!capturedBytes)
        return 0;
    *capturedBytes = static_cast<DWORD>(captured_);
    return 1;
}

PluginWord InputStream::getFrame(void* buffer, PluginWord bytes, DWORD* got) {
    std::lock_guard lock(mutex_);
    if (got)
        *got = 0;
    if (!device_ || !buffer || !got || !recent_.CopyLatest(buffer, bytes))
        return 0;
    *got = static_cast<DWORD>(bytes);
    return 1;
}

void InputStream::Callback(void* self, Uint8* stream, int len) {
    auto* in = static_cast<InputStream*>(self);
    std::lock_guard lock(in->mutex_);
    if (!in->device_)
        return;
    in->recent_.Push(stream, static_cast<size_t>(len));
    in->captured_ += static_cast<size_t>(len);
}

PluginWord InputStream::setAudioInObject(quor::IAudioInObject* object) {
    std::lock_guard lock(mutex_);
    object_ = object;
    return 1;
}

PluginWord InputStream::setAudioInBuffer(quor::IAudioInSBuffer* buffer) {
    std::lock_guard lock(mutex_);
    buffer_ = buffer;
    return 1;
}
