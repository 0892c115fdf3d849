/*
 * Begins a render pause if none is held, rereading the count to learn whether it took.
 */
#include "panels/player/panel_pause.h"

#include "engine/render_pause.h"

PanelPause::PanelPause() {
    if (RenderPauseBusy.load() == 0) {
        RenderPauseBegin();
        began_ = RenderPauseBusy.load() != 0;
    }
}

PanelPause::~PanelPause() {
    if (began_) {
        RenderPauseEnd();
    }
}
