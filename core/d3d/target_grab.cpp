/*
 * Copies part of a render target into a 32-bit picture of a requested size. The pixels go from the
 * target's top level through an intermediate surface, where D3DX scales and converts them, and
 * from there into the image. Each failing step returns null.
 */
#include "core/d3d/target_grab.h"

#include <algorithm>
#include <cstddef>

#include "core/d3d/dx_resources.h"
#include "core/image/yimage.h"
#include "platform/d3d/d3dx9.h"

namespace {

// Releases a surface taken from a texture.
struct SurfaceRef {
    // GetSurfaceLevel adds a reference, which the destructor gives back on each return path.
    // Copying is barred because two owners would release it twice.
    IDirect3DSurface9* surface = nullptr;
    SurfaceRef() = default;
    SurfaceRef(const SurfaceRef&) = delete;
    SurfaceRef& operator=(const SurfaceRef&) = delete;
    ~SurfaceRef() {
        if (surface) {
            surface->Release();
        }
    }
};

// Needs 32-bit pixels in rows without padding. A channel of 200 becomes 55; the fourth byte of
// each pixel is left alone.
void InvertColours(YImage& image) {
    BYTE* bits = image.Bits();
    const std::size_t bytes =
        static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()) * 4;
    for (std::size_t i = 0; i < bytes; i += 4) {
        bits[i] = static_cast<BYTE>(255 - bits[i]);
        bits[i + 1] = static_cast<BYTE>(255 - bits[i + 1]);
        bits[i + 2] = static_cast<BYTE>(255 - bits[i + 2]);
    }
}

} // namespace

std::unique_ptr<YImage> GrabRenderTarget(IDirect3DDevice9* device, IDirect3DTexture9* target,
                                         const TargetGrab& grab) {
    if (!device || !target || grab.width <= 0 || grab.height <= 0) {
        return nullptr;
    }
    SurfaceRef from;
    D3DSURFACE_DESC desc{};
    if (FAILED(target->GetSurfaceLevel(0, &from.surface)) || !from.surface ||
        FAILED(from.surface->GetDesc(&desc))) {
        return nullptr;
    }
    // A source from -10 to 2000 on a target 1280 wide becomes 0 to 1280, and what remains is still
    // stretched to the full requested size.
    const RECT part{std::max<LONG>(grab.source.left, 0), std::max<LONG>(grab.source.top, 0),
                    std::min<LONG>(grab.source.right, static_cast<LONG>(desc.Width)),
                    std::min<LONG>(grab.source.bottom, static_cast<LONG>(desc.Height))};
    YDXSurface copy;
    if (part.right <= part.left || part.bottom <= part.top ||
        !copy.Create(device, static_cast<UINT>(grab.width), static_cast<UINT>(grab.height),
                     D3DFMT_X8R8G8B8) ||
        FAILED(D3DXLoadSurfaceFromSurface(copy.GetInterface(), nullptr, nullptr, from.surface, nullptr, &part,
                                          D3DX_DEFAULT, 0))) {
        return nullptr;
    }
    auto image = std::make_unique<YImage>();
    if (!image->Create(grab.width, grab.height, 32)) {
        return nullptr;
    }
    image->Fill(0);
    // If the copy is 128 wide and the picture 200, the 128 columns start at (200 - 128) / 2 = 36.
    const int width = std::min(static_cast<int>(copy.width), grab.width);
    const int height = std::min(static_cast<int>(copy.height), grab.height);
    D3DLOCKED_RECT locked{};
    if (FAILED(copy.GetInterface()->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        return nullptr;
    }
    // The locked pointer is valid until UnlockRect, so the pixels are copied out first.
    image->CopyPixels((grab.width - width) / 2, (grab.height - height) / 2,
                      static_cast<const BYTE*>(locked.pBits), locked.Pitch, width, height, 32);
    copy.GetInterface()->UnlockRect();
    if (grab.invert) {
        InvertColours(*image);
    }
    return image;
}
