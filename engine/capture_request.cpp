#include "engine/capture_request.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/image/yimage.h"
#include "engine/compositor/still_view.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "engine/sound_analyzer.h"

namespace {

// Long enough for a slow frame on a loaded machine; a user-interface thread never waits for ever.
constexpr auto kAnswerLimit = std::chrono::seconds(5);

// One request at a time: only the user-interface thread asks, and it waits for the answer.
struct Exchange {
    std::mutex lock;
    std::condition_variable answered;
    // Under the lock.
    bool waiting = false;     // asked for and not yet taken by the engine
    bool done = false;        // taken, `picture` holds the answer
    std::uint64_t number = 0; // of the last request asked
    int screen = -1;
    TargetGrab grab;
    std::unique_ptr<YImage> picture;
};

Exchange& Shared() {
    static Exchange exchange;
    return exchange;
}

// The screen asked for, -1 for none: the engine's test on every screen of every frame without the
// lock. Written under the lock.
std::atomic<int> WantedScreen{-1};
// The number of the request waiting, 0 for none. Written under the lock, with WantedScreen.
std::atomic<std::uint64_t> WantedNumber{0};

std::unique_ptr<YImage> GrabTarget(int screen, const TargetGrab& grab) {
    return GrabRenderTarget(ScreenDevices[screen].GetDevice(), CurrentTargets[screen].GetInterface(), grab);
}

// The engine thread turns and may draw: only then is there anyone to ask.
bool EngineDraws() {
    return Analyzer && Analyzer->IsRunning() && RenderPauseBusy.load() == 0 && HoldEvent;
}

} // namespace

std::unique_ptr<YImage> RequestScreenPicture(int screen, const TargetGrab& grab) {
    if (screen < 0 || screen > 1) {
        return nullptr;
    }
    if (!EngineDraws()) {
        return GrabTarget(screen, grab);
    }
    AskScreenPicture(screen, grab);
    return AwaitScreenPicture(kAnswerLimit);
}

void AskScreenPicture(int screen, const TargetGrab& grab) {
    Exchange& x = Shared();
    {
        const std::lock_guard guard(x.lock);
        x.waiting = true;
        x.done = false;
        x.screen = screen;
        x.grab = grab;
        x.picture.reset();
        WantedNumber.store(++x.number, std::memory_order_relaxed);
        WantedScreen.store(screen, std::memory_order_relaxed);
    }
    // A still view skips its idle turns; this one must draw the picture asked for.
    RequestStillRedraw();
}

std::unique_ptr<YImage> AwaitScreenPicture(std::chrono::milliseconds limit) {
    Exchange& x = Shared();
    std::unique_lock guard(x.lock);
    if (!x.answered.wait_for(guard, limit, [&x] { return x.done; })) {
        if (x.waiting) {
            x.waiting = false;
            WantedScreen.store(-1, std::memory_order_relaxed);
            WantedNumber.store(0, std::memory_order_relaxed);
            return nullptr;
        }
        // The engine is reading the target now: its answer comes.
        x.answered.wait(guard, [&x] { return x.done; });
    }
    x.done = false;
    return std::move(x.picture);
}

bool ScreenPictureWanted(int screen) {
    return WantedScreen.load(std::memory_order_relaxed) == screen;
}

void TakeScreenPicture(int screen) {
    if (!ScreenPictureWanted(screen)) {
        return;
    }
    Exchange& x = Shared();
    TargetGrab grab;
    {
        const std::lock_guard guard(x.lock);
        if (!x.waiting || x.screen != screen) {
            return;
        }
        x.waiting = false;
        WantedScreen.store(-1, std::memory_order_relaxed);
        WantedNumber.store(0, std::memory_order_relaxed);
        grab = x.grab;
    }
    std::unique_ptr<YImage> picture = GrabTarget(screen, grab);
    {
        const std::lock_guard guard(x.lock);
        x.picture = std::move(picture);
        x.done = true;
    }
    x.answered.notify_all();
}

std::uint64_t WaitingScreenPicture() {
    return WantedNumber.load(std::memory_order_relaxed);
}

void TakeWaitingScreenPicture(std::uint64_t askedBefore) {
    if (askedBefore == 0 || WantedNumber.load(std::memory_order_relaxed) != askedBefore) {
        return;
    }
    const int screen = WantedScreen.load(std::memory_order_relaxed);
    if (screen >= 0) {
        TakeScreenPicture(screen);
    }
}
