#include "sound/midi/midi_event_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sound/midi/midi_note_state.h"

namespace {

MidiEvent NoteOn(std::uint32_t ms, std::uint32_t key) {
    return {ms, 0, 0x90u | key << 8 | 100u << 16, 0};
}

} // namespace

TEST(MidiEventList, AppliesEventsUpToThePositionOnceEach) {
    const std::vector<MidiEvent> file = {NoteOn(0, 60), NoteOn(0, 62), NoteOn(500, 64)};
    auto notes = std::make_unique<CMidiNoteState>();
    CMidiEventList list;
    list.Attach(file.data(), file.size());
    EXPECT_EQ(list.Size(), 3u);

    const struct {
        std::uint32_t now;
        std::size_t applied;
        std::size_t cursor;
    } frames[] = {
        {10, 2, 2},               // the two events at 0 ms, the cursor left on the third
        {10, 0, 2},               // each event once
        {5, 0, 2},                // after a seek back nothing is applied until the position passes the cursor
        {499, 0, 2}, {500, 1, 3}, // a time equal to the position is due
        {900, 0, 3},
    };
    for (const auto& f : frames) {
        EXPECT_EQ(list.Apply(f.now, *notes), f.applied) << f.now;
        EXPECT_EQ(list.CursorIndex(), f.cursor) << f.now;
    }
    EXPECT_EQ(notes->GetLevel(0, 62), 100.0f);
    EXPECT_EQ(notes->GetLevel(0, 64), 100.0f);
}

TEST(MidiEventList, EmptyOrDetachedListsApplyNothing) {
    auto notes = std::make_unique<CMidiNoteState>();
    CMidiEventList list;
    EXPECT_EQ(list.Apply(1000, *notes), 0u);
    const std::vector<MidiEvent> file = {NoteOn(0, 60)};
    list.Attach(file.data(), 0);
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.Apply(1000, *notes), 0u);
    list.Attach(file.data(), 1);
    list.Detach();
    EXPECT_EQ(list.Apply(1000, *notes), 0u);
    EXPECT_EQ(notes->GetLevel(0, 60), 0.0f);
    // Times are compared unsigned: the largest time is due only at the largest position.
    const std::vector<MidiEvent> late = {NoteOn(0xFFFFFFFFu, 61)};
    list.Attach(late.data(), late.size());
    EXPECT_EQ(list.Apply(0x7FFFFFFFu, *notes), 0u);
    EXPECT_EQ(list.Apply(0xFFFFFFFFu, *notes), 1u);
}

// The engine takes its pending input at the start of a frame and applies the file's events later in
// it; the player bar may open the next file, reset the notes and play in between.
TEST(MidiEventList, ResetAskedBeforePlayNeverClearsTheFirstEvents) {
    auto notes = std::make_unique<CMidiNoteState>();
    notes->ProcessMidiMessage(0x00643090); // still sounding from the previous file
    notes->ApplyPendingInput();            // the frame has begun
    const std::vector<MidiEvent> file = {NoteOn(0, 60), {0, 0, 0x00000AB0u, 0}};
    CMidiEventList list;
    list.Attach(file.data(), file.size());
    notes->Reset();
    EXPECT_EQ(list.Apply(10, *notes), 2u);
    notes->ApplyPendingInput(); // the next frame
    EXPECT_EQ(notes->GetLevel(0, 48), 0.0f);
    EXPECT_EQ(notes->GetLevel(0, 60), 100.0f);
    EXPECT_EQ(notes->GetPan(0), -63.0f);
}
