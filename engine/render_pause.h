// The one handshake between the user-interface thread and the engine thread. An operation that
// replaces something the engine reads holds a CRenderPause for as long as it changes things: the
// first holder raises HoldEvent and waits until the engine has finished its frame (FrameDoneEvent);
// the engine skips its frame work while HoldEvent is raised. StopEvent asks the engine thread to end.
#pragma once

#include <atomic>
#include <memory>

#include "platform/base/event.h"

extern std::unique_ptr<plat::Event> StopEvent;      // manual reset, clear
extern std::unique_ptr<plat::Event> HoldEvent;      // manual reset, clear
extern std::unique_ptr<plat::Event> FrameDoneEvent; // manual reset, signalled
// 1 while a pause is held. Written only by CRenderPause; read by what must not start inside one.
extern std::atomic<int> RenderPauseBusy;

// Creates the three events (deleting older ones first); the main window does so before the engine
// starts and deletes them after the engine is gone.
void CreatePauseEvents();
void DeletePauseEvents();

// Holds the engine in the render pause for one scope, on the user-interface thread. The holder that
// finds no pause held begins it and ends it when it goes; a holder made inside a held pause joins it
// and ends nothing, so an operation never ends a pause its caller began, on any path. Without the
// events (no engine yet, or already gone) nothing is held.
class CRenderPause {
public:
    // `who` names the operation, for RenderPauseHolder; a string that outlives the holder.
    explicit CRenderPause(const char* who);
    ~CRenderPause();
    CRenderPause(const CRenderPause&) = delete;
    CRenderPause& operator=(const CRenderPause&) = delete;

    // True when this holder began the pause, and so ends it.
    bool Began() const { return began_; }

private:
    bool began_ = false;
};

// The name given by the holder that began the pause now held; null when none is held.
const char* RenderPauseHolder();
