/*
 * Creates Direct3D resources inside their owning wrappers and works out sizes for render textures.
 * Each Create releases the old resource first, so a failed call leaves the wrapper empty, and
 * records the size only on success. RoundTextureSize takes its limits from the device currently
 * selected in AdapterTable.
 */
#include "core/d3d/dx_resources.h"

#include "core/d3d/enumeration.h"
#include "platform/base/debug.h"

#include <algorithm>
#include <cstdint>

int YDXDepthSurface::Create(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format) {
    ReleaseWrapped();
    if (!device || device->CreateDepthStencilSurface(width, height, format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                     &resource, nullptr) != D3D_OK) {
        resource = nullptr;
        return 0;
    }
    return 1;
}

int YDXSurface::Create(IDirect3DDevice9* device, UINT w, UINT h, D3DFORMAT format) {
    ReleaseWrapped();
    if (!device ||
        device->CreateOffscreenPlainSurface(w, h, format, D3DPOOL_DEFAULT, &resource, nullptr) != D3D_OK) {
        resource = nullptr;
        return 0;
    }
    // Surfaces in the default pool do not survive a device reset: this one has to be released
    // before it and created again after.
    D3DSURFACE_DESC desc;
    resource->GetDesc(&desc);
    width = desc.Width;
    height = desc.Height;
    return 1;
}

int YDXTexture::Create(IDirect3DDevice9* device, UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT format,
                       D3DPOOL pool) {
    ReleaseWrapped();
    if (!device || device->CreateTexture(w, h, levels, usage, format, pool, &resource, nullptr) != D3D_OK) {
        resource = nullptr;
        return 0;
    }
    width = w;
    height = h;
    return 1;
}

int YDXVB::Create(IDirect3DDevice9* device, UINT bytes, DWORD usage, DWORD fvf, D3DPOOL pool) {
    ReleaseWrapped();
    if (!device || device->CreateVertexBuffer(bytes, usage, fvf, pool, &resource, nullptr) != D3D_OK) {
        resource = nullptr;
        return 0;
    }
    length = bytes;
    return 1;
}

int YDXIB::Create(IDirect3DDevice9* device, UINT bytes, DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    ReleaseWrapped();
    // A null device is turned into E_FAIL so that it takes the same logged path as a failed
    // creation.
    HRESULT hr = device ? device->CreateIndexBuffer(bytes, usage, format, pool, &resource, nullptr) : E_FAIL;
    if (hr != D3D_OK) {
        resource = nullptr;
        plat::DebugOut("Failed : YDXIB::Create (code : %x)\n", static_cast<unsigned>(hr));
        return 0;
    }
    length = bytes;
    return 1;
}

// Counts the bits of n - 1 and returns 2 to that count: 600 gives 599, 10 bits, 1024; 512 gives
// 511, 9 bits, 512. x must not be negative and must be below 2^32 for the conversion to be
// defined.
float NextPowerOfTwo(float x) {
    auto n = static_cast<std::uint32_t>(x);
    // The loop below runs at least once and would make 2 out of 1.
    if (n == 1) {
        return 1.0f;
    }
    std::uint64_t rest = static_cast<std::uint32_t>(n - 1);
    int k = 0;
    do {
        rest >>= 1;
        ++k;
    } while (rest != 0);
    // For n = 0 the subtraction wraps to 32 set bits, so k reaches 32 and the shift needs 64 bits.
    return static_cast<float>(std::uint64_t{1} << k);
}

// Rounding up alone does not count as a change: 600 x 300 becomes 1024 x 512 and returns true,
// while 200 becomes 256, is raised to 512 and returns false.
bool RoundTextureSize(float* width, float* height) {
    float w = NextPowerOfTwo(*width);
    float h = NextPowerOfTwo(*height);
    bool kept = true;
    // Before an enumeration has found an adapter there is no device to ask, and only the minimum
    // applies.
    if (AdapterTable.GetAdapterCount() > 0) {
        const YDXDeviceInfo& device = AdapterTable.GetDevices()[AdapterTable.GetDeviceIndex()];
        float maxW = static_cast<float>(device.caps.MaxTextureWidth);
        float maxH = static_cast<float>(device.caps.MaxTextureHeight);
        if (maxW > 0 && w > maxW) {
            w = maxW;
            kept = false;
        }
        if (maxH > 0 && h > maxH) {
            h = maxH;
            kept = false;
        }
    }
    // Applied after the device limit, so the minimum wins if the two conflict.
    if (w < 512) {
        w = 512;
        kept = false;
    }
    if (h < 512) {
        h = 512;
        kept = false;
    }
    *width = w;
    *height = h;
    return kept;
}
