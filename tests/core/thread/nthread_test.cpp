/*
 * Checks the life cycle and trace output of the thread class, and the timer and platform version
 * functions. Recorder derives from nThread and logs the begin and end hooks while its Run counts
 * units; the tests drive it with Create and Destroy, wait on its events instead of sleeping, and
 * compare the whole log. The worker and the test thread share that log, so a mutex guards it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "core/thread/nthread.h"
#include "core/thread/timer.h"
#include "platform/base/debug.h"
#include "tests/support/scoped_environment.h"

namespace {

// Records the order of the overridables across runs; Run ends after `runsBeforeExit` units.
class Recorder : public nThread {
public:
    explicit Recorder(int runsBeforeExit) : limit_(runsBeforeExit) {}
    // The worker calls the overrides below and uses this class's members, so it is stopped here,
    // while they still exist; in the base destructor they would already be gone.
    ~Recorder() override { Destroy(); }

    std::vector<std::string> Log() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    plat::Event firstRun{true};
    plat::Event ended{false};

protected:
    void OnBegin() override { Add("begin"); }
    void OnEnd() override {
        // Logged before the event is set, so a test released by ended finds the entry in place.
        Add("end");
        ended.Set();
    }
    // Answers 1 to go on and 0 to end. With a limit of 1 the first call makes runs_ 1, 1 < 1 is
    // false and the answer is 0; a negative limit never gives 0.
    int Run() override {
        firstRun.Set();
        ++runs_;
        return limit_ < 0 || runs_ < limit_ ? 1 : 0;
    }

private:
    void Add(const char* s) {
        std::lock_guard lock(mutex_);
        log_.push_back(s);
    }
    std::mutex mutex_;
    std::vector<std::string> log_;
    int limit_;
    std::atomic<int> runs_{0};
};

TEST(NThread, RunReturningZeroEndsTheThreadAndDestroyStillJoins) {
    Recorder r(1);
    ASSERT_EQ(r.Create(), 1);
    EXPECT_NE(r.ThreadId(), 0u);
    ASSERT_TRUE(r.ended.Wait(10000));
    r.Destroy(); // the stop request meets an ended thread, never a closed event
    r.Destroy(); // idle: nothing
    EXPECT_EQ(r.Log(), (std::vector<std::string>{"begin", "end"}));
}

TEST(NThread, CreateTwiceRestartsWithOldEndBeforeNewBegin) {
    Recorder r(-1);
    ASSERT_EQ(r.Create(), 1);
    // Waiting for a unit of Run makes the second Create meet a thread that is really running.
    ASSERT_TRUE(r.firstRun.Wait(10000));
    ASSERT_EQ(r.Create(), 1);
    r.SetPriority(-1);
    ASSERT_TRUE(r.IsRunning());
    r.Destroy();
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(r.Log(), (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

TEST(NThread, DestroyWithoutThreadDoesNothing) {
    Recorder r(1);
    r.Destroy();
    r.SetPriority(-1);
    EXPECT_TRUE(r.Log().empty());
}

// The trace lines carry whole 64-bit addresses; an object that never ran writes none.
TEST(NThread, TraceLinesNameTheObjectByItsFullAddress) {
    testsupport::ScopedEnvironment env;
    env.Set("KALEVO_DEBUG", "1");
    if (!plat::DebugOutputEnabled())
        GTEST_SKIP() << "debug output was already settled off in this process";
    Recorder idle(1);
    testing::internal::CaptureStderr();
    idle.Destroy();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    Recorder r(1);
    testing::internal::CaptureStderr();
    ASSERT_EQ(r.Create(), 1);
    ASSERT_TRUE(r.ended.Wait(10000));
    r.Destroy();
    const std::string out = testing::internal::GetCapturedStderr();
    for (const char* what : {"Created", "Destory"}) {
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "this = %p, Thread %s, Handle = 0x", static_cast<void*>(&r),
                      what);
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ", Id = %x, nThread\n", r.ThreadId());
        // The handle's value stands between the two parts and is not checked, so the suffix is
        // searched for from the prefix on.
        const auto at = out.find(prefix);
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_NE(out.find(suffix, at), std::string::npos) << out;
    }
}

TEST(Timer, StartsNearZeroAndNeverDecreases) {
    CTimer t;
    double a = t.Elapsed();
    double b = t.Elapsed();
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 1000.0);
    EXPECT_GE(b, a);
}

TEST(Timer, MillisecondClockSpanSurvivesTheWrap) {
    EXPECT_NEAR(CTimer::MillisecondClockSpan(100, 350), 250.0, 1e-3);
    // 256 ticks up to the wrap and 256 after it make 512; a plain signed difference would be
    // negative.
    EXPECT_NEAR(CTimer::MillisecondClockSpan(0xFFFFFF00u, 0x100u), 512.0, 1e-3);
}

TEST(WindowsVersion, AnswersNtFive) {
    EXPECT_EQ(GetWindowsVersion(), 4);
    EXPECT_TRUE(IsWindows2000OrLater());
}

} // namespace
