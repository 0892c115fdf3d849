/*
 * Checks the signalling rules of plat::Event and the life cycle of plat::Thread. Events are mostly
 * polled with a zero timeout, so a wrong state fails at once instead of hanging.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/event.h"
#include "platform/base/thread.h"

namespace {

TEST(Event, ManualResetStaysSignalledUntilReset) {
    plat::Event e(true);
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(0));
    e.Reset();
    EXPECT_FALSE(e.Wait(0));
}

TEST(Event, AutoResetIsConsumedByOneWait) {
    // The second argument sets the event from the start, so the first wait succeeds without a Set.
    plat::Event e(false, true);
    EXPECT_TRUE(e.IsSet());
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.Wait(0));
    EXPECT_FALSE(e.Wait(5)); // times out
}

TEST(Event, WaitAnyReturnsSignalledIndexAndWakesAcrossThreads) {
    plat::Event a(false), b(true);
    EXPECT_EQ(plat::Event::WaitAny({&a, &b}, 0), -1);
    plat::Thread t;
    ASSERT_TRUE(t.Start([&] { b.Set(); }));
    // With no timeout given, this waits for the other thread's Set. The result is b's position in
    // the list.
    EXPECT_EQ(plat::Event::WaitAny({&a, &b}), 1);
    EXPECT_TRUE(t.Join());
    EXPECT_TRUE(b.IsSet()); // manual reset: not consumed
}

TEST(Thread, StartPublishesIdJoinsAndRestarts) {
    plat::Thread t;
    plat::Event release(true);
    std::atomic<plat::ThreadId> seen{0};
    ASSERT_TRUE(t.Start([&] {
        seen = plat::CurrentThreadId();
        // Holds the thread alive while the running-state checks below are made.
        release.Wait();
    }));
    EXPECT_NE(t.Id(), 0u);
    EXPECT_NE(t.Id(), plat::CurrentThreadId());
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.Start([] {})); // already running
    EXPECT_FALSE(t.JoinFor(0));
    release.Set();
    EXPECT_TRUE(t.Join());
    EXPECT_EQ(seen.load(), t.Id());
    EXPECT_FALSE(t.IsRunning());
    ASSERT_TRUE(t.Start([] {}));
    EXPECT_TRUE(t.JoinFor(10000));
}

} // namespace
