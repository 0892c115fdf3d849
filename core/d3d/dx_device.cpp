/*
 * Turns the table's selected adapter, device and mode into a live Direct3D device, tests that
 * device before each present, and redirects drawing into a texture level and back. Create needs a
 * table that has been enumerated and holds a valid selection. The render-to-texture functions work
 * as a pair around a caller-owned RenderTargetState, which carries the surface references from
 * Begin to End.
 */
#include "core/d3d/dx_device.h"

#include <initializer_list>

YDXDevice::~YDXDevice() {
    Release();
}

// The device goes before the object that created it. Both pointers become null, so a repeated
// call, or the destructor after it, does nothing.
void YDXDevice::Release() {
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (d3d) {
        d3d->Release();
        d3d = nullptr;
    }
}

int YDXDevice::Create(YDXEnumeration* table, HWND window, int windowedFlag) {
    if (!table) {
        return 0;
    }
    YDXAdapterInfo* adapter = table->GetAdapter(table->GetAdapterIndex());
    if (!adapter || adapter->currentDevice >= adapter->deviceCount) {
        return 0;
    }
    const YDXDeviceInfo& info = adapter->devices[adapter->currentDevice];
    if (info.currentMode >= info.modeCount) {
        return 0;
    }
    const YDXDisplayMode& mode = info.modes[info.currentMode];
    // The selection has been checked by now, so a bad one returns 0 with the old device still in
    // place; from here on a failure leaves no device.
    Release();
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) {
        return 0;
    }
    D3DPRESENT_PARAMETERS pp;
    if (windowedFlag) {
        // With a window the back buffer takes its client size (the layer reads it); without one
        // it takes the desktop's.
        if (!window) {
            pp.BackBufferWidth = adapter->desktopMode.Width;
            pp.BackBufferHeight = adapter->desktopMode.Height;
        }
        pp.BackBufferFormat = adapter->desktopMode.Format;
    } else {
        pp.BackBufferWidth = mode.width;
        pp.BackBufferHeight = mode.height;
        pp.BackBufferFormat = mode.format;
    }
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = windowedFlag ? TRUE : FALSE;
    if (table->DepthWanted()) {
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = mode.depthFormat;
    }
    // The stored ordinal is used, not the table position, since the two differ once an adapter has
    // been left out of the table.
    if (d3d->CreateDevice(adapter->ordinal, info.type, nullptr, mode.behaviour, &pp, &device) != D3D_OK) {
        device = nullptr;
        return 0;
    }
    windowed = windowedFlag;
    device->GetDeviceCaps(&caps);
    IDirect3DSurface9* back = nullptr;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK) {
        back->GetDesc(&backBufferDesc);
        // GetBackBuffer added a reference; keeping it would hold the back buffer and stand in the
        // way of a later reset.
        back->Release();
    }
    D3DVIEWPORT9 viewport{0, 0, backBufferDesc.Width, backBufferDesc.Height, 0.0f, 1.0f};
    device->SetViewport(&viewport);
    return 1;
}

int YDXDevice::Present() {
    if (!device) {
        return 0;
    }
    HRESULT hr = device->TestCooperativeLevel();
    // This code is a failure code too, so it must be tested before FAILED, or the caller would get
    // 0 and not learn that a reset is possible.
    if (hr == D3DERR_DEVICENOTRESET) {
        return -2;
    }
    if (FAILED(hr)) {
        return 0;
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return 1;
}

int BeginRenderToTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture, IDirect3DSurface9* depth,
                         RenderTargetState* state) {
    return BeginRenderToTextureLevel(device, texture, 0, depth, state);
}

// The three getters each add a reference that the state owns until EndRenderToTexture. A state
// must go through End before it is used again, because its pointers are overwritten here. A null
// depth draws without a depth buffer.
int BeginRenderToTextureLevel(IDirect3DDevice9* device, IDirect3DTexture9* texture, UINT level,
                              IDirect3DSurface9* depth, RenderTargetState* state) {
    if (!texture || !state) {
        return 0;
    }
    device->GetRenderTarget(0, &state->previousTarget);
    device->GetDepthStencilSurface(&state->previousDepth);
    texture->GetSurfaceLevel(level, &state->textureSurface);
    device->SetDepthStencilSurface(depth);
    device->SetRenderTarget(0, state->textureSurface);
    return 1;
}

int EndRenderToTexture(IDirect3DDevice9* device, RenderTargetState* state) {
    if (!state) {
        return 0;
    }
    // The old surfaces are bound again before the state lets go of them; the device then holds its
    // own references. A null previousDepth restores drawing without depth.
    device->SetRenderTarget(0, state->previousTarget);
    device->SetDepthStencilSurface(state->previousDepth);
    for (IDirect3DSurface9** s : {&state->previousTarget, &state->textureSurface, &state->previousDepth}) {
        if (*s) {
            (*s)->Release();
            *s = nullptr;
        }
    }
    return 1;
}
