// Pictures of known colours drawn straight into a render target's texture, for the tests that check
// what the player copies out of it.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/d3d/dx_resources.h"
#include "engine/outputs/output_globals.h"

// Clears the rectangles of the texture's surface, one colour each; the device's own targets are put
// back after.
inline void ClearTargetRects(YDXTexture& texture, int width, int height,
                             const std::vector<std::pair<D3DRECT, D3DCOLOR>>& rects) {
    IDirect3DDevice9* device = ScreenDevices[0].GetDevice();
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(texture.resource->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    D3DVIEWPORT9 engineViewport{};
    device->GetViewport(&engineViewport);
    // The device's depth buffer has the back buffer's size, which would cut the clears.
    IDirect3DSurface9* depth = nullptr;
    device->GetDepthStencilSurface(&depth);
    device->SetDepthStencilSurface(nullptr);
    device->SetRenderTarget(0, surface);
    const D3DVIEWPORT9 whole{0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    device->SetViewport(&whole);
    for (const auto& [rect, colour] : rects) {
        device->Clear(1, &rect, D3DCLEAR_TARGET, colour, 1.0f, 0);
    }
    device->SetRenderTarget(0, backBuffer);
    device->SetViewport(&engineViewport);
    device->SetDepthStencilSurface(depth);
    if (depth) {
        depth->Release();
    }
    surface->Release();
    backBuffer->Release();
}
