/*
 * Copies a few vertices into a scratch buffer and draws them through Direct3D 9's fixed-function
 * texture stages, leaving the stage states set but the texture unbound. When the lock fails, no
 * device state has been changed.
 */
#include "engine/compositor/overlay_draw.h"

#include <algorithm>
#include <cstring>

bool DrawOverlay(IDirect3DDevice9* device, YDXVB& buffer, D3DPRIMITIVETYPE type,
                 const OverlayVertex* vertices, UINT count, UINT primitives, IDirect3DTexture9* texture) {
    void* data = nullptr;
    // Only the copy is limited to six vertices; `primitives` is used as given and must fit them,
    // such as two triangles for six in a list.
    count = std::min<UINT>(count, kQuadBytes / sizeof(OverlayVertex));
    if (!buffer.Lock(&data)) {
        return false;
    }
    std::memcpy(data, vertices, count * sizeof(OverlayVertex));
    buffer.Unlock();
    const DWORD colourOp = texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
    device->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, colourOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTexture(0, texture);
    device->SetStreamSource(0, buffer.GetInterface(), 0, sizeof(OverlayVertex));
    device->SetFVF(kOverlayFvf);
    // A bound pixel shader would bypass the stage operations set above.
    device->SetPixelShader(nullptr);
    device->DrawPrimitive(type, 0, primitives);
    device->SetTexture(0, nullptr);
    return true;
}
