#include "shell/quick_capture.h"

#include <algorithm>

#include "core/d3d/dx_resources.h"
#include "core/image/yimage.h"
#include "engine/outputs/output_globals.h"
#include "platform/d3d/d3dx9.h"
#include "presets/record/preset_record.h"

namespace {

// Releases a surface taken from a texture.
struct SurfaceRef {
    IDirect3DSurface9* surface = nullptr;
    ~SurfaceRef() {
        if (surface) {
            surface->Release();
        }
    }
};

} // namespace

int CaptureScreenIndex() {
    return OutputMode.load() == kOutputBoth ? 1 : 0;
}

std::unique_ptr<YImage> GrabScreenPicture(int screen, const RECT& source) {
    IDirect3DDevice9* device = ScreenDevices[screen].GetDevice();
    IDirect3DTexture9* target = CurrentTargets[screen].GetInterface();
    const int vw = static_cast<int>(ScreenViewWidth[screen]);
    const int vh = static_cast<int>(ScreenViewHeight[screen]);
    if (!device || !target || vw <= 0 || vh <= 0) {
        return nullptr;
    }
    SurfaceRef from;
    D3DSURFACE_DESC desc{};
    if (FAILED(target->GetSurfaceLevel(0, &from.surface)) || !from.surface ||
        FAILED(from.surface->GetDesc(&desc))) {
        return nullptr;
    }
    const RECT part{std::max<LONG>(source.left, 0), std::max<LONG>(source.top, 0),
                    std::min<LONG>(source.right, static_cast<LONG>(desc.Width)),
                    std::min<LONG>(source.bottom, static_cast<LONG>(desc.Height))};
    YDXSurface copy;
    if (part.right <= part.left || part.bottom <= part.top ||
        !copy.Create(device, static_cast<UINT>(vw), static_cast<UINT>(vh), D3DFMT_X8R8G8B8) ||
        FAILED(D3DXLoadSurfaceFromSurface(copy.GetInterface(), nullptr, nullptr, from.surface, nullptr, &part,
                                          D3DX_DEFAULT, 0))) {
        return nullptr;
    }
    auto image = std::make_unique<YImage>();
    if (!image->Create(vw, vh, 32)) {
        return nullptr;
    }
    image->Fill(0);
    D3DLOCKED_RECT locked;
    if (FAILED(copy.GetInterface()->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        return nullptr;
    }
    image->CopyPixels(0, 0, static_cast<const BYTE*>(locked.pBits), locked.Pitch, vw, vh, 32);
    copy.GetInterface()->UnlockRect();
    if (CurrentPreset.bInvertColor == 1) {
        BYTE* bits = image->Bits();
        for (std::size_t i = 0; i < static_cast<std::size_t>(vw) * vh * 4; i += 4) {
            bits[i] = static_cast<BYTE>(255 - bits[i]);
            bits[i + 1] = static_cast<BYTE>(255 - bits[i + 1]);
            bits[i + 2] = static_cast<BYTE>(255 - bits[i + 2]);
        }
    }
    return image;
}

bool SaveScreenCapture(const std::string& path) {
    const int s = CaptureScreenIndex();
    const float vw = ScreenViewWidth[s];
    const float vh = ScreenViewHeight[s];
    if (vw <= 0.0f || vh <= 0.0f) {
        return false;
    }
    const float tw = ScreenTargetWidth[s];
    const float th = ScreenTargetHeight[s];
    const int band = static_cast<int>(th * static_cast<float>(static_cast<int>(vh)) /
                                      static_cast<float>(static_cast<int>(vw)));
    const int y0 = static_cast<int>((th - static_cast<float>(band)) * 0.5f);
    const std::unique_ptr<YImage> picture =
        GrabScreenPicture(s, RECT{0, y0, static_cast<LONG>(tw), y0 + band});
    return picture && picture->SaveBmp(path) != 0;
}
