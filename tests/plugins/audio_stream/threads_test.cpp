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
#include "tests/plugins/audio_stream/ramp_decoder.h"
#include "tests/support/scoped_environment.h"

namespace {

using streamtest::RampDecoder;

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
