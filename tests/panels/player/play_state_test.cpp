// The play-state machine: every transition through SetPlayState, the input buttons and the input
// cycle key, the partial-failure returns and the live input restarted after a stop.
#include "shell/key_commands.h"
#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

// Sets a starting play state, performs one step on the player bar and compares the global
// PlayState with the expected result. Act names a step and Apply turns it into the matching bar
// call, so the table can pair states with steps. Starting states are mostly stored straight into
// PlayState, which bypasses the bar: its buttons and the fake streams keep whatever the previous
// step left. The later tests therefore also read button frames, the streams' own flags and the
// return values.
enum class Act { PlayNotForced, PlayForced, Line, Mic, Stop, InputCycle };

void Apply(UIMainFrame& bar, Act act) {
    switch (act) {
    // The second argument is the force flag. From Playing, a 0 toggles to Paused, while a 1 stays
    // in Playing.
    case Act::PlayNotForced:
        bar.SetPlayState(Playing, 0);
        break;
    case Act::PlayForced:
        bar.SetPlayState(Playing, 1);
        break;
    case Act::Line:
        bar.ToggleLineIn();
        break;
    case Act::Mic:
        bar.ToggleMicIn();
        break;
    case Act::Stop:
        bar.SetPlayState(Stopped, 0);
        break;
    case Act::InputCycle:
        bar.DoKeyCommand(kMainNextInput);
        break;
    }
}

TEST_F(PlayerTest, TransitionTable) {
    struct Case {
        int from;
        Act act;
        int to;
    } cases[] = {
        {Stopped, Act::PlayNotForced, Playing},
        {Playing, Act::PlayNotForced, Paused},
        {Paused, Act::PlayNotForced, Playing},
        {LineIn, Act::PlayNotForced, Playing},
        {MidiIn, Act::PlayNotForced, Playing},
        {Playing, Act::PlayForced, Playing},
        {Paused, Act::PlayForced, Playing},
        {Stopped, Act::Line, LineIn},
        {Playing, Act::Line, LineIn},
        {Paused, Act::Line, LineIn},
        {MicIn, Act::Line, LineIn},
        {LineIn, Act::Line, MidiIn},
        {MidiIn, Act::Line, Stopped},
        {MicIn, Act::Mic, Stopped},
        {Stopped, Act::Mic, MicIn},
        {Playing, Act::Mic, MicIn},
        {LineIn, Act::Mic, MicIn},
        {MidiIn, Act::Mic, MicIn},
        {LineIn, Act::InputCycle, MicIn},
        {MicIn, Act::InputCycle, MidiIn},
        // Back to files with no entry to play: stopped.
        {MidiIn, Act::InputCycle, Stopped},
        {Stopped, Act::InputCycle, LineIn},
        {Playing, Act::Stop, Stopped},
        {MicIn, Act::Stop, Stopped},
    };
    // The rows share one bar and its fake streams; only PlayState is reset between them. For
    // {LineIn, Act::Line, MidiIn}, LineIn is stored, ToggleLineIn runs and MidiIn must be read
    // back.
    for (const Case& c : cases) {
        PlayState.store(c.from);
        Apply(bar, c.act);
        EXPECT_EQ(PlayState.load(), c.to) << "from " << c.from << " act " << static_cast<int>(c.act);
    }
    // Values outside the machine change nothing.
    PlayState.store(Playing);
    // A return of 1 does not mean the state moved: both ignored requests give 1, whereas a stream
    // that refuses to stop gives 0.
    EXPECT_EQ(bar.SetPlayState(Paused, 0), 1);
    EXPECT_EQ(bar.SetPlayState(9, 0), 1);
    EXPECT_EQ(PlayState.load(), Playing);
}

TEST_F(PlayerTest, InputButtonsLightAndStopTheSong) {
    PlayState.store(Playing);
    bar.ToggleLineIn();
    EXPECT_EQ(Frame(UIMainFrame::LineButton), 1);
    EXPECT_EQ(Frame(UIMainFrame::MicButton), 0);
    EXPECT_GE(out.stops, 1);
    EXPECT_FALSE(IsWindowEnabled(bar.PosSlider.GetSafeHwnd()));
    bar.ToggleLineIn(); // MIDI in keeps the Line button lit
    EXPECT_EQ(Frame(UIMainFrame::LineButton), 1);
    // From MIDI in, one press goes straight to Mic in, so both lights change together.
    bar.ToggleMicIn();
    EXPECT_EQ(Frame(UIMainFrame::LineButton), 0);
    EXPECT_EQ(Frame(UIMainFrame::MicButton), 1);
    bar.ToggleMicIn();
    EXPECT_EQ(Frame(UIMainFrame::MicButton), 0);
    EXPECT_EQ(PlayState.load(), Stopped);
}

TEST_F(PlayerTest, LiveInputStartsAgainAfterAStop) {
    bar.ToggleLineIn();
    bar.SetPlayState(Stopped, 0);
    EXPECT_FALSE(in.started);
    bar.ToggleMicIn();
    EXPECT_TRUE(in.started);
    bar.ToggleLineIn(); // Mic in -> Line in, the input keeps running
    EXPECT_TRUE(in.started);
    EXPECT_EQ(PlayState.load(), LineIn);
}

TEST_F(PlayerTest, AStreamThatRefusesToStopEndsTheChangeWhereItIs) {
    PlayState.store(Playing);
    // Frame 1 is set by hand so that the 0 read later shows the refused stop still reset the
    // button.
    bar.Buttons[UIMainFrame::PlayPauseButton].SetFrame(1, 0, TRUE);
    out.failStop = true;
    EXPECT_EQ(bar.SetPlayState(Stopped, 0), 0);
    EXPECT_EQ(PlayState.load(), Playing);
    EXPECT_EQ(Frame(UIMainFrame::PlayPauseButton), 0);
    // Line in records its state and source before the output refuses.
    EXPECT_EQ(bar.SetPlayState(LineIn, 0), 0);
    EXPECT_EQ(PlayState.load(), LineIn);
    // MIDI in changes nothing when the capture stream refuses.
    out.failStop = false;
    // Only the capture stream refuses now, and Playing is stored again because the Line in attempt
    // left LineIn behind.
    in.failStop = true;
    PlayState.store(Playing);
    EXPECT_EQ(bar.SetPlayState(MidiIn, 0), 0);
    EXPECT_EQ(PlayState.load(), Playing);
}

TEST_F(PlayerTest, StopShowsTheEntryAtZeroOrClearsTheDisplay) {
    AddRows({File("a.wav")});
    Current(0);
    PlayState.store(Playing);
    bar.SetPlayState(Stopped, 0);
    EXPECT_EQ(bar.SongShown, 1);
    // Cleared by hand: the second stop starts from Stopped and must not set the flag again.
    bar.SongShown = 0;
    bar.SetPlayState(Stopped, 0);
    EXPECT_EQ(bar.SongShown, 0);
}

} // namespace
} // namespace ptest
