/*
 * Drives the note state with packed MIDI messages and checks the level of each cell, the pans and
 * the excluded channels. ProcessMidiMessage acts at once, whereas Reset and PostMidiMessage wait
 * for ApplyPendingInput. Levels then fall by one step for each call of Decay, along a curve whose
 * length SetDecayTime fixes. The last test covers the helpers that store a note's pan in a pair of
 * spectra.
 */
#include "sound/midi/midi_note_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "sound/midi/note_spectrum.h"

namespace {

// Packs the status into the low byte and the data bytes above it: Msg(0x90, 60, 100) is
// 0x00643C90. Nothing is masked, so 200 arrives as a full byte, above the 127 that a MIDI data
// byte may reach.
constexpr std::uint32_t Msg(std::uint32_t status, std::uint32_t d1, std::uint32_t d2 = 0) {
    return status | d1 << 8 | d2 << 16;
}

class NoteState : public testing::Test {
protected:
    // 60 frames a second for 1 second makes a decay of D = 60 steps, on which the numbers of the
    // curve test rest.
    void SetUp() override { notes->SetDecayTime(60.0f, 1.0f); }
    // Large enough to keep off the test's stack.
    std::unique_ptr<CMidiNoteState> notes = std::make_unique<CMidiNoteState>();
};

} // namespace

TEST_F(NoteState, NoteFallsAlongItsDecayCurveAndStaysSilent) {
    notes->ProcessMidiMessage(Msg(0x90, 60, 100));
    EXPECT_FLOAT_EQ(notes->GetLevel(0, 60), 100.0f);
    // The level is velocity * (1 - f * f / (D * D)), with f = step - 1. The first step therefore
    // leaves the note at full level; step 31 has f = 30, and 900 / 3600 takes off a quarter; step
    // 61 has f = D and ends at 0.
    const struct {
        int step;
        float level;
    } curve[] = {{1, 100.0f},          {2, 100.0f * (1 - 1 / 3600.0f)},
                 {31, 100.0f * 0.75f}, {60, 100.0f * (1 - 59 * 59 / 3600.0f)},
                 {61, 0.0f},           {62, 0.0f}};
    int step = 0;
    // The step count runs on from point to point, so one note is followed down the whole curve.
    for (const auto& point : curve) {
        while (step < point.step) {
            notes->Decay(0, 60);
            ++step;
        }
        EXPECT_NEAR(notes->GetLevel(0, 60), point.level, 1e-3) << "after step " << step;
    }
    // A new note-on starts the curve again.
    notes->ProcessMidiMessage(Msg(0x90, 60, 50));
    EXPECT_FLOAT_EQ(notes->GetLevel(0, 60), 50.0f);
}

// Rounding must neither keep a note sounding past its last step nor leave it below 0, where it would
// never be decayed again.
TEST_F(NoteState, EveryVelocityEndsExactlyAtTheLastStepOfItsDecay) {
    for (float rate : {60.0f, 75.0f, 144.0f}) {
        notes->SetDecayTime(rate, 1.0f);
        for (int velocity = 1; velocity <= 127; ++velocity) {
            notes->SetNote(0, 60, float(velocity));
            float last = float(velocity);
            // These steps cover f = 0 to D - 1, where the level may stay or fall but not rise. The
            // Decay after the loop must give exactly 0, so it is compared without a tolerance.
            for (int step = 1; step <= int(rate); ++step) {
                notes->Decay(0, 60);
                const float level = notes->GetLevel(0, 60);
                ASSERT_GE(level, 0.0f) << rate << " fps, velocity " << velocity << ", step " << step;
                ASSERT_LE(level, last) << rate << " fps, velocity " << velocity << ", step " << step;
                last = level;
            }
            notes->Decay(0, 60); // the step where f = D
            ASSERT_EQ(notes->GetLevel(0, 60), 0.0f) << rate << " fps, velocity " << velocity;
        }
    }
}

TEST_F(NoteState, WithoutADecayTimeANoteEndsAtOnce) {
    CMidiNoteState& fresh = *notes;
    // With D = 0 the quotient f / D has no value, so the first Decay has to go straight to 0.
    fresh.SetDecayTime(0.0f, 0.0f);
    fresh.SetNote(3, 40, 90.0f);
    fresh.Decay(3, 40);
    EXPECT_EQ(fresh.GetLevel(3, 40), 0.0f);
}

TEST_F(NoteState, VelocityZeroSilencesAndNoteOffIsIgnored) {
    notes->ProcessMidiMessage(Msg(0x92, 64, 80));
    notes->ProcessMidiMessage(Msg(0x82, 64, 0));
    EXPECT_FLOAT_EQ(notes->GetLevel(2, 64), 80.0f);
    notes->ProcessMidiMessage(Msg(0x92, 64, 0));
    EXPECT_EQ(notes->GetLevel(2, 64), 0.0f);
    // Other messages and data bytes out of range change nothing.
    for (std::uint32_t m : {Msg(0xA2, 64, 9), Msg(0xC2, 5), Msg(0xE2, 0, 64), Msg(0xF8, 0), Msg(0x92, 200, 9),
                            Msg(0x40, 64, 9)})
        EXPECT_EQ(notes->ProcessMidiMessage(m), 1);
    // The whole grid is searched, so a message that wrote into some other cell would show up too.
    for (int c = 0; c < 16; ++c)
        for (int n = 0; n < 128; ++n)
            ASSERT_EQ(notes->GetLevel(c, n), 0.0f);
    // Channel 16 and note 128 lie one past the end; reading them gives silence.
    EXPECT_EQ(notes->GetLevel(16, 0), 0.0f);
    EXPECT_EQ(notes->GetLevel(0, 128), 0.0f);
}

TEST_F(NoteState, PanFollowsControllerTenAndControllerOneTwentyClearsNotesOnly) {
    // Pan is the controller value less 63, so 63 is the centre and the range is -63 to 64, not
    // symmetrical.
    const struct {
        std::uint32_t value;
        float pan;
    } pans[] = {{0, -63.0f}, {63, 0.0f}, {64, 1.0f}, {127, 64.0f}};
    for (const auto& p : pans) {
        notes->ProcessMidiMessage(Msg(0xB5, 10, p.value));
        EXPECT_EQ(notes->GetPan(5), p.pan);
    }
    notes->ProcessMidiMessage(Msg(0x90, 60, 100));
    notes->ProcessMidiMessage(Msg(0x9F, 20, 70));
    // Channels are toggled by numbers from 1, so this excludes index 0, where note 60 already
    // sounds. The controller then arrives on channel 3, yet it clears channels 0 and 15: its own
    // channel number does not limit it.
    notes->ToggleMidiChannel(1); // excluded channels are cleared too
    notes->ProcessMidiMessage(Msg(0xB3, 120, 0));
    EXPECT_EQ(notes->GetLevel(0, 60), 0.0f);
    EXPECT_EQ(notes->GetLevel(15, 20), 0.0f);
    EXPECT_EQ(notes->GetPan(5), 64.0f);
}

TEST_F(NoteState, ExcludedChannelToggles) {
    notes->ToggleMidiChannel(10);
    EXPECT_EQ(notes->ExcludedChannels(), std::vector<int>{10});
    notes->ProcessMidiMessage(Msg(0x99, 36, 100));
    EXPECT_EQ(notes->GetLevel(9, 36), 0.0f);
    notes->ProcessMidiMessage(Msg(0xB9, 10, 127)); // controllers are not excluded
    EXPECT_EQ(notes->GetPan(9), 64.0f);
    notes->ToggleMidiChannel(3);
    notes->ToggleMidiChannel(0);  // no such channel
    notes->ToggleMidiChannel(17); // nor this
    // The list is in ascending order, not in the order of toggling: 10 was excluded before 3.
    EXPECT_EQ(notes->ExcludedChannels(), (std::vector<int>{3, 10}));
    notes->ToggleMidiChannel(10);
    notes->ProcessMidiMessage(Msg(0x99, 36, 100));
    EXPECT_EQ(notes->GetLevel(9, 36), 100.0f);
}

TEST_F(NoteState, ResetAndPostedInputTakeEffectAtTheEngineFrame) {
    notes->ProcessMidiMessage(Msg(0x90, 60, 100));
    notes->ProcessMidiMessage(Msg(0xB0, 10, 0));
    notes->ToggleMidiChannel(2);
    notes->Reset();
    notes->PostMidiMessage(Msg(0x90, 62, 90));
    EXPECT_EQ(notes->GetLevel(0, 60), 100.0f); // nothing changes before the frame
    EXPECT_EQ(notes->GetLevel(0, 62), 0.0f);
    // The count covers the posted message but not the reset. The reset has to act before that
    // message, or note 62 would be cleared along with note 60.
    EXPECT_EQ(notes->ApplyPendingInput(), 1);
    EXPECT_EQ(notes->GetLevel(0, 60), 0.0f);
    EXPECT_EQ(notes->GetPan(0), 0.0f);
    EXPECT_EQ(notes->GetLevel(0, 62), 90.0f);
    // Excluded channels survive a reset, unlike levels and pans.
    EXPECT_EQ(notes->ExcludedChannels(), std::vector<int>{2});
    EXPECT_EQ(notes->ApplyPendingInput(), 0);
}

TEST(NoteSpectrum, PanIsCarriedOnlyInsideTheSpectra) {
    double left[4096] = {};
    double right[4096] = {};
    EXPECT_TRUE(sound::WriteNotePan(left, right, 440, 12.5));
    EXPECT_EQ(right[440], 12.5);
    EXPECT_EQ(sound::ReadNotePan(left, right, 440), 12.5);
    EXPECT_TRUE(sound::WriteNotePan(left, right, 4095, -3.0));
    EXPECT_EQ(sound::ReadNotePan(left, right, 4095), -3.0);
    // Note 127 lies near 12,544 Hz, far past the last bin; negative bins never occur but are safe too.
    for (std::int64_t bin : {std::int64_t(4096), std::int64_t(12543), std::int64_t(-1)}) {
        EXPECT_FALSE(sound::WriteNotePan(left, right, bin, 5.0));
        EXPECT_EQ(sound::ReadNotePan(left, right, bin), 0.0);
    }
    // A shorter right spectrum bounds both.
    EXPECT_FALSE(sound::WriteNotePan(left, std::span<double>(right, 100), 200, 1.0));
}
