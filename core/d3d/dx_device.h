// One Direct3D object and one device made from the current choice of the adapter and mode table,
// on a window, windowed or full screen; presenting with lost-device detection; switching drawing
// into a texture and back.
#pragma once

#include "core/d3d/enumeration.h"

class YDXDevice {
public:
    YDXDevice() = default;
    virtual ~YDXDevice();
    YDXDevice(const YDXDevice&) = delete;
    YDXDevice& operator=(const YDXDevice&) = delete;

    void Release();
    // 1 or 0.
    int Create(YDXEnumeration* table, HWND window, int windowed);
    // 1 presented, 0 device lost (or another failure of the test), -2 the device can be reset.
    int Present();
    IDirect3DDevice9* GetDevice() const { return device; }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DCAPS9 caps;
    D3DSURFACE_DESC backBufferDesc;
    int windowed = 0;
};

struct RenderTargetState {
    IDirect3DSurface9* previousTarget = nullptr;
    IDirect3DSurface9* textureSurface = nullptr;
    IDirect3DSurface9* previousDepth = nullptr;
};

// 1, or 0 when the texture or the state is null.
int BeginRenderToTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture, IDirect3DSurface9* depth,
                         RenderTargetState* state);
int BeginRenderToTextureLevel(IDirect3DDevice9* device, IDirect3DTexture9* texture, UINT level,
                              IDirect3DSurface9* depth, RenderTargetState* state);
// 1, or 0 when the state is null.
int EndRenderToTexture(IDirect3DDevice9* device, RenderTargetState* state);
