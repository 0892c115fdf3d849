// The DirectDraw-like object: only the video-memory question. The total comes from the setting
// KALEVO_VIDEO_MEMORY_MB (default 256 MB) or from SetVideoMemoryTotal; the free part is the total
// less what the layer's textures, surfaces and back buffers take.
#pragma once

#include "platform/d3d/d3d9types.h"

constexpr DWORD DDSCAPS_TEXTURE = 0x00001000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;

struct DDSCAPS2 {
    DWORD dwCaps = 0;
    DWORD dwCaps2 = 0;
    DWORD dwCaps3 = 0;
    DWORD dwCaps4 = 0;
};

class IDirectDraw7 {
public:
    virtual ~IDirectDraw7() = default;
    virtual HRESULT GetAvailableVidMem(const DDSCAPS2* caps, DWORD* total, DWORD* free) = 0;
    virtual ULONG Release() = 0;
};

// `driver` must be null (the default display driver); the object is released with Release.
HRESULT DirectDrawCreateEx(const void* driver, IDirectDraw7** out);
