// The data-source half of a decoder plug-in over a PcmSource: format, size, reads and seeks in bytes of
// 16-bit stereo PCM. Calls may come from the playback stream's thread and the user-interface thread.
#pragma once

#include <limits>
#include <memory>
#include <mutex>

#include "plugins/common/pcm_source.h"
#include "sound/plugin_api/audio_plugin.h"

// Templated on the interface so that different decoder interfaces can share one body. A derived
// class opens a PcmSource and passes it to Attach; after that the mutex guards the source, format,
// position and end flag together. Positions are kept in frames and turned into bytes only at the
// interface.
template <class Interface>
class PcmDecoder : public Interface {
public:
    PluginWord close() override {
        std::lock_guard lock(mutex_);
        source_.reset();
        return 1;
    }
    PluginWord reset() override { return seek(0); }
    PluginWord seek(PluginWord bytePos) override {
        std::lock_guard lock(mutex_);
        if (!source_)
            return 0;
        // Rounds down to a whole frame and stops at the end: byte 10 becomes frame 2. A cut frame
        // would swap or split the channels' samples.
        std::uint64_t frame = std::min<std::uint64_t>(bytePos / kPcmFrameBytes, source_->Frames());
        if (!source_->SeekFrame(frame))
            return 0;
        frame_ = frame;
        // Seeking to the very end sets the flag at once, and seeking back clears it.
        eof_ = frame == source_->Frames();
        return 1;
    }
    PluginWord getSeek(DWORD* bytePos) override {
        std::lock_guard lock(mutex_);
        if (!source_ || !bytePos)
            return 0;
        *bytePos = ClampBytes(frame_);
        return 1;
    }
    PluginWord read(void* buffer, PluginWord bytes, DWORD* got) override {
        std::lock_guard lock(mutex_);
        if (got)
            *got = 0;
        if (!source_ || !buffer || !got)
            return 0;
        size_t frames = source_->ReadFrames(static_cast<std::int16_t*>(buffer), bytes / kPcmFrameBytes);
        frame_ += frames;
        // Only a short read marks the end. A read that stops exactly at the last frame leaves the
        // flag clear until the next one returns 0 bytes.
        if (frames < bytes / kPcmFrameBytes)
            eof_ = true;
        *got = static_cast<DWORD>(frames * kPcmFrameBytes);
        return 1;
    }
    PluginWord getFormat(const WAVEFORMATEX** format) override {
        std::lock_guard lock(mutex_);
        if (!source_ || !format)
            return 0;
        *format = &format_;
        return 1;
    }
    PluginWord getDataSize(DWORD* bytes) override {
        std::lock_guard lock(mutex_);
        if (!source_ || !bytes)
            return 0;
        *bytes = ClampBytes(source_->Frames());
        return 1;
    }
    PluginWord isEof() override {
        std::lock_guard lock(mutex_);
        // A closed decoder counts as ended.
        return !source_ || eof_;
    }
    PluginWord isValid() override {
        std::lock_guard lock(mutex_);
        return source_ != nullptr;
    }

protected:
    // Takes a freshly opened source (or null, which leaves the decoder closed); exactly 1 when open.
    PluginWord Attach(std::unique_ptr<PcmSource> source) {
        std::lock_guard lock(mutex_);
        // The old source is destroyed under the lock, so no read can be using it.
        source_ = std::move(source);
        frame_ = 0;
        eof_ = false;
        if (!source_)
            return 0;
        // The byte rate follows from the frame size: 44100 * 4 = 176400.
        format_ = {WAVE_FORMAT_PCM, 2, source_->Rate(), source_->Rate() * kPcmFrameBytes, 4, 16, 0};
        return 1;
    }

private:
    // Caps at 4294967292, the largest DWORD that is a whole number of frames; 1073741824 frames
    // would otherwise wrap to 0.
    static DWORD ClampBytes(std::uint64_t frames) {
        return static_cast<DWORD>(
            std::min<std::uint64_t>(frames * kPcmFrameBytes, std::numeric_limits<DWORD>::max() & ~3u));
    }

    std::mutex mutex_;
    std::unique_ptr<PcmSource> source_;
    WAVEFORMATEX format_{};
    std::uint64_t frame_ = 0;
    bool eof_ = false;
};
