// The playback stream on SDL audio: pulls PCM from the decoder it was given on SDL's audio thread,
// keeps the latest block of what went to the device for the engine, tracks the position by what was
// played, and posts WM_STREAM_END to its window once when a file plays to its end. A file at a rate
// below every device's (a WAV header may say 1 Hz) is converted up to the lowest device rate on the
// way; the engine still gets the file's own frames.
#pragma once

#include <SDL.h>

#include <deque>
#include <memory>
#include <mutex>

#include "plugins/audio_stream/rate_raiser.h"
#include "plugins/common/recent_pcm.h"
#include "sound/plugin_api/audio_plugin.h"

class OutputStream final : public fenn::IAudioOut {
public:
    OutputStream();
    ~OutputStream();

    PluginWord create(HWND window) override;
    PluginWord release() override;
    PluginWord init(PluginWord flags) override;
    PluginWord getFormat(const WAVEFORMATEX** format) override;
    PluginWord getPos(DWORD* ms) override { return getPos_Time(ms); }
    PluginWord getPlayInfo(DWORD* state) override;
    PluginWord getLength_Byte(DWORD* bytes) override;
    PluginWord getPos_Byte(DWORD* bytes) override;
    PluginWord setPos_Byte(PluginWord bytes) override;
    PluginWord getLength_Time(DWORD* ms) override;
    PluginWord getPos_Time(DWORD* ms) override;
    PluginWord setPos_Time(PluginWord ms) override;
    PluginWord getFrameEx(void* buffer, PluginWord bytes, DWORD* got, PluginWord, PluginWord) override {
        return getFrame(buffer, bytes, got);
    }
    PluginWord getFrame(void* buffer, PluginWord bytes, DWORD* got) override;
    PluginWord start() override;
    PluginWord stop() override;
    PluginWord pause() override;
    PluginWord resume() override;
    PluginWord isStart() override;
    PluginWord setDebugInfo(PluginWord on) override;
    PluginWord setDataBuffer(IDataBuffer* decoder) override;
    PluginWord setAudioOutObject(quor::IAudioOutObject* object) override;
    PluginWord setAudioOutPBuffer(quor::IAudioOutPBuffer* buffer) override;
    PluginWord setAudioOutSBuffer(quor::IAudioOutSBuffer* buffer) override;
    PluginWord setAudioOut3DBuffer(quor::IAudioOut3DBuffer* buffer) override;
    PluginWord getDataBuffer() override;
    PluginWord getAudioOutObject() override;
    PluginWord getAudioOutPBuffer() override;
    PluginWord getAudioOutSBuffer() override;
    PluginWord getAudioOut3DBuffer() override;

private:
    enum class State { Idle, Ready, Playing, Paused, Ended };

    static void Callback(void* self, Uint8* stream, int len);
    void Fill(Uint8* stream, int len);
    size_t ReadLocked(Uint8* out, size_t bytes);
    size_t PlayLocked(Uint8* out, size_t bytes);
    size_t RaiseLocked(Uint8* out, size_t bytes);
    void CloseDevice();
    PluginWord SeekLocked(std::uint64_t byte);
    const WAVEFORMATEX* KeepFormat(const WAVEFORMATEX& format);

    std::mutex mutex_;
    bool audioUp_ = false;
    HWND window_ = nullptr;
    PluginPostFn post_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    State state_ = State::Idle;
    bool endPosted_ = false;
    bool debug_ = false;
    IDataBuffer* decoder_ = nullptr;
    // Every format played so far, never changed once kept: the engine reads the record getFormat gave
    // it without the lock, while the next file may already be initialising. Each record is aligned as
    // an ordinary one would be (the type itself is packed).
    struct alignas(8) KeptFormat {
        WAVEFORMATEX format;
    };
    std::deque<KeptFormat> formats_;
    const WAVEFORMATEX* format_ = nullptr;
    std::uint64_t dataSize_ = 0;
    std::uint64_t played_ = 0;
    // Only for a file below the lowest device rate, with the byte it was last set to.
    std::unique_ptr<RateRaiser> raiser_;
    std::uint64_t raisedFrom_ = 0;
    RecentPcm recent_;
    quor::IAudioOutObject* object_ = nullptr;
    quor::IAudioOutPBuffer* primary_ = nullptr;
    quor::IAudioOutSBuffer* secondary_ = nullptr;
    quor::IAudioOut3DBuffer* buffer3D_ = nullptr;
};
