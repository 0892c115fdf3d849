// The pre-transformed vertex of the screen quads and overlays, and one draw of a few of them through a
// scratch buffer.
#pragma once

#include "core/d3d/dx_resources.h"

struct OverlayVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(OverlayVertex) == 28);
constexpr DWORD kOverlayFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// A quad buffer holds six of them.
constexpr UINT kQuadBytes = 6 * sizeof(OverlayVertex);

// Copies `count` vertices (at most six) into the buffer and draws them; a texture is modulated with
// the vertex colour, none draws the colour alone. false when the buffer cannot be locked.
bool DrawOverlay(IDirect3DDevice9* device, YDXVB& buffer, D3DPRIMITIVETYPE type,
                 const OverlayVertex* vertices, UINT count, UINT primitives, IDirect3DTexture9* texture);
