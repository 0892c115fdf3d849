/*
 * Gives the device the effect's own transforms first, then draws its background from the vertex
 * and index buffers the effect itself holds.
 */
#include "engine/compositor/redraw_background.h"

#include "engine/effects/visual_effect.h"

void RedrawBackground(CVisualEffect* effect, IDirect3DDevice9* device) {
    effect->SetTransforms(device);
    effect->DrawBackground(device, effect->GetBackgroundVB(), effect->GetBackgroundIB());
}
