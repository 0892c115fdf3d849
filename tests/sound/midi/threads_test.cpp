// The MIDI paths between threads: the input port's thread posting into the note state while the
// engine applies and decays it and the user-interface thread toggles channels and resets; and the
// file's event list replaced while the engine applies it. Built under ThreadSanitizer by the test script.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "sound/midi/midi_event_list.h"
#include "sound/midi/midi_in_device.h"
#include "sound/midi/midi_note_state.h"

namespace {

// One engine frame as the engine does it for MIDI: input first, then read and decay every cell.
void EngineFrame(CMidiNoteState& notes, std::atomic<int>& applied) {
    notes.SetDecayTime(60.0f, 1.0f);
    applied += notes.ApplyPendingInput();
    for (int c = 0; c < 16; ++c) {
        (void)notes.GetPan(c);
        for (int n = 0; n < 128; ++n)
            if (notes.GetLevel(c, n) > 0)
                notes.Decay(c, n);
    }
}

} // namespace

TEST(MidiThreads, InputReachesTheEngineWithoutLossWhileChannelsToggle) {
    plat::UseSystemMidiInPorts(false);
    plat::RemoveTestMidiInPorts();
    plat::AddTestMidiInPort("Threaded Keys");
    auto notes = std::make_unique<CMidiNoteState>();
    CMidiInDevice device(*notes);
    device.EnumDevices();
    ASSERT_EQ(device.Open(0), MMSYSERR_NOERROR);
    device.Start();

    std::atomic<int> applied{0};
    std::atomic<bool> stop{false};
    std::thread engine([&] {
        while (!stop)
            EngineFrame(*notes, applied);
        EngineFrame(*notes, applied);
    });

    constexpr int kBatches = 20;
    constexpr int kBatch = 1000; // well under the queue's size, so nothing may be dropped
    int fed = 0;
    for (int b = 0; b < kBatches; ++b) {
        for (int i = 0; i < kBatch; ++i, ++fed) {
            const std::uint32_t channel = std::uint32_t(fed % 15);
            const std::uint32_t message = i % 7 == 0
                                              ? (0xB0 | channel) | 10u << 8 | std::uint32_t(fed % 128) << 16
                                              : (0x90 | channel) | std::uint32_t(fed % 128) << 8 | 100u << 16;
            plat::FeedTestMidiInPort("Threaded Keys", message);
        }
        notes->ToggleMidiChannel(16);
        (void)notes->ExcludedChannels();
        if (b % 5 == 0)
            notes->Reset();
        plat::FlushTestMidiInPort("Threaded Keys");
        // Let the engine keep up before the next batch.
        for (int seen = applied.load(); seen < fed - kBatch; seen = applied.load())
            std::this_thread::yield();
    }
    stop = true;
    engine.join();
    device.Stop();
    device.Close();
    plat::RemoveTestMidiInPorts();
    plat::UseSystemMidiInPorts(true);
    EXPECT_EQ(applied.load(), fed);
}

TEST(MidiThreads, DetachedEventsAreNeverReadAgain) {
    auto notes = std::make_unique<CMidiNoteState>();
    CMidiEventList list;
    std::atomic<bool> stop{false};
    std::thread engine([&] {
        std::uint32_t now = 0;
        while (!stop)
            list.Apply(now++ % 1000, *notes);
    });
    for (int round = 0; round < 300; ++round) {
        auto events = std::make_unique<std::vector<MidiEvent>>();
        for (std::uint32_t t = 0; t < 50; ++t)
            events->push_back({t * 20, 0, 0x90u | (t + 40) << 8 | 90u << 16, 0});
        list.Attach(events->data(), events->size());
        std::this_thread::yield();
        list.Detach();
        // The library may now reuse the array: the engine must not be reading it.
        for (MidiEvent& e : *events)
            e.message = 0;
    }
    stop = true;
    engine.join();
}
