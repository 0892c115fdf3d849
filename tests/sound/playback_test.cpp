/*
 * Plays and records through the program's own plug-ins and checks what they report about length,
 * position, format and state. For playback the decoder opens a file, the output takes the decoder
 * as its data buffer, and init must follow before start. The end of a stream arrives as a posted
 * message, which RecordPost catches and turns into an event that the tests wait on. Capture needs
 * no decoder: create, init and start come first, and then getFrame is asked until a whole block is
 * there.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/paths.h"
#include "sound/plugin_host/decoder_registry.h"
#include "sound/plugin_host/plugin_registry.h"
#include "sound/plugin_host/plugin_wrappers.h"
#include "sound/plugin_post.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/sound/plugin_folder.h"
#include "tests/support/disk_audio.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

// Atomic because the end is posted from another thread while the test is waiting or reading.
std::atomic<int> g_ends{0};
std::atomic<HWND> g_endWindow{nullptr};
// A successful wait uses the signal up; the later wait for a second end relies on that.
plat::Event g_ended(false);

// Stands in for the real post function and ignores messages other than the stream's end. The
// window and the count are stored before the event is set, so a test woken by it finds both up to
// date.
BOOL RecordPost(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_STREAM_END) {
        g_endWindow = window;
        ++g_ends;
        g_ended.Set();
    }
    return TRUE;
}

// Our own plug-ins, from the build's program folder.
class OurPlugins : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test counts its own stream's ends, whatever an earlier test's stream posted.
        g_ends = 0;
        g_endWindow = nullptr;
        g_ended.Reset();
        plat::OverrideProgramFolder(AppFolder());
        SetPluginPostFunction(&RecordPost);
        // The process id keeps test programs running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("kalevo-play-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The registries are locals of the test body, so they are already gone when the post
        // function is taken away here.
        SetPluginPostFunction(nullptr);
        plat::OverrideProgramFolder("");
        fs::remove_all(dir_);
    }
    // Writes 16-bit stereo at 44100 Hz. A failure is only recorded with EXPECT, because the ASSERT
    // macros cannot be used in a function that returns a value.
    std::string WriteWav(const std::string& name, const std::vector<std::int16_t>& samples) {
        std::string path = (dir_ / name).string();
        EXPECT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, samples)));
        return path;
    }

    fs::path dir_;
    HWND window_ = reinterpret_cast<HWND>(0x5151);
};

TEST_F(OurPlugins, PlaybackReportsLengthPositionSeekPauseAndEndsOnce) {
    const auto samples = wavtest::Tone(44100 * 3 / 10); // 300 ms
    const std::string path = WriteWav("tone.wav", samples);

    CDecoderRegistry decoders;
    ASSERT_TRUE(decoders.LoadDecoders());
    quor::IManageFile* decoder = decoders.FindFileDecoder("WAV");
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->openFile(path.c_str()), 1u);

    // Declared after the decoders, so the output is destroyed first, while the decoder it reads
    // from still exists.
    PluginRegistry<CAudioOutPlugin> outs;
    ASSERT_TRUE(outs.EnumeratePlugins());
    fenn::IAudioOut* out = outs.Front();
    ASSERT_EQ(out->create(window_), 1u);
    // A null pointer asks only whether a stream is loaded: 0 before init, 1 after it and 0 again
    // after stop.
    EXPECT_EQ(out->getLength_Time(nullptr), 0u) << "nothing loaded yet";

    out->setDataBuffer(decoder);
    ASSERT_EQ(out->init(0), 1u);
    EXPECT_EQ(out->getLength_Time(nullptr), 1u);
    DWORD ms = 0;
    ASSERT_EQ(out->getLength_Time(&ms), 1u);
    EXPECT_EQ(ms, 300u);
    const WAVEFORMATEX* format = nullptr;
    ASSERT_EQ(out->getFormat(&format), 1u);
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->nSamplesPerSec, 44100u);

    ASSERT_EQ(out->setPos_Time(100), 1u);
    ASSERT_EQ(out->getPos_Time(&ms), 1u);
    EXPECT_EQ(ms, 100u);
    DWORD bytes = 0;
    ASSERT_EQ(out->getPos_Byte(&bytes), 1u);
    // 100 ms at 44100 Hz is 4410 frames of 4 bytes each, which makes 17640.
    EXPECT_EQ(bytes, 17640u);

    EXPECT_EQ(out->isStart(), 0u);
    ASSERT_EQ(out->start(), 1u);
    EXPECT_EQ(out->isStart(), 1u);
    // The result tells whether the call changed anything: a second pause, like a second resume,
    // returns 0.
    EXPECT_EQ(out->pause(), 1u);
    EXPECT_EQ(out->isStart(), 0u);
    EXPECT_EQ(out->pause(), 0u);
    // Paused, the stream holds its place: the 200 ms left would have ended it long before this wait.
    DWORD pausedAt = 0;
    ASSERT_EQ(out->getPos_Time(&pausedAt), 1u);
    EXPECT_FALSE(g_ended.Wait(500)) << "a paused stream does not play on";
    ASSERT_EQ(out->getPos_Time(&ms), 1u);
    EXPECT_EQ(ms, pausedAt);
    EXPECT_EQ(out->resume(), 1u);
    EXPECT_EQ(out->resume(), 0u);

    // About 200 ms are left to play; the 10 seconds only bound a run that fails.
    ASSERT_TRUE(g_ended.Wait(10000));
    EXPECT_EQ(g_endWindow.load(), window_);
    EXPECT_EQ(out->isStart(), 0u);
    ASSERT_EQ(out->getPos_Time(&ms), 1u);
    // At its end the stream reports the full length; it does not go back to 0.
    EXPECT_EQ(ms, 300u);

    // The engine's block is the end of what was played.
    std::vector<std::int16_t> frame(2048);
    DWORD got = 0;
    // 4096 bytes are the 2048 samples of the buffer, or 1024 stereo frames.
    ASSERT_EQ(out->getFrame(frame.data(), 4096, &got), 1u);
    EXPECT_EQ(got, 4096u);
    EXPECT_EQ(std::memcmp(frame.data(), samples.data() + samples.size() - 2048, 4096), 0);
    // The whole tone is 13230 frames of 4 bytes, or 52920 bytes, so a request for 1048576 can
    // never be filled.
    EXPECT_EQ(out->getFrame(frame.data(), 1 << 20, &got), 0u) << "a short frame is refused, not padded";
    EXPECT_EQ(got, 0u);

    EXPECT_FALSE(g_ended.Wait(200)) << "the end is posted once";
    EXPECT_EQ(g_ends.load(), 1);

    EXPECT_EQ(out->stop(), 1u);
    EXPECT_EQ(out->getLength_Time(nullptr), 0u);
    out->setDataBuffer(nullptr);
}

TEST_F(OurPlugins, SeekingPastTheEndEndsTheStream) {
    const std::string path = WriteWav("long.wav", wavtest::Tone(44100 * 5));
    CDecoderRegistry decoders;
    ASSERT_TRUE(decoders.LoadDecoders());
    quor::IManageFile* decoder = decoders.FindFileDecoder("WAV");
    ASSERT_EQ(decoder->openFile(path.c_str()), 1u);
    PluginRegistry<CAudioOutPlugin> outs;
    ASSERT_TRUE(outs.EnumeratePlugins());
    fenn::IAudioOut* out = outs.Front();
    ASSERT_EQ(out->create(window_), 1u);
    out->setDataBuffer(decoder);
    ASSERT_EQ(out->init(0), 1u);
    ASSERT_EQ(out->start(), 1u);
    // A position far past the 5 seconds of the file is accepted; it brings on the end, and the
    // position then reads 5000, not 60000.
    ASSERT_EQ(out->setPos_Time(60000), 1u);
    ASSERT_TRUE(g_ended.Wait(10000));
    DWORD ms = 0;
    out->getPos_Time(&ms);
    EXPECT_EQ(ms, 5000u);
    out->stop();
}

// The engine reads the format record it was given without any lock, while the player bar may already
// be initialising the next file: a record once handed out never changes.
TEST_F(OurPlugins, AFormatHandedToTheEngineStaysAsItWasWhenTheNextFileStarts) {
    // Both files last 100 ms and differ in sample rate, so the rate tells which file a format
    // record belongs to.
    const std::string slow = (dir_ / "slow.wav").string(), fast = (dir_ / "fast.wav").string();
    ASSERT_TRUE(wavtest::WriteFile(slow, wavtest::MakeWav(2, 16, 22050, wavtest::Tone(2205))));
    ASSERT_TRUE(wavtest::WriteFile(fast, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(4410))));
    CDecoderRegistry decoders;
    ASSERT_TRUE(decoders.LoadDecoders());
    quor::IManageFile* decoder = decoders.FindFileDecoder("WAV");
    PluginRegistry<CAudioOutPlugin> outs;
    ASSERT_TRUE(outs.EnumeratePlugins());
    fenn::IAudioOut* out = outs.Front();
    ASSERT_EQ(out->create(window_), 1u);

    // Loads a file into the same output and decoder each time. The stream is stopped first, so the
    // decoder is not given another file while it is being played.
    auto load = [&](const std::string& path) {
        out->stop();
        EXPECT_EQ(decoder->openFile(path.c_str()), 1u);
        out->setDataBuffer(decoder);
        EXPECT_EQ(out->init(0), 1u);
        const WAVEFORMATEX* format = nullptr;
        EXPECT_EQ(out->getFormat(&format), 1u);
        return format;
    };
    const WAVEFORMATEX* first = load(slow);
    ASSERT_NE(first, nullptr);
    const WAVEFORMATEX* second = load(fast);
    ASSERT_NE(second, nullptr);
    // Read only after the second load: a single record used again for each file would show 44100
    // here.
    EXPECT_EQ(first->nSamplesPerSec, 22050u);
    EXPECT_EQ(second->nSamplesPerSec, 44100u);
    // The same pointer comes back, so loading files of known formats over and over adds no new
    // records.
    EXPECT_EQ(load(slow), first) << "a format seen before is handed out again";
    out->stop();
    out->setDataBuffer(nullptr);
}

TEST_F(OurPlugins, CaptureDeliversFramesAndStartsAgainAfterStop) {
    // Declared first, so it outlives the capture plug-ins that record while it is in place.
    const testsupport::DiskAudio recording;
    PluginRegistry<CAudioInPlugin> ins;
    ASSERT_TRUE(ins.EnumeratePlugins());
    fenn::IAudioIn* in = ins.Front();
    ASSERT_EQ(in->create(), 1u);
    ASSERT_EQ(in->init(0), 1u);
    const WAVEFORMATEX* format = nullptr;
    ASSERT_EQ(in->getFormat(&format), 1u);
    EXPECT_EQ(format->nSamplesPerSec, 44100u);
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->wBitsPerSample, 16);

    // The second round shows that a stopped stream can be started again without another create or
    // init.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(in->start(), 1u);
        EXPECT_EQ(in->isStart(), 1u);
        // The capture thread fills at its own pace; wait for one engine block of it.
        std::vector<std::uint8_t> frame(16384);
        DWORD got = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Only the low byte of the result decides. A block of 16384 bytes is about 93 ms of sound
        // at 176400 bytes a second, so the first requests may come too early and are repeated.
        while (!(in->getFrame(frame.data(), frame.size(), &got) & 0xFF) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Also catches a loop that ended at its deadline, since a refused request does not report
        // a full block.
        EXPECT_EQ(got, frame.size());
        ASSERT_EQ(in->stop(), 1u);
        EXPECT_EQ(in->isStart(), 0u);
        // After stop even a single stereo frame of 4 bytes is refused, whatever was captured
        // before.
        EXPECT_EQ(in->getFrame(frame.data(), 4, &got), 0u);
    }
}

// SDL's dummy driver, on which a machine without sound runs, offers a capture device that records
// nothing: the stream takes it for none, and says so each time it is asked.
TEST_F(OurPlugins, CaptureOnSDLsStandInDeviceDoesNotStart) {
    testsupport::ScopedEnvironment env;
    // SDL reads this variable when its audio is initialised, so it is set before the plug-ins are
    // loaded.
    env.Set("SDL_AUDIODRIVER", "dummy");
    PluginRegistry<CAudioInPlugin> ins;
    ASSERT_TRUE(ins.EnumeratePlugins());
    fenn::IAudioIn* in = ins.Front();
    ASSERT_EQ(in->create(), 1u);
    ASSERT_EQ(in->init(0), 1u);
    // The second attempt makes sure that a failed start leaves nothing behind that would let the
    // next one pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(in->start(), 0u);
        EXPECT_EQ(in->isStart(), 0u);
        // Starts at 1 so that the 0 found afterwards must have been written by getFrame.
        DWORD got = 1;
        std::vector<std::uint8_t> frame(16);
        EXPECT_EQ(in->getFrame(frame.data(), frame.size(), &got), 0u);
        EXPECT_EQ(got, 0u);
    }
    EXPECT_EQ(in->release(), 1u);
}

} // namespace
