/*
 * Exercises the MIDI input calls against two artificial ports, so no device is needed. Messages
 * fed to a port reach Record, which stores them under a lock together with the thread it ran on,
 * and Take hands the collected list to the test. The fixture hides the system's ports and rebuilds
 * the test ports before each test, then restores the system's afterwards.
 */
#include "platform/media/midi_in.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/base/thread.h"

namespace {

struct Received {
    UINT message;
    DWORD_PTR instance;
    DWORD_PTR data;
    plat::ThreadId thread;
};

// Guards g_received, which the callback fills from another thread while the test reads it.
std::mutex g_lock;
std::vector<Received> g_received;

void Record(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
    std::lock_guard lock(g_lock);
    g_received.push_back({message, instance, param1, plat::CurrentThreadId()});
}

std::vector<Received> Take() {
    std::lock_guard lock(g_lock);
    // Empties the list in the same locked step, so no message is lost or returned twice.
    return std::exchange(g_received, {});
}

class MidiIn : public testing::Test {
protected:
    void SetUp() override {
        plat::UseSystemMidiInPorts(false);
        plat::RemoveTestMidiInPorts();
        // The order decides the device numbers: "Keys" is 0 and "Pads" is 1.
        plat::AddTestMidiInPort("Keys");
        plat::AddTestMidiInPort("Pads");
        // Drops whatever an earlier test left recorded.
        Take();
    }
    void TearDown() override {
        plat::RemoveTestMidiInPorts();
        plat::UseSystemMidiInPorts(true);
    }
};

} // namespace

TEST_F(MidiIn, ListsPortsAndChecksArguments) {
    ASSERT_EQ(midiInGetNumDevs(), 2u);
    MIDIINCAPSA caps;
    EXPECT_EQ(midiInGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Pads");
    EXPECT_EQ(midiInGetDevCapsA(2, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    // 20 bytes is less than the structure takes.
    EXPECT_EQ(midiInGetDevCapsA(0, &caps, 20), MMSYSERR_INVALPARAM);

    HMIDIIN h = nullptr;
    const auto proc = reinterpret_cast<DWORD_PTR>(&Record);
    EXPECT_EQ(midiInOpen(&h, 2, proc, 0, CALLBACK_FUNCTION), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiInOpen(&h, 0, 0, 0, CALLBACK_FUNCTION), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiInOpen(&h, 0, proc, 0, 0x00010000 /* a window */), MMSYSERR_INVALFLAG);
    EXPECT_EQ(midiInOpen(nullptr, 0, proc, 0, CALLBACK_FUNCTION), MMSYSERR_INVALPARAM);
    // The failed opens must leave the handle null, which the next two calls then use as an invalid
    // one.
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(midiInStart(h), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiInClose(h), MMSYSERR_INVALHANDLE);

    plat::UseSystemMidiInPorts(true); // the system's ports come first, the test ports after them
    // The number of system ports depends on the machine, so "Pads" is found as the last device,
    // not by a fixed number.
    const UINT all = midiInGetNumDevs();
    ASSERT_GE(all, 2u);
    EXPECT_EQ(midiInGetDevCapsA(all - 1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Pads");
}

TEST_F(MidiIn, DeliversShortMessagesOnTheirOwnThreadBetweenStartAndStop) {
    ASSERT_EQ(midiInGetNumDevs(), 2u);
    HMIDIIN h = nullptr;
    ASSERT_EQ(midiInOpen(&h, 0, reinterpret_cast<DWORD_PTR>(&Record), 77, CALLBACK_FUNCTION | MIDI_IO_STATUS),
              MMSYSERR_NOERROR);
    plat::FeedTestMidiInPort("Keys", 0x00643C90); // not started yet
    plat::FeedTestMidiInPort("Pads", 0x00643C99); // another port
    // Flushing before the start matters: a message still waiting could otherwise be delivered once
    // the port runs and spoil the count.
    plat::FlushTestMidiInPort("Keys");
    EXPECT_EQ(midiInStart(h), MMSYSERR_NOERROR);
    // The status sits in the lowest byte: 0x90 is note on, 0x3E the note 62, 0x50 the velocity 80.
    // The next message, 0x80, releases the same note.
    plat::FeedTestMidiInPort("Keys", 0x00503E90);
    plat::FeedTestMidiInPort("Keys", 0x00003E80);
    plat::FlushTestMidiInPort("Keys");
    EXPECT_EQ(midiInStop(h), MMSYSERR_NOERROR);
    plat::FeedTestMidiInPort("Keys", 0x00404090);
    plat::FlushTestMidiInPort("Keys");
    EXPECT_EQ(midiInClose(h), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(h), MMSYSERR_INVALHANDLE);

    const std::vector<Received> got = Take();
    // Five messages were fed, but only the two between start and stop count; the opening and
    // closing notices make four.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, MIM_OPEN);
    EXPECT_EQ(got[1].message, MIM_DATA);
    EXPECT_EQ(got[1].data, 0x00503E90u);
    EXPECT_EQ(got[1].instance, 77u);
    // Data must arrive off the test's own thread, which is why Record needs the lock.
    EXPECT_NE(got[1].thread, plat::CurrentThreadId());
    EXPECT_EQ(got[2].data, 0x00003E80u);
    EXPECT_EQ(got[3].message, MIM_CLOSE);
}
