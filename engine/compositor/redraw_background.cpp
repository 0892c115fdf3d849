#include "engine/compositor/redraw_background.h"

#include "engine/effects/visual_effect.h"

void RedrawBackground(CVisualEffect* effect, IDirect3DDevice9* device) {
    // The effects' background drawing joins with the effect base; until then an idle screen shows
    // the cleared target.
    (void)effect;
    (void)device;
}
