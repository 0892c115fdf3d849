/*
 * Builds a managed texture from an image file held in memory, replacing the one held before; it
 * returns 1 on success and 0 on failure.
 */
#include "core/d3d/dx_resources.h"
#include "platform/d3d/d3dx9.h"

int YDXTexture::CreateFromFileInMemory(IDirect3DDevice9* device, const void* data, unsigned size,
                                       DWORD filter, unsigned mipLevels) {
    ReleaseWrapped();
    D3DXIMAGE_INFO info;
    if (!device || D3DXGetImageInfoFromFileInMemory(data, size, &info) != D3D_OK) {
        return 0;
    }
    // These are the image's own dimensions. D3DX_DEFAULT below rounds the texture up to powers of
    // two, so a 300 by 200 image may sit in a 512 by 256 texture.
    width = info.Width;
    height = info.Height;
    D3DFORMAT format = info.Format;
    // The colour key writes transparent texels, which need an alpha channel.
    if (format == D3DFMT_X8R8G8B8 || format == D3DFMT_R8G8B8) {
        format = D3DFMT_A8R8G8B8;
    }
    // Opaque black is the images' transparent colour.
    if (D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, mipLevels, 0,
                                            format, D3DPOOL_MANAGED, filter, D3DX_FILTER_POINT, 0xFF000000u,
                                            nullptr, nullptr, &resource) != D3D_OK) {
        resource = nullptr;
        return 0;
    }
    return 1;
}
