// The playback stream between threads: the engine thread asks isStart, getFormat (and reads the record
// it gets) and getFrame every frame while the user-interface thread stops, re-initialises with files of
// other formats, seeks, pauses and resumes, and SDL's audio thread pulls from the decoder. Also built
// under ThreadSanitizer by the test script.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/event.h"
#include "plugins/audio_stream/output_stream.h"
#include "tests/support/scoped_environment.h"

namespace {

// Endless-enough 16-bit stereo ramp at a rate chosen per open, so each file may change the format.
class RampDecoder final : public IDataBuffer {
public:
    void Open(DWORD rate, DWORD frames) {
        std::lock_guard lock(mutex_);
        format_ = {WAVE_FORMAT_PCM, 2, rate, rate * 4, 4, 16, 0};
        frames_ = frames;
        position_ = 0;
    }
    PluginWord close() override { return 1; }
    PluginWord reset() override { return seek(0); }
    PluginWord seek(PluginWord bytePos) override {
        std::lock_guard lock(mutex_);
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
        DWORD n = std::min<DWORD>(static_cast<DWORD>(bytes / 4), frames_ - position_);
        for (DWORD i = 0; i < n; ++i, ++position_)
            out[2 * i] = out[2 * i + 1] = static_cast<std::int16_t>(position_);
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
};

TEST(AudioStreamThreads, TheEngineReadsWhileThePlayerBarDrivesTheStream) {
    testsupport::ScopedEnvironment env;
    if (!std::getenv("SDL_AUDIODRIVER")) {
        env.Set("SDL_AUDIODRIVER", "dummy");
    }
    OutputStream out;
    RampDecoder decoder;
    ASSERT_EQ(out.create(nullptr), 1u);

    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> rates{0};
    plat::Event frameRead(false);
    std::thread engine([&] {
        std::vector<std::uint8_t> frame(8192);
        while (!done) {
            // In the engine's order: the frame, then the format it was played in.
            if (out.isStart() & 0xFF) {
                DWORD got = 0;
                if ((out.getFrame(frame.data(), frame.size(), &got) & 0xFF) && got == frame.size())
                    frameRead.Set();
                const WAVEFORMATEX* format = nullptr;
                if (out.getFormat(&format) & 0xFF)
                    rates += format->nSamplesPerSec + format->nChannels;
            }
            std::this_thread::yield();
        }
    });

    const DWORD fileRates[] = {22050, 44100, 48000};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        out.stop();
        decoder.Open(fileRates[round % 3], 48000);
        out.setDataBuffer(&decoder);
        ASSERT_EQ(out.init(0), 1u);
        ASSERT_EQ(out.start(), 1u);
        EXPECT_TRUE(frameRead.Wait(5000)) << "the engine gets a whole frame of what plays";
        DWORD ms = 0;
        EXPECT_EQ(out.getPos_Time(&ms), 1u);
        EXPECT_EQ(out.getLength_Time(nullptr), 1u);
        EXPECT_EQ(out.setPos_Time(ms + 10), 1u);
        EXPECT_EQ(out.pause(), 1u);
        EXPECT_EQ(out.resume(), 1u);
    }
    done = true;
    engine.join();
    EXPECT_GT(rates.load(), 0u);
    out.stop();
    out.setDataBuffer(nullptr);
}

} // namespace
