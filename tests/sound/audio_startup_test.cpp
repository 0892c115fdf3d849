/*
 * Runs the start-up, live-input and shut-down calls of the audio side against fake plug-in
 * libraries, and judges them by what was called and in which order. A PluginFolder holds the fake
 * library to be scanned; its FakeControl scripts which entry points refuse and returns the log of
 * calls. Script starts a fresh log and replaces the list of refusals, so a test calls it just
 * before the step it wants to observe. The MIDI side is replaced by a recorder with a log of its
 * own, which the fixture installs before each test and removes afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/audio_plugins.h"
#include "tests/sound/plugin_folder.h"

namespace {

// Stands in for the MIDI steps of the start-up and notes each call as text. Only binding the
// player can be made to refuse; the other steps return nothing.
class ScriptedMidi final : public AudioMidiSteps {
public:
    bool bindResult = true;
    std::vector<std::string> calls;
    void OpenInput(int port) override { calls.push_back("open " + std::to_string(port)); }
    void CloseInput() override { calls.push_back("close"); }
    bool BindPlayer() override {
        calls.push_back("bind");
        return bindResult;
    }
    void ReleasePlayer() override { calls.push_back("release"); }
};

// The recorder is a member of the fixture, so TearDown must unhook it before it is destroyed, or
// the audio side would keep a dangling pointer.
class AudioStartup : public ::testing::Test {
protected:
    void SetUp() override { SetAudioMidiSteps(&midi); }
    void TearDown() override { SetAudioMidiSteps(nullptr); }

    // True when every one of `ops` was logged, in this order.
    static bool InOrder(const std::string& log, std::initializer_list<const char*> ops) {
        size_t at = 0;
        for (const char* op : ops) {
            // The closing semicolon ends the name: "IAudioIn_create;" is not found inside
            // "IAudioIn_createObject(0);". Other calls may stand between two expected ones.
            at = log.find(std::string(op) + ";", at);
            if (at == std::string::npos)
                return false;
        }
        return true;
    }

    ScriptedMidi midi;
    // An arbitrary non-null value with no window created behind it; the fakes need no real one.
    HWND playerBar = reinterpret_cast<HWND>(0x1234);
};

TEST_F(AudioStartup, RunsEveryStepInOrderAndShutsDownTwiceHarmlessly) {
    PluginFolder folder;
    FakeControl fake(folder.AddFake("full", "kalevo-audio-a.so"));
    fake.Script();
    ASSERT_EQ(InitAudioPlugins(playerBar, "3"), 1);
    std::string log = fake.Log();
    // The capture stream is built first, then the output stream, then the two decoder registries,
    // each scanning for file decoders and CD readers. Capture is initialised and started only at
    // the very end.
    EXPECT_TRUE(InOrder(
        log, {"IAudioIn_createObject(0)", "IAudioInObject_createObject(0)", "IAudioInSBuffer_createObject(0)",
              "IAudioIn_setAudioInObject", "IAudioIn_setAudioInBuffer", "IAudioIn_create",
              "IAudioOut_createObject(0)", "IAudioOut3DBuffer_createObject(0)", "IAudioOut_setAudioOutObject",
              "IAudioOut_setAudioOutPBuffer", "IAudioOut_setAudioOutSBuffer", "IAudioOut_setAudioOut3DBuffer",
              "IAudioOut_create", "IManageFile_createObject(0)", "IManageCD_createObject(0)",
              "IManageFile_createObject(0)", "IManageCD_createObject(0)", "IAudioIn_init", "IAudioIn_start"}))
        << log;
    // Every start-up first closes and releases the MIDI side, even when nothing was open. The port
    // text "3" then arrives as the number 3.
    EXPECT_EQ(midi.calls, (std::vector<std::string>{"close", "release", "open 3", "bind"}));
    EXPECT_NE(CurrentAudioIn, nullptr);
    EXPECT_NE(CurrentAudioOut, nullptr);

    // Clears the log, so what follows holds the calls of the two releases alone.
    fake.Script();
    ReleaseAudioPlugins();
    ReleaseAudioPlugins();
    log = fake.Log();
    // The last two stops come from the second release: it stops both streams again, although their
    // objects were already detached by the first.
    EXPECT_TRUE(InOrder(log, {"IAudioOut_stop", "IAudioOut_setDataBuffer", "IAudioOut_setAudioOutObject",
                              "IAudioOut_setAudioOutPBuffer", "IAudioOut_setAudioOutSBuffer",
                              "IAudioOut_setAudioOut3DBuffer", "IAudioIn_stop", "IAudioIn_setAudioInObject",
                              "IAudioIn_setAudioInBuffer", "IAudioOut_stop", "IAudioIn_stop"}))
        << log;
    EXPECT_EQ(CountCalls(log, "IAudioOut_releaseObject"), 0) << "the registries keep their objects";
    EXPECT_EQ(midi.calls, (std::vector<std::string>{"close", "release", "open 3", "bind", "close", "release",
                                                    "close", "release"}));
}

// One start-up that must return 0, with the calls that mark how far it got.
struct FailCase {
    const char* fake;
    // Names of refusing entry points, each enclosed in semicolons; an empty string refuses none.
    const char* failing;
    const char* lastCall;  // the failing step must have run ...
    const char* neverCall; // ... and the step after it never
    // Whether the start-up reached the opening of the MIDI input, which comes after the decoders
    // have loaded.
    bool midiOpened;
};

TEST_F(AudioStartup, EachFailingStepStopsTheStartUpWithZero) {
    const FailCase cases[] = {
        {"full", ";IAudioOut_create;", "IAudioOut_create", "IManageFile_createObject", false},
        // No file decoder: the playback decoders fail, their CD readers are never scanned.
        {"nofile", "", "IAudioOut_create", "IManageCD_createObject", false},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(std::string(c.fake) + c.failing);
        midi.calls.clear();
        // A folder for each case keeps the scan to the one fake under test.
        PluginFolder folder;
        FakeControl fake(folder.AddFake(c.fake, "kalevo-audio-a.so"));
        fake.Script(c.failing);
        EXPECT_EQ(InitAudioPlugins(playerBar, nullptr), 0);
        std::string log = fake.Log();
        EXPECT_EQ(CountCalls(log, c.lastCall), 1) << log;
        EXPECT_EQ(CountCalls(log, c.neverCall), 0) << log;
        // The closing and releasing at the head of the start-up always leave two entries, so only
        // a third shows that the port was opened.
        EXPECT_EQ(midi.calls.size() > 2, c.midiOpened);
    }
}

// Where the CD reader cannot load (the CD library it loads with is missing), files still play: the
// start-up succeeds with the file decoders alone.
TEST_F(AudioStartup, WithoutACdReaderTheStartUpSucceedsWithTheFileDecoders) {
    PluginFolder folder;
    FakeControl fake(folder.AddFake("nocd", "kalevo-audio-a.so"));
    fake.Script();
    ASSERT_EQ(InitAudioPlugins(playerBar, nullptr), 1);
    // The start-up fills two separate registries, and both must accept a library without a CD
    // reader.
    for (const CDecoderRegistry* registry : {&PlaybackDecoders, &ProbeDecoders}) {
        EXPECT_EQ(registry->FileDecoderCount(), 1u);
        EXPECT_EQ(registry->CDReaderCount(), 0u);
    }
    EXPECT_TRUE(
        InOrder(fake.Log(), {"IManageFile_createObject(0)", "IManageFile_createObject(0)", "IAudioIn_init"}))
        << fake.Log();
}

// A machine that plays sound but has nothing to record from: the start-up succeeds whichever step of
// the capture stream refuses, and live input later tries again from the step that refused.
TEST_F(AudioStartup, WithoutARecordingDeviceTheStartUpSucceedsAndLiveInputTriesAgain) {
    const struct {
        const char* failing;
        const char* neverCalled; // at the start-up
        bool preparedAgain;      // create and init run again once a device is there
    } cases[] = {
        {";IAudioIn_create;", "IAudioIn_init", true},
        {";IAudioIn_init;", "IAudioIn_start", true},
        {";IAudioIn_start;", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        PluginFolder folder;
        FakeControl fake(folder.AddFake("full", "kalevo-audio-a.so"));
        fake.Script(c.failing);
        ASSERT_EQ(InitAudioPlugins(playerBar, nullptr), 1);
        std::string log = fake.Log();
        EXPECT_TRUE(InOrder(log, {"IAudioOut_create", "IManageFile_createObject(0)"})) << log;
        // A refused start has no later capture step to rule out, so its name is empty and the
        // check is skipped.
        if (*c.neverCalled) {
            EXPECT_EQ(CountCalls(log, c.neverCalled), 0) << log;
        }
        EXPECT_NE(CurrentAudioOut, nullptr);

        // Still no device: live input cannot start.
        fake.Script((std::string(c.failing) + "IAudioIn_isStart;").c_str());
        // The list now reads, for example, ";IAudioIn_create;IAudioIn_isStart;". With isStart
        // answering 0 the stream counts as stopped, so live input tries to start it and meets the
        // same refusal.
        EXPECT_FALSE(StartAudioInput());
        // A device plugged in since: the stream is made ready where it stopped, and starts.
        fake.Script(";IAudioIn_isStart;");
        EXPECT_TRUE(StartAudioInput());
        log = fake.Log();
        // Counted since the last Script call. After a refused create or init, the two together are
        // expected to run 1 + 1 = 2 times; after a refused start the stream is already prepared,
        // and the sum is 0.
        EXPECT_EQ(CountCalls(log, "IAudioIn_create") + CountCalls(log, "IAudioIn_init"),
                  c.preparedAgain ? 2 : 0)
            << log;
        EXPECT_EQ(CountCalls(log, "IAudioIn_start"), 1) << log;
        // Running already: nothing more is asked of it.
        fake.Script();
        EXPECT_TRUE(StartAudioInput());
        // An unscripted isStart answers that the stream runs, and the exact comparison shows that
        // this one question is all that was asked.
        EXPECT_EQ(fake.Log(), "IAudioIn_isStart;");
    }
}

// The library offers no 3D buffer. That scan falls between creating the input stream and creating
// the output stream, so the first is logged once, the second not at all, and the MIDI port is
// never opened.
TEST_F(AudioStartup, AMissingInterfaceFailsAfterTheInputStreamWasCreated) {
    PluginFolder folder;
    FakeControl fake(folder.AddFake("no3d", "kalevo-audio-a.so"));
    fake.Script();
    EXPECT_EQ(InitAudioPlugins(playerBar, nullptr), 0);
    EXPECT_EQ(CountCalls(fake.Log(), "IAudioIn_create"), 1);
    EXPECT_EQ(CountCalls(fake.Log(), "IAudioOut_create"), 0);
    EXPECT_EQ(midi.calls, (std::vector<std::string>{"close", "release"}));
}

TEST_F(AudioStartup, MidiPortOptionAndPlayerBinding) {
    PluginFolder folder;
    FakeControl fake(folder.AddFake("full", "kalevo-audio-a.so"));
    fake.Script();
    ASSERT_EQ(InitAudioPlugins(playerBar, nullptr), 1);
    // Text that is no number is not an error: like a null option, it opens port 0.
    ASSERT_EQ(InitAudioPlugins(playerBar, "not a number"), 1);
    midi.bindResult = false;
    fake.Script();
    EXPECT_EQ(InitAudioPlugins(playerBar, "2"), 0);
    // The player is bound before capture is initialised, so a refused binding ends the start-up
    // before that step.
    EXPECT_EQ(CountCalls(fake.Log(), "IAudioIn_init"), 0);
    // Three start-ups of four entries each. After the refused binding nothing is closed or
    // released within the same start-up; the next one, or a release, does that.
    EXPECT_EQ(midi.calls, (std::vector<std::string>{"close", "release", "open 0", "bind", "close", "release",
                                                    "open 0", "bind", "close", "release", "open 2", "bind"}));
}

TEST_F(AudioStartup, AnEmptyProgramFolderFailsAtTheFirstScan) {
    PluginFolder folder;
    EXPECT_EQ(InitAudioPlugins(playerBar, nullptr), 0);
    // The MIDI side is closed and released before the first scan, so these two entries appear even
    // though no plug-in was found.
    EXPECT_EQ(midi.calls, (std::vector<std::string>{"close", "release"}));
}

} // namespace
