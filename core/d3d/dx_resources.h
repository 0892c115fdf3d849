// Owners of one Direct3D resource each: created through Create (which first lets go of what the
// wrapper held), released when re-created or destroyed. Plus the render-texture size rules.
#pragma once

#include "platform/d3d/d3d9.h"

template <class T>
class YDXWrapped {
public:
    YDXWrapped() = default;
    virtual ~YDXWrapped() { ReleaseWrapped(); }
    YDXWrapped(const YDXWrapped&) = delete;
    YDXWrapped& operator=(const YDXWrapped&) = delete;

    T* GetInterface() const { return resource; }
    void ReleaseWrapped() {
        if (resource) {
            resource->Release();
            resource = nullptr;
        }
    }

    T* resource = nullptr;
};

class YDXDepthSurface : public YDXWrapped<IDirect3DSurface9> {
public:
    int Create(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format);
};

class YDXSurface : public YDXWrapped<IDirect3DSurface9> {
public:
    // An off-screen plain surface in the default pool; the size is read back from it.
    int Create(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format);
    UINT width = 0;
    UINT height = 0;
};

class YDXTexture : public YDXWrapped<IDirect3DTexture9> {
public:
    int Create(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
               D3DPOOL pool);
    // A managed texture from an image file held in memory; width and height are the image's.
    int CreateFromFileInMemory(IDirect3DDevice9* device, const void* data, unsigned size, DWORD filter,
                               unsigned mipLevels);
    UINT width = 0;
    UINT height = 0;
};

// Vertex and index buffers: locked and unlocked whole, without flags.
template <class T>
class YDXBuffer : public YDXWrapped<T> {
public:
    bool Lock(void** data) { return this->resource && this->resource->Lock(0, length, data, 0) == D3D_OK; }
    bool Unlock() { return this->resource && this->resource->Unlock() == D3D_OK; }
    UINT length = 0;
};

class YDXVB : public YDXBuffer<IDirect3DVertexBuffer9> {
public:
    int Create(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
};

class YDXIB : public YDXBuffer<IDirect3DIndexBuffer9> {
public:
    int Create(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
};

// The smallest power of two not below trunc(x) for trunc(x) >= 2; 1 for 1; 2^32 for 0.
float NextPowerOfTwo(float x);
// Both sides to powers of two, within the current device's largest texture and at least 512;
// false when a limit or the minimum changed a value.
bool RoundTextureSize(float* width, float* height);
