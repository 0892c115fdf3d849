/*
 * Checks the rule and the notice for a sudden rise in volume, and that the engine's thread can be
 * held, stopped and started anew. The volume tests call the functions directly or step the engine
 * on the test thread, so a posted notice waits in that thread's own queue until Pump dispatches
 * it. The thread tests start the real loop and follow it through the fakes' counters. The notice
 * window and the pending notice are global state, which JumpTarget resets when it goes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/volume_jump.h"
#include "platform/win/window.h"
#include "tests/engine/frame/engine_fakes.h"

using namespace enginetest;

namespace {

class EngineThread : public EngineFixture {};

// A message-only window on the test thread that counts WM_VOLUME_JUMP.
class JumpTarget {
public:
    JumpTarget() {
        // A window class name can be registered once per process, so later targets reuse the first
        // registration.
        static bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "EngineTestJumpTarget";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        window =
            CreateWindow("EngineTestJumpTarget", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        VolumeJumpWindow = window;
        received = 0;
    }
    ~JumpTarget() {
        // The window is unset before it is destroyed so that no notice goes to a dead handle, and
        // the acknowledgement lets the next test post again.
        VolumeJumpWindow = nullptr;
        AcknowledgeVolumeJump();
        DestroyWindow(window);
    }
    // Handles what is queued; returns the notices received so far.
    int Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
        return received;
    }
    HWND window;
    // Static because Proc gets no object; the constructor clears what an earlier target counted.
    static inline int received = 0;

private:
    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_VOLUME_JUMP) {
            ++received;
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
};

} // namespace

// The threshold is the new level in percent of the previous one: 3800 / 2500 is 152 and passes
// 150, 3700 / 2500 is 148 and does not. A level of 3000 is refused even at 300 percent, while 3001
// passes. No jump comes from a previous level of 0 or -1, nor from a threshold of -1, 0, 1000 or
// NaN.
TEST(VolumeJump, TriggerTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        double previous, level;
        float threshold;
        bool jump;
    } cases[] = {
        {2500, 3800, 150.0f, true}, {2500, 3700, 150.0f, false},  {2500, 3800, -1.0f, false},
        {2500, 3800, 0.0f, false},  {2500, 3800, 1000.0f, false}, {1000, 3000, 150.0f, false},
        {0, 30000, 150.0f, false},  {-1, 30000, 150.0f, false},   {1, 3001, 999.9f, true},
        {2500, 30000, nan, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsVolumeJump(c.previous, c.level, c.threshold), c.jump)
            << c.previous << " " << c.level << " " << c.threshold;
    }
}

TEST(VolumeJump, PostedOnceUntilAcknowledged) {
    EXPECT_FALSE(PostVolumeJump()); // no window yet
    JumpTarget target;
    EXPECT_TRUE(PostVolumeJump());
    EXPECT_FALSE(PostVolumeJump());
    EXPECT_EQ(target.Pump(), 1);
    EXPECT_FALSE(PostVolumeJump()); // handled but not acknowledged
    AcknowledgeVolumeJump();
    EXPECT_TRUE(PostVolumeJump());
    EXPECT_EQ(target.Pump(), 2);
}

TEST_F(EngineThread, LoudFrameAfterQuietOnePostsOneJump) {
    JumpTarget target;
    VolumeJumpThreshold = 150.0f;
    engine->Init();
    out.s.source = Tones(1000.0, 1000.0, 2500.0);
    Frames(2);
    out.s.source = Tones(1000.0, 1000.0, 8000.0);
    Frames(1);
    EXPECT_EQ(target.Pump(), 1);
    Frames(1); // as loud as before: no jump
    out.s.source = Tones(1000.0, 1000.0, 2500.0);
    Frames(1);
    out.s.source = Tones(1000.0, 1000.0, 8000.0);
    Frames(1); // a jump, but the first is not acknowledged yet
    EXPECT_EQ(target.Pump(), 1);
    AcknowledgeVolumeJump();
    out.s.source = Tones(1000.0, 1000.0, 2500.0);
    Frames(1);
    out.s.source = Tones(1000.0, 1000.0, 8000.0);
    Frames(1);
    EXPECT_EQ(target.Pump(), 2);
    // Disarmed thresholds never post.
    for (float threshold : {-1.0f, 0.0f, 1000.0f}) {
        // Without this a notice still pending would block the post, and the round would pass
        // whatever the threshold did.
        AcknowledgeVolumeJump();
        VolumeJumpThreshold = threshold;
        out.s.source = Tones(1000.0, 1000.0, 2500.0);
        Frames(1);
        out.s.source = Tones(1000.0, 1000.0, 8000.0);
        Frames(1);
    }
    EXPECT_EQ(target.Pump(), 2);
}

TEST_F(EngineThread, RenderPauseHoldsAllFrameWork) {
    ASSERT_EQ(engine->Create(), 1);
    compositor.renders.WaitFor(2);
    int renders = 0;
    {
        const CRenderPause pause("preset application");
        // Counted only once the pause is held, as a frame finishing before it would still raise
        // them.
        const int reads = out.s.reads.Get(), builds = effect.builds.Get();
        renders = compositor.renders.Get();
        // The loop goes on turning while held, but does nothing.
        host.frames.WaitFor(host.frames.Get() + 3);
        EXPECT_EQ(out.s.reads.Get(), reads);
        EXPECT_EQ(compositor.renders.Get(), renders);
        EXPECT_EQ(effect.builds.Get(), builds);
    }
    compositor.renders.WaitFor(renders + 2);
    // Shut-down: hold, then stop; the thread ends by itself.
    const CRenderPause close("close");
    // The pause above lasts to the end of the test, so the thread must end while still held.
    FrameDoneEvent->Set();
    StopEvent->Set();
    FrameDoneEvent->Wait();
    engine->Destroy();
    EXPECT_FALSE(engine->IsRunning());
}

TEST_F(EngineThread, FftSizeChangeRestartsTheThread) {
    ASSERT_EQ(engine->Create(), 1);
    out.s.reads.WaitFor(1);
    engine->Destroy();
    EXPECT_EQ(out.s.lastRequest, 4 * 512);
    EXPECT_EQ(engine->FftPoints, 0); // buffers freed when the thread ended
    FftSize = 2048;
    // The counters run on from the first thread, so the wait asks for one read more than it left.
    const int reads = out.s.reads.Get();
    ASSERT_EQ(engine->Create(), 1);
    out.s.reads.WaitFor(reads + 1);
    compositor.renders.WaitFor(compositor.renders.Get() + 1);
    EXPECT_EQ(out.s.lastRequest, 4 * 2048);
    EXPECT_EQ(effect.SpectrumPoints, 2048);
    engine->Destroy();
}
