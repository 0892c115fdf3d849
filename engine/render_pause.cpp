#include "engine/render_pause.h"

#include "engine/compositor/still_view.h"
#include "platform/base/clock.h"

std::unique_ptr<plat::Event> StopEvent;
std::unique_ptr<plat::Event> HoldEvent;
std::unique_ptr<plat::Event> FrameDoneEvent;
std::atomic<int> RenderPauseBusy{0};

namespace {

// User-interface thread only, like every holder.
const char* Holder = nullptr;

} // namespace

void CreatePauseEvents() {
    DeletePauseEvents();
    StopEvent = std::make_unique<plat::Event>(true, false);
    HoldEvent = std::make_unique<plat::Event>(true, false);
    FrameDoneEvent = std::make_unique<plat::Event>(true, true);
}

void DeletePauseEvents() {
    StopEvent.reset();
    HoldEvent.reset();
    FrameDoneEvent.reset();
}

CRenderPause::CRenderPause(const char* who) {
    if (RenderPauseBusy.load() != 0 || !HoldEvent || !FrameDoneEvent) {
        return;
    }
    began_ = true;
    Holder = who;
    RenderPauseBusy.store(1);
    while (HoldEvent->IsSet()) {
        plat::Sleep(1);
    }
    HoldEvent->Set();
    FrameDoneEvent->Wait();
}

CRenderPause::~CRenderPause() {
    if (!began_) {
        return;
    }
    Holder = nullptr;
    // Whatever was replaced inside the pause may show in a still view.
    RequestStillRedraw();
    RenderPauseBusy.store(0);
    // The close deletes the events while its holder still stands.
    if (HoldEvent) {
        HoldEvent->Reset();
    }
}

const char* RenderPauseHolder() {
    return RenderPauseBusy.load() != 0 ? Holder : nullptr;
}
