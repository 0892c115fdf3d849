/*
 * Turns image files held in memory into textures and copies pixels into surfaces. Everything
 * passes through Pixels, a 32-bit A8R8G8B8 picture in ordinary memory: a source is decoded or read
 * into it, cropped, colour-keyed, then placed or scaled, and at last written to a surface. The
 * rectangle helpers do no checks of their own, so the entry points and LoadPixelsIntoSurface call
 * ValidRect first. Surfaces passed in must be plat::d3d::Surface objects, because they are cast to
 * that class without a check.
 */
#include "platform/d3d/d3dx9.h"
#include "platform/d3d/formats.h"
#include "platform/d3d/resources.h"
#include "platform/gdi/image_decode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Rows are packed without padding: pixel (x, y) is argb[y * width + x], and argb holds width *
// height values.
struct Pixels {
    UINT width = 0, height = 0;
    std::vector<std::uint32_t> argb; // top row first
};

bool Decode(const void* data, UINT size, Pixels* out, plat::ImageInfo* info) {
    plat::DecodedImage image;
    if (!data || size == 0 || !plat::DecodeImage(data, size, &image, info)) {
        return false;
    }
    out->width = static_cast<UINT>(image.width);
    out->height = static_cast<UINT>(image.height);
    out->argb.resize(static_cast<size_t>(out->width) * out->height);
    // Copies four bytes a pixel, so the decoder's buffer must hold at least width * height * 4
    // bytes in the byte order of a 32-bit A8R8G8B8 value.
    std::memcpy(out->argb.data(), image.pixels.data(), out->argb.size() * 4);
    return true;
}

// Picks the Direct3D format that describes the file, not the one the pixels have in memory, which
// is 32-bit in every case. Alpha decides first, then JPEG, whatever its bit count; only then does
// the bit count matter.
D3DFORMAT FormatOf(const plat::ImageInfo& info) {
    if (info.hasAlpha) {
        return D3DFMT_A8R8G8B8;
    }
    if (info.format == plat::ImageFormat::Jpeg) {
        return D3DFMT_X8R8G8B8;
    }
    int bits = info.bitCount;
    // A PNG's 16-bit samples are rounded to 8 bits as it is decoded: it is described as its 8-bit twin
    // is, so that the same picture makes the same texture. Without alpha it holds one sample a pixel
    // (grey) or three.
    if (info.format == plat::ImageFormat::Png && (bits == 16 || bits == 48)) {
        // 48 becomes 24 and so R8G8B8; 16 becomes 8 and so P8. Without this a 16-bit grey PNG
        // would be taken for X1R5G5B5.
        bits /= 2;
    }
    switch (bits) {
    case 32:
        return D3DFMT_X8R8G8B8;
    case 24:
        return D3DFMT_R8G8B8;
    case 16:
        // Five bits of each colour in a BMP or a Targa picture.
        return D3DFMT_X1R5G5B5;
    default:
        return bits <= 8 ? D3DFMT_P8 : D3DFMT_X8R8G8B8;
    }
}

void FillInfo(const plat::ImageInfo& info, D3DXIMAGE_INFO* out) {
    out->Width = static_cast<UINT>(info.width);
    out->Height = static_cast<UINT>(info.height);
    out->Depth = 1;
    out->MipLevels = 1;
    out->Format = FormatOf(info);
    out->ResourceType = D3DRTYPE_TEXTURE;
    out->ImageFileFormat = info.format == plat::ImageFormat::Png    ? D3DXIFF_PNG
                           : info.format == plat::ImageFormat::Jpeg ? D3DXIFF_JPG
                           : info.format == plat::ImageFormat::Tga  ? D3DXIFF_TGA
                                                                    : D3DXIFF_BMP;
}

// One side of a texture made from an image: the size asked for, or one of the defaults that
// follow the image.
UINT TextureSide(UINT asked, UINT image) {
    if (asked == 0 || asked == D3DX_DEFAULT) {
        // An image side of 300 becomes 512, and 256 stays 256. The cap is there because above
        // 0x80000000 the next power of two does not fit in 32 bits and bit_ceil would be
        // undefined.
        return std::bit_ceil(std::min(image, 0x80000000u));
    }
    return asked == D3DX_DEFAULT_NONPOW2 ? image : asked;
}

Pixels Nearest(const Pixels& src, UINT width, UINT height) {
    Pixels out{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
    for (UINT y = 0; y < height; ++y) {
        // Samples at the centre of each target pixel: going from 4 rows to 2, y = 0 gives 1 * 4 /
        // 4 = 1 and y = 1 gives 3 * 4 / 4 = 3. As 2y + 1 is less than 2 * height, the result stays
        // below src.height. The 64-bit arithmetic keeps the product from overflowing.
        UINT sy = static_cast<UINT>((static_cast<std::uint64_t>(y) * 2 + 1) * src.height / (2ull * height));
        for (UINT x = 0; x < width; ++x) {
            UINT sx = static_cast<UINT>((static_cast<std::uint64_t>(x) * 2 + 1) * src.width / (2ull * width));
            out.argb[static_cast<size_t>(y) * width + x] = src.argb[static_cast<size_t>(sy) * src.width + sx];
        }
    }
    return out;
}

Pixels Smooth(const Pixels& src, UINT width, UINT height) {
    plat::DecodedImage in, resized;
    in.width = static_cast<int>(src.width);
    in.height = static_cast<int>(src.height);
    in.pixels.resize(src.argb.size() * 4);
    std::memcpy(in.pixels.data(), src.argb.data(), in.pixels.size());
    // A failed resize falls back to nearest-pixel scaling, so callers get a picture of the size
    // they asked for either way.
    if (!plat::ResizeImage(in, static_cast<int>(width), static_cast<int>(height), &resized)) {
        return Nearest(src, width, height);
    }
    Pixels out{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
    std::memcpy(out.argb.data(), resized.pixels.data(), out.argb.size() * 4);
    return out;
}

// Scales with the D3DX filter (its low byte): POINT picks the nearest pixel, the others average.
Pixels Resample(const Pixels& src, UINT width, UINT height, DWORD filter) {
    if (src.width == width && src.height == height) {
        return src;
    }
    return (filter & 0xFF) == D3DX_FILTER_POINT ? Nearest(src, width, height) : Smooth(src, width, height);
}

// NONE: the image at the top left, transparent black around it, cut where it does not fit.
Pixels Place(Pixels src, UINT width, UINT height) {
    if (src.width == width && src.height == height) {
        return src; // a picture of the texture's own size, the common case, is not copied again
    }
    Pixels out{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height, 0)};
    UINT w = std::min(width, src.width), h = std::min(height, src.height);
    for (UINT y = 0; y < h; ++y) {
        // Copied row by row because the two pictures can differ in width, and so in where each row
        // starts.
        std::memcpy(&out.argb[static_cast<size_t>(y) * width], &src.argb[static_cast<size_t>(y) * src.width],
                    w * 4);
    }
    return out;
}

// The match includes alpha: key 0xFFFF00FF clears opaque magenta but not 0x80FF00FF. Key 0 turns
// keying off. It has to run before any scaling, since averaging would mix the key colour into
// neighbouring pixels, which would then no longer match.
void ApplyColourKey(Pixels* pixels, D3DCOLOR key) {
    if (key == 0) {
        return;
    }
    for (auto& p : pixels->argb) {
        if (p == key) {
            p = 0;
        }
    }
}

// Reads the whole surface, overwrites the rectangle and writes everything back, so pixels outside
// the rectangle keep their values. The rectangle must lie within the surface and pixels must have
// exactly its size: neither is checked here, and a mismatch would write outside the vector or over
// neighbouring pixels.
HRESULT WriteSurfaceRect(IDirect3DSurface9* dest, const RECT* rect, const Pixels& pixels) {
    auto* surface = static_cast<plat::d3d::Surface*>(dest);
    std::vector<std::uint32_t> all;
    UINT w = 0, h = 0;
    HRESULT hr = surface->Read(&all, &w, &h);
    if (FAILED(hr)) {
        return hr;
    }
    RECT r = rect ? *rect : RECT{0, 0, LONG(w), LONG(h)};
    for (UINT y = 0; y < pixels.height; ++y) {
        std::memcpy(&all[(static_cast<size_t>(r.top) + y) * w + static_cast<size_t>(r.left)],
                    &pixels.argb[static_cast<size_t>(y) * pixels.width], pixels.width * 4);
    }
    return surface->Write(all, w, h);
}

// Null stands for the whole surface and passes. Empty and inverted rectangles fail, so the sizes
// computed from an accepted one are at least 1 and the casts to unsigned cannot wrap.
bool ValidRect(const RECT* rect, UINT w, UINT h) {
    return !rect || (rect->left >= 0 && rect->top >= 0 && rect->right <= LONG(w) && rect->bottom <= LONG(h) &&
                     rect->left < rect->right && rect->top < rect->bottom);
}

// rect must have passed ValidRect against src. {10, 20, 42, 52} gives a 32 by 32 picture whose
// first pixel is src.argb[20 * src.width + 10].
Pixels Crop(const Pixels& src, const RECT* rect) {
    if (!rect) {
        return src;
    }
    Pixels out{UINT(rect->right - rect->left), UINT(rect->bottom - rect->top), {}};
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (UINT y = 0; y < out.height; ++y) {
        std::memcpy(
            &out.argb[static_cast<size_t>(y) * out.width],
            &src.argb[(static_cast<size_t>(rect->top) + y) * src.width + static_cast<size_t>(rect->left)],
            out.width * 4);
    }
    return out;
}

HRESULT LoadPixelsIntoSurface(IDirect3DSurface9* dest, const RECT* destRect, const Pixels& source,
                              DWORD filter, D3DCOLOR colourKey) {
    D3DSURFACE_DESC desc;
    if (FAILED(dest->GetDesc(&desc)) || !ValidRect(destRect, desc.Width, desc.Height)) {
        return D3DERR_INVALIDCALL;
    }
    UINT w = destRect ? UINT(destRect->right - destRect->left) : desc.Width;
    UINT h = destRect ? UINT(destRect->bottom - destRect->top) : desc.Height;
    // Works on a copy, as the source is const and keying changes pixels in place.
    Pixels keyed = source;
    ApplyColourKey(&keyed, colourKey);
    Pixels scaled =
        (filter & 0xFF) == D3DX_FILTER_NONE ? Place(std::move(keyed), w, h) : Resample(keyed, w, h, filter);
    // Both Place and Resample return a picture of exactly w by h, which WriteSurfaceRect relies
    // on. With filter NONE a smaller source therefore also overwrites the rest of the rectangle
    // with transparent black.
    return WriteSurfaceRect(dest, destRect, scaled);
}

// Decodes an image file and describes it; `callerInfo` (may be null) gets the same description.
HRESULT DecodeFile(const void* data, UINT size, Pixels* image, D3DXIMAGE_INFO* info,
                   D3DXIMAGE_INFO* callerInfo) {
    plat::ImageInfo read;
    if (!Decode(data, size, image, &read)) {
        return D3DXERR_INVALIDDATA;
    }
    FillInfo(read, info);
    if (callerInfo) {
        *callerInfo = *info;
    }
    return D3D_OK;
}

// Must run before the low byte of the filter is tested: D3DX_DEFAULT has 0xFF there, which is none
// of the filters. The result's low byte is TRIANGLE, so the picture is averaged; the DITHER bit
// lies above that byte and has no effect on the scaling here.
DWORD DefaultFilter(DWORD filter) {
    return filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER : filter;
}

} // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info) {
    plat::ImageInfo read;
    // On failure info is left as it was.
    if (!data || !info || !plat::ReadImageInfo(data, size, &read)) {
        return D3DXERR_INVALIDDATA;
    }
    FillInfo(read, info);
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                            D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* /*palette*/,
                                            IDirect3DTexture9** texture) {
    if (!device || !texture) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // The texture is created before the pixels are prepared, then filled level by level. The
    // caller's pointer stays null until the last level is written, so a failure never hands out a
    // half-filled texture.
    Pixels image;
    D3DXIMAGE_INFO info;
    HRESULT hr = DecodeFile(data, size, &image, &info, sourceInfo);
    if (FAILED(hr)) {
        return hr;
    }
    width = TextureSide(width, image.width);
    height = TextureSide(height, image.height);
    if (format == D3DFMT_UNKNOWN) {
        format = info.Format;
    }
    // These two formats are replaced by the 32-bit one whether the caller asked for them or they
    // came from the file. sourceInfo was filled earlier and still reports the file's own format.
    if (format == D3DFMT_R8G8B8 || format == D3DFMT_P8) {
        format = D3DFMT_X8R8G8B8;
    }
    filter = DefaultFilter(filter);
    if (mipFilter == D3DX_DEFAULT) {
        mipFilter = D3DX_FILTER_BOX;
    }
    bool place = (filter & 0xFF) == D3DX_FILTER_NONE;
    // 0 asks CreateTexture for a full mip chain, so D3DX_DEFAULT is mapped to it.
    UINT levels = place ? 1 : (mipLevels == D3DX_DEFAULT ? 0 : mipLevels);
    IDirect3DTexture9* made = nullptr;
    hr = device->CreateTexture(width, height, levels, usage, format, pool, &made, nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    ApplyColourKey(&image, colourKey);
    Pixels level = place ? Place(std::move(image), width, height) : Resample(image, width, height, filter);
    for (DWORD i = 0; i < made->GetLevelCount(); ++i) {
        if (i > 0) {
            // Each level is made from the one before it, not from the image. A side that has
            // reached 1 stays there: 4 by 1 is followed by 2 by 1 and 1 by 1.
            level = Resample(level, std::max(1u, level.width / 2), std::max(1u, level.height / 2), mipFilter);
        }
        IDirect3DSurface9* surface = nullptr;
        made->GetSurfaceLevel(i, &surface);
        hr = static_cast<plat::d3d::Surface*>(surface)->Write(level.argb, level.width, level.height);
        // Gives back the reference that GetSurfaceLevel added; kept, it would hold the texture
        // alive after its last user released it.
        surface->Release();
        if (FAILED(hr)) {
            made->Release();
            return hr;
        }
    }
    *texture = made;
    return D3D_OK;
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const PALETTEENTRY* /*destPalette*/,
                                   const RECT* destRect, IDirect3DSurface9* source,
                                   const PALETTEENTRY* /*sourcePalette*/, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colourKey) {
    if (!dest || !source) {
        return D3DERR_INVALIDCALL;
    }
    Pixels src;
    // The pixels are copied out before anything is written, so source and dest may be the same
    // surface, even with overlapping rectangles.
    HRESULT hr = static_cast<plat::d3d::Surface*>(source)->Read(&src.argb, &src.width, &src.height);
    if (FAILED(hr)) {
        return hr;
    }
    if (!ValidRect(sourceRect, src.width, src.height)) {
        return D3DERR_INVALIDCALL;
    }
    return LoadPixelsIntoSurface(dest, destRect, Crop(src, sourceRect), DefaultFilter(filter), colourKey);
}

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* dest, const PALETTEENTRY* /*destPalette*/,
                                        const RECT* destRect, const void* data, UINT size,
                                        const RECT* sourceRect, DWORD filter, D3DCOLOR colourKey,
                                        D3DXIMAGE_INFO* sourceInfo) {
    if (!dest) {
        return D3DERR_INVALIDCALL;
    }
    Pixels image;
    D3DXIMAGE_INFO info;
    HRESULT hr = DecodeFile(data, size, &image, &info, sourceInfo);
    if (FAILED(hr)) {
        return hr;
    }
    // The rectangle is checked against the decoded image, so this comes after decoding. By then
    // sourceInfo is already filled, and it describes the whole file, not the cropped part.
    if (!ValidRect(sourceRect, image.width, image.height)) {
        return D3DERR_INVALIDCALL;
    }
    return LoadPixelsIntoSurface(dest, destRect, Crop(image, sourceRect), DefaultFilter(filter), colourKey);
}
