// The capture stream on SDL audio capture: 16-bit stereo at 44.1 kHz into a ring of the latest
// bytes, read by the engine one block at a time. Stopping closes the capture device; starting opens it
// again.
#pragma once

#include <SDL.h>

#include <mutex>

#include "plugins/common/recent_pcm.h"
#include "sound/plugin_api/audio_plugin.h"

class InputStream final : public fenn::IAudioIn {
public:
    InputStream();
    ~InputStream();

    PluginWord create() override;
    PluginWord release() override;
    PluginWord init(PluginWord flags) override;
    PluginWord getFormat(const WAVEFORMATEX** format) override;
    PluginWord getPos(DWORD* capturedBytes) override;
    PluginWord getFrameEx(void* buffer, PluginWord bytes, DWORD* got, PluginWord, PluginWord) override {
        return getFrame(buffer, bytes, got);
    }
    PluginWord getFrame(void* buffer, PluginWord bytes, DWORD* got) override;
    PluginWord start() override;
    PluginWord stop() override;
    PluginWord isStart() override;
    PluginWord setAudioInObject(quor::IAudioInObject* object) override;
    PluginWord setAudioInBuffer(quor::IAudioInSBuffer* buffer) override;

private:
    static void Callback(void* self, Uint8* stream, int len);

    std::mutex mutex_;
    bool audioUp_ = false;
    bool initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::uint64_t captured_ = 0;
    RecentPcm recent_;
    quor::IAudioInObject* object_ = nullptr;
    quor::IAudioInSBuffer* buffer_ = nullptr;
};
