/*
 * Checks a MIDI input device from enumeration to close, using test ports in place of the system's.
 * A message fed to a port passes through the started device into the note state's pending input.
 * ApplyPendingInput then carries it into the levels and pans and returns how many messages it
 * took. The feeds whose effect is checked there are flushed first, so the counts do not depend on
 * timing.
 */
#include "sound/midi/midi_in_device.h"

#include <gtest/gtest.h>

#include <memory>

#include "sound/midi/midi_note_state.h"

namespace {

class MidiInputDevice : public testing::Test {
protected:
    // With the system ports off and left-over test ports removed, indexes and counts depend on the
    // test's own ports alone; the empty list below needs that.
    void SetUp() override {
        plat::UseSystemMidiInPorts(false);
        plat::RemoveTestMidiInPorts();
    }
    void TearDown() override {
        plat::RemoveTestMidiInPorts();
        plat::UseSystemMidiInPorts(true);
    }
    std::unique_ptr<CMidiNoteState> notes = std::make_unique<CMidiNoteState>();
};

} // namespace

TEST_F(MidiInputDevice, ListsTheDevicesOneLineEach) {
    CMidiInDevice none(*notes);
    none.EnumDevices();
    EXPECT_EQ(none.GetDeviceListText(), "");
    EXPECT_EQ(none.Open(0), MMSYSERR_BADDEVICEID);

    plat::AddTestMidiInPort("Test Keys");
    plat::AddTestMidiInPort("A port whose name is longer than the record holds");
    CMidiInDevice device(*notes);
    device.EnumDevices();
    EXPECT_EQ(device.DeviceCount(), 2);
    // A name keeps its first 31 characters, as the device record holds them.
    EXPECT_EQ(device.GetDeviceListText(), "0 - Test Keys\r\n1 - A port whose name is longer tha\r\n");
}

TEST_F(MidiInputDevice, TestPortFillsTheNoteStateOnlyWhileStarted) {
    plat::AddTestMidiInPort("Test Keys");
    CMidiInDevice device(*notes);
    device.EnumDevices();
    ASSERT_EQ(device.Open(0), MMSYSERR_NOERROR);

    plat::FeedTestMidiInPort("Test Keys", 0x00643C90); // before start: dropped
    plat::FlushTestMidiInPort("Test Keys");
    EXPECT_EQ(notes->ApplyPendingInput(), 0);

    device.Start();
    EXPECT_TRUE(device.IsStarted());
    // Status 0x91 is a note-on for channel index 1, with key 0x3E = 62 and velocity 0x50 = 80.
    plat::FeedTestMidiInPort("Test Keys", 0x00503E91);
    // Controller 10 with value 127 on the same channel: 127 - 63 gives the pan of 64.
    plat::FeedTestMidiInPort("Test Keys", 0x007F0AB1);
    plat::FlushTestMidiInPort("Test Keys");
    EXPECT_EQ(notes->ApplyPendingInput(), 2);
    EXPECT_EQ(notes->GetLevel(1, 62), 80.0f);
    EXPECT_EQ(notes->GetPan(1), 64.0f);
    // Key 60 came in the message fed before Start: it was dropped, not kept for later.
    EXPECT_EQ(notes->GetLevel(0, 60), 0.0f);

    device.Stop();
    EXPECT_FALSE(device.IsStarted());
    device.Stop(); // a second stop does nothing
    plat::FeedTestMidiInPort("Test Keys", 0x00404090);
    plat::FlushTestMidiInPort("Test Keys");
    EXPECT_EQ(notes->ApplyPendingInput(), 0);
    device.Close();
    EXPECT_FALSE(plat::FeedTestMidiInPort("Test Keys", 0x00404090)); // nobody listens any more
}
