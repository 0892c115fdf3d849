// A decoder of a 16-bit stereo ramp (each frame holds its own index, times a step) at a rate chosen per
// open, so each file may change the format.
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "sound/plugin_api/audio_plugin.h"

namespace streamtest {

// A frame is 4 bytes, so byte positions and counts convert by 4. The mutex lets one thread open or
// seek while another reads, and position_ never exceeds frames_.
class RampDecoder final : public IDataBuffer {
public:
    void Open(DWORD rate, DWORD frames, int step = 1) {
        std::lock_guard lock(mutex_);
        step_ = step;
        format_ = {WAVE_FORMAT_PCM, 2, rate, rate * 4, 4, 16, 0};
        frames_ = frames;
        position_ = 0;
    }
    PluginWord close() override { return 1; }
    // seek takes the lock itself; locking here as well would deadlock, since std::mutex is not
    // recursive.
    PluginWord reset() override { return seek(0); }
    PluginWord seek(PluginWord bytePos) override {
        std::lock_guard lock(mutex_);
        // Seeks past the end stop at frames_, which keeps frames_ - position_ in read from
        // wrapping below zero.
        position_ = std::min<DWORD>(static_cast<DWORD>(bytePos / 4), frames_);
        return 1;
    }
    PluginWord getSeek(DWORD* bytePos) override {
        std::lock_guard lock(mutex_);
        *bytePos = position_ * 4;
        return 1;
    }
    PluginWord read(void* buffer, PluginWord bytes, DWORD* got) override {
        std::lock_guard lock(mutex_);
        auto* out = static_cast<std::int16_t*>(buffer);
        // Whole frames only, cut at the end: with 20 frames, position 18 and a 16-byte buffer, 4
        // are asked for, 2 written and 8 bytes reported. At the end the call still succeeds with
        // zero bytes.
        DWORD n = std::min<DWORD>(static_cast<DWORD>(bytes / 4), frames_ - position_);
        for (DWORD i = 0; i < n; ++i, ++position_)
            out[2 * i] = out[2 * i + 1] = static_cast<std::int16_t>(position_ * step_);
        *got = n * 4;
        return 1;
    }
    PluginWord getFormat(const WAVEFORMATEX** format) override {
        *format = &format_;
        return 1;
    }
    PluginWord getDataSize(DWORD* bytes) override {
        std::lock_guard lock(mutex_);
        *bytes = frames_ * 4;
        return 1;
    }
    PluginWord isEof() override {
        std::lock_guard lock(mutex_);
        return position_ == frames_;
    }
    PluginWord isValid() override { return 1; }

private:
    std::mutex mutex_;
    WAVEFORMATEX format_{};
    DWORD frames_ = 0;
    DWORD position_ = 0;
    int step_ = 1;
};

} // namespace streamtest
