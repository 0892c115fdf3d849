// The one handshake between the user-interface thread and the engine thread. An operation that
// replaces something the engine reads runs between RenderPauseBegin and RenderPauseEnd: Begin raises
// HoldEvent and waits until the engine has finished its frame (FrameDoneEvent); the engine skips its
// frame work while HoldEvent is raised. StopEvent asks the engine thread to end.
#pragma once

#include <atomic>
#include <memory>

#include "platform/base/event.h"

extern std::unique_ptr<plat::Event> StopEvent;      // manual reset, clear
extern std::unique_ptr<plat::Event> HoldEvent;      // manual reset, clear
extern std::unique_ptr<plat::Event> FrameDoneEvent; // manual reset, signalled
extern std::atomic<int> RenderPauseBusy;

// Creates the three events (deleting older ones first); the main window does so before the engine
// starts and deletes them after the engine is gone.
void CreatePauseEvents();
void DeletePauseEvents();

// User-interface thread only. A Begin inside an operation that already holds the pause goes on
// without waiting; an End may end a pause that an outer operation began.
void RenderPauseBegin();
void RenderPauseEnd();
