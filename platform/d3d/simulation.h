// What tests (and a desktop without a second screen) use to steer the layer: simulated displays and
// their modes, lost-device injection, the off-screen store of presented frames, window client sizes
// for windows that the window system does not know, surface read-back, and the video memory size.
#pragma once

#include "platform/d3d/d3d9.h"

#include <cstdint>
#include <vector>

namespace plat::d3d {

struct SimulatedDisplay {
    D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> modes; // empty: the standard list up to the desktop size
};

// Replaces the displays the layer reports until called again; an empty list restores the real ones.
// Direct3D objects made afterwards see the new list.
void SimulateDisplays(std::vector<SimulatedDisplay> displays);

// The device reports D3DERR_DEVICELOST from TestCooperativeLevel and Present until it is made
// resettable, then D3DERR_DEVICENOTRESET.
void SimulateDeviceLost(IDirect3DDevice9* device);
void SimulateDeviceResettable(IDirect3DDevice9* device);

// Client size that devices use for a window the window system does not know (0 x 0 forgets it).
void SetWindowClientSize(HWND window, int width, int height);
bool GetWindowClientSize(HWND window, int* width, int* height);

// The last frame presented into `window` (A8R8G8B8 words, top row first); false when none.
bool ReadPresentedFrame(HWND window, std::vector<std::uint32_t>* pixels, int* width, int* height);
void ForgetPresentedFrames();

// Any surface's pixels as A8R8G8B8 words, top row first (render targets are read back).
HRESULT ReadSurface(IDirect3DSurface9* surface, std::vector<std::uint32_t>* pixels, UINT* width,
                    UINT* height);

// Largest texture side that Direct3D objects made afterwards report (0: what OpenGL allows, at most
// 8192).
void SimulateMaxTextureSize(int size);

// Total local video memory reported by the DirectDraw-like object (bytes); 0 restores the setting.
void SetVideoMemoryTotal(DWORD bytes);

} // namespace plat::d3d
