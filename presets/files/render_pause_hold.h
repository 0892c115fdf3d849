// Holds the engine in the render pause for one scope, unless an outer operation already holds it
// (whose pause is then left for that operation to end).
#pragma once

#include "engine/render_pause.h"

class CRenderPauseHold {
public:
    CRenderPauseHold() {
        const bool held = RenderPauseBusy.load() != 0;
        RenderPauseBegin();
        owns_ = !held && RenderPauseBusy.load() != 0;
    }
    ~CRenderPauseHold() {
        if (owns_) {
            RenderPauseEnd();
        }
    }
    CRenderPauseHold(const CRenderPauseHold&) = delete;
    CRenderPauseHold& operator=(const CRenderPauseHold&) = delete;

private:
    bool owns_ = false;
};
