/*
 * Leaves the device untouched: no transform is set and the background step reports success.
 */
#include "engine/effects/visual_effect.h"

void CVisualEffect::SetTransforms(IDirect3DDevice9* device) {
    (void)device;
}

bool CVisualEffect::DrawBackground(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib) {
    (void)device;
    (void)vb;
    (void)ib;
    return true;
}
