#include "engine/render_pause.h"

#include "platform/base/clock.h"

std::unique_ptr<plat::Event> StopEvent;
std::unique_ptr<plat::Event> HoldEvent;
std::unique_ptr<plat::Event> FrameDoneEvent;
std::atomic<int> RenderPauseBusy{0};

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

void RenderPauseBegin() {
    if (RenderPauseBusy.load() != 0 || !HoldEvent || !FrameDoneEvent) {
        return;
    }
    RenderPauseBusy.store(1);
    while (HoldEvent->IsSet()) {
        plat::Sleep(1);
    }
    HoldEvent->Set();
    FrameDoneEvent->Wait();
}

void RenderPauseEnd() {
    RenderPauseBusy.store(0);
    if (HoldEvent) {
        HoldEvent->Reset();
    }
}
