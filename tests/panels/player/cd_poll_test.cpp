// The CD poll against a stand-in CD library: the all-or-nothing binding, a disc inserted while a song
// plays, taken out again, already in the drive at start, and the poll beside live input and beside a
// render pause another operation holds.
#include "engine/render_pause.h"
#include "platform/base/dynlib.h"
#include "tests/panels/player/player_fixture.h"

namespace ptest {
namespace {

// Checks how the player bar's CD poll reacts when the disc state changes. The fixture loads the
// same fake library that the bar binds, so the exported setters and counters act on the state the
// bar polls. A test binds the library, starts a song, changes the disc and polls. The poll returns
// 1 when the disc's presence differs from what the last poll saw, otherwise 0.
std::string FakeCd(const char* variant) {
    return std::string(KALEVO_CD_FAKES) + "/fake_cdrip_" + variant + ".so";
}

class CdPollTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        ASSERT_TRUE(controls.Load(FakeCd("complete")));
        Control<void (*)(std::int32_t, std::int32_t)>("Fake_Reset")(1, 0);
        AddRows({File("a.wav"), File("b.wav")});
    }
    template <typename Fn>
    Fn Control(const char* name) {
        // The cast checks nothing, so Fn must match the export's real signature.
        return reinterpret_cast<Fn>(controls.Symbol(name));
    }
    void Disc(int in) { Control<void (*)(std::int32_t)>("Fake_SetDisc")(in); }
    int Locks() { return Control<std::int32_t (*)()>("Fake_LockCalls")(); }
    void PlaySecondRow() {
        // Row 1 rather than 0, so that ExpectStoppedWithRowsKept can tell a kept row from one
        // reset to the first.
        Current(1);
        bar.PlayPause();
        ASSERT_EQ(PlayState.load(), Playing);
    }
    void ExpectStoppedWithRowsKept() {
        EXPECT_EQ(PlayState.load(), Stopped);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(list.currentRow, 1);
    }

    plat::DynamicLibrary controls;
};

TEST_F(CdPollTest, BindingTakesEveryExportAndADrive) {
    struct Case {
        std::string path;
        int drives;
        bool bound;
    };
    // Only the first case binds. The bare file name must fail even though the fixture already
    // holds that library open by its full path.
    const Case cases[] = {
        {FakeCd("complete"), 1, true},           {FakeCd("complete"), 0, false},
        {FakeCd("without_driveinfo"), 1, false}, {"fake_cdrip_complete.so", 1, false},
        {FakeCd("missing"), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " drives " + std::to_string(c.drives));
        // Locks() is compared with zero below, so the reset has to clear the count left by the
        // bound first case.
        Control<void (*)(std::int32_t, std::int32_t)>("Fake_Reset")(c.drives, 1);
        EXPECT_EQ(bar.BindCdLibrary(c.path), c.bound);
        EXPECT_EQ(bar.CDRip.IsBound(), c.bound);
        // Unbound, nothing is polled and a stop leaves the tray alone.
        const int before = Control<std::int32_t (*)()>("Fake_ReadTocCalls")();
        bar.OnTimer(kTimerCdPoll);
        bar.StopPlay();
        EXPECT_EQ(Control<std::int32_t (*)()>("Fake_ReadTocCalls")() > before, c.bound);
        EXPECT_EQ(Locks() > 0, c.bound);
    }
}

TEST_F(CdPollTest, InsertAndEjectEachStopWhatPlaysOnce) {
    ASSERT_TRUE(bar.BindCdLibrary(FakeCd("complete")));
    PlaySecondRow();
    EXPECT_EQ(bar.PollCDMedia(), 0);
    EXPECT_EQ(PlayState.load(), Playing);

    Disc(1);
    int stops = out.stops;
    bar.OnTimer(kTimerCdPoll);
    ExpectStoppedWithRowsKept();
    EXPECT_GT(out.stops, stops);
    EXPECT_EQ(Control<std::int32_t (*)()>("Fake_LastLock")(), 0);
    // The disc stays: later polls read the drive again and change nothing.
    PlaySecondRow();
    stops = out.stops;
    EXPECT_EQ(bar.PollCDMedia(), 0);
    EXPECT_EQ(PlayState.load(), Playing);

    Disc(0);
    EXPECT_EQ(bar.PollCDMedia(), 1);
    ExpectStoppedWithRowsKept();
    EXPECT_GT(out.stops, stops);
    // Sampled again after the eject, so the exact comparison below shows that a poll without a
    // change sends no further stop.
    stops = out.stops;
    EXPECT_EQ(bar.PollCDMedia(), 0);
    EXPECT_EQ(out.stops, stops);
}

TEST_F(CdPollTest, ADiscPresentAtStartCountsAsInsertedOnce) {
    // The disc goes in before the binding, which must not take it as already seen: the first poll
    // still reports a change.
    Disc(1);
    ASSERT_TRUE(bar.BindCdLibrary(FakeCd("complete")));
    PlaySecondRow();
    EXPECT_EQ(bar.PollCDMedia(), 1);
    ExpectStoppedWithRowsKept();
    PlaySecondRow();
    EXPECT_EQ(bar.PollCDMedia(), 0);
    EXPECT_EQ(PlayState.load(), Playing);
}

TEST_F(CdPollTest, LiveInputKeepsRunningWhenADiscComesOrGoes) {
    ASSERT_TRUE(bar.BindCdLibrary(FakeCd("complete")));
    for (int state : {LineIn, MicIn}) {
        PlayState.store(state);
        const int stops = in.stops;
        // Flips what the last poll saw: the LineIn pass inserts a disc and the MicIn pass takes it
        // out, so each direction is tried once.
        Disc(bar.CDRip.MediaPresent ? 0 : 1);
        EXPECT_EQ(bar.PollCDMedia(), 1);
        EXPECT_EQ(PlayState.load(), state);
        EXPECT_EQ(in.stops, stops);
    }
}

TEST_F(CdPollTest, APauseHeldElsewhereOutlivesThePoll) {
    ASSERT_TRUE(bar.BindCdLibrary(FakeCd("complete")));
    CreatePauseEvents();
    PlaySecondRow();
    {
        // The poll runs inside this pause and must neither release it nor replace the holder's
        // name.
        const CRenderPause outer("open media files");
        Disc(1);
        EXPECT_EQ(bar.PollCDMedia(), 1);
        EXPECT_EQ(PlayState.load(), Stopped);
        EXPECT_STREQ(RenderPauseHolder(), "open media files");
        EXPECT_TRUE(HoldEvent->IsSet());
    }
    // Taken by the poll itself, the pause is let go.
    PlaySecondRow();
    // The disc is still in from the block above, so taking it out is the change this poll needs.
    Disc(0);
    EXPECT_EQ(bar.PollCDMedia(), 1);
    EXPECT_EQ(RenderPauseBusy.load(), 0);
    EXPECT_FALSE(HoldEvent->IsSet());
}

} // namespace
} // namespace ptest
