// Streams at rates no sound device plays, as a WAV header may give them (down to 1 Hz): they play, play
// to their end and seek like any other, the engine reads the file's own frames, and a stop, which the
// player makes on its window's thread at every song change, comes back as soon as at any other rate.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "plugins/audio_stream/output_stream.h"
#include "tests/plugins/audio_stream/ramp_decoder.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/stall_guard.h"

namespace {

using streamtest::RampDecoder;

class LowRates : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("SDL_AUDIODRIVER")) {
            env.Set("SDL_AUDIODRIVER", "dummy");
        }
        ASSERT_EQ(out.create(nullptr), 1u);
    }
    void TearDown() override {
        const testsupport::StallGuard guard("the last stop");
        out.stop();
        out.setDataBuffer(nullptr);
    }
    void Play(DWORD rate, DWORD frames) {
        decoder.Open(rate, frames);
        out.setDataBuffer(&decoder);
        ASSERT_EQ(out.init(0), 1u);
        ASSERT_EQ(out.start(), 1u);
    }
    // Waits, as long as the guard lets it, until the condition holds.
    static void WaitFor(const std::string& what, const std::function<bool()>& done) {
        const testsupport::StallGuard guard(what);
        while (!done()) {
            plat::Sleep(5);
        }
    }
    // The latest two frames the engine can read, when it can.
    bool LatestTwo(std::int16_t (&frames)[4]) {
        DWORD got = 0;
        return (out.getFrame(frames, sizeof frames, &got) & 0xFF) && got == sizeof frames;
    }

    testsupport::ScopedEnvironment env;
    OutputStream out;
    RampDecoder decoder;
};

TEST_F(LowRates, AStreamAtAnyRatePlaysAndStopsAtOnce) {
    for (DWORD rate : {1u, 2u, 20u, 1000u, 7999u, 8000u, 22050u, 44100u}) {
        const std::string at = std::to_string(rate) + " Hz";
        SCOPED_TRACE(at);
        Play(rate, rate * 10);
        std::int16_t frames[4] = {};
        WaitFor("the first sound of a stream at " + at, [&] { return LatestTwo(frames); });
        // The engine reads the file's frames as they are, at the file's rate, one after the other.
        EXPECT_EQ(frames[0], frames[1]);
        EXPECT_EQ(frames[2], frames[0] + 1);
        const WAVEFORMATEX* format = nullptr;
        ASSERT_EQ(out.getFormat(&format), 1u);
        EXPECT_EQ(format->nSamplesPerSec, rate);
        EXPECT_EQ(out.isStart(), 1u);
        const testsupport::StallGuard guard("the stop of a stream at " + at);
        EXPECT_EQ(out.stop(), 1u);
    }
}

TEST_F(LowRates, AStreamBelowEveryDevicesRatePlaysToItsEndAndSeeks) {
    // A second at 20 Hz.
    Play(20, 20);
    DWORD length = 0;
    EXPECT_EQ(out.getLength_Time(&length), 1u);
    EXPECT_EQ(length, 1000u);
    const auto ended = [this] { return out.isStart() == 0; };
    const auto position = [this] {
        DWORD ms = 0;
        EXPECT_EQ(out.getPos_Time(&ms), 1u);
        return ms;
    };
    WaitFor("the end of a stream at 20 Hz", ended);
    EXPECT_EQ(position(), 1000u);
    std::int16_t frames[4] = {};
    ASSERT_TRUE(LatestTwo(frames));
    EXPECT_EQ(frames[2], 19) << "the last frame was played";

    // Back to the middle: it plays again from there, to the end.
    ASSERT_EQ(out.setPos_Time(500), 1u);
    EXPECT_EQ(out.isStart(), 1u);
    EXPECT_LT(position(), 1000u);
    WaitFor("the end of a stream at 20 Hz after a seek", ended);
    EXPECT_EQ(position(), 1000u);

    // Past the end: it ends at once.
    ASSERT_EQ(out.setPos_Time(300), 1u);
    ASSERT_EQ(out.setPos_Time(5000), 1u);
    WaitFor("the end of a stream at 20 Hz after a seek past it", ended);
    EXPECT_EQ(position(), 1000u);
}

// What the device plays of a second at 20 Hz, in a file through SDL's disk driver: the lowest device
// rate, 8,000 frames that run straight from each of the file's frames to the next and hold the last one,
// then silence.
TEST(LowRateSound, TheDevicePlaysStraightLinesBetweenTheFilesFrames) {
    const std::string played = testing::TempDir() + "low-rate-" + std::to_string(getpid()) + ".raw";
    {
        testsupport::ScopedEnvironment env;
        env.Set("SDL_AUDIODRIVER", "disk");
        env.Set("SDL_DISKAUDIOFILE", played);
        OutputStream out;
        RampDecoder decoder;
        ASSERT_EQ(out.create(nullptr), 1u);
        decoder.Open(20, 20, 1000);
        out.setDataBuffer(&decoder);
        ASSERT_EQ(out.init(0), 1u);
        ASSERT_EQ(out.start(), 1u);
        {
            const testsupport::StallGuard guard("the end of a stream at 20 Hz on the disk driver");
            while (out.isStart() == 1) {
                plat::Sleep(5);
            }
        }
        const testsupport::StallGuard guard("the stop of a stream at 20 Hz on the disk driver");
        out.stop();
        out.setDataBuffer(nullptr);
    }
    std::ifstream in(played, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(played);
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::int16_t l, r;
        std::memcpy(&l, &bytes[i], 2);
        std::memcpy(&r, &bytes[i + 2], 2);
        ASSERT_EQ(l, r) << i / 4;
        left.push_back(l);
    }
    // The device played silence until the start; the first frame (0) is silence too.
    std::size_t start = 0;
    while (start < left.size() && left[start] == 0) {
        ++start;
    }
    ASSERT_GT(start, 0u);
    --start;
    ASSERT_GE(left.size(), start + 8000 + 1);
    for (std::size_t j = 0; j < 8000; ++j) {
        // Frame i of the file at 1000 * i, 400 device frames apart; the last one held.
        const int expected = j < 7600 ? static_cast<int>(j * 5 / 2) : 19000;
        ASSERT_EQ(left[start + j], expected) << j;
    }
    for (std::size_t j = start + 8000; j < left.size(); ++j) {
        ASSERT_EQ(left[j], 0) << j - start;
    }
}

} // namespace
