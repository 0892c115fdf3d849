#include "shell/quick_capture.h"

#include "core/d3d/resources.h"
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

bool SaveScreenCapture(const std::string& path) {
    const int s = OutputMode.load() == kOutputBoth ? 1 : 0;
    IDirect3DDevice9* device = ScreenDevices[s].GetDevice();
    IDirect3DTexture9* target = CurrentTargets[s].GetInterface();
    const int vw = static_cast<int>(ScreenViewWidth[s]);
    const int vh = static_cast<int>(ScreenViewHeight[s]);
    if (!device || !target || vw <= 0 || vh <= 0) {
        return false;
    }
    SurfaceRef source;
    if (FAILED(target->GetSurfaceLevel(0, &source.surface)) || !source.surface) {
        return false;
    }
    // The band of the target with the view's aspect, centred vertically.
    const float tw = ScreenTargetWidth[s];
    const float th = ScreenTargetHeight[s];
    const int band = static_cast<int>(th * static_cast<float>(vh) / static_cast<float>(vw));
    const int y0 = static_cast<int>((th - static_cast<float>(band)) * 0.5f);
    const RECT part{0, y0, static_cast<LONG>(tw), y0 + band};
    YDXSurface copy;
    if (!copy.Create(device, static_cast<UINT>(vw), static_cast<UINT>(vh), D3DFMT_X8R8G8B8) ||
        FAILED(D3DXLoadSurfaceFromSurface(copy.GetInterface(), nullptr, nullptr, source.surface, nullptr,
                                          &part, D3DX_DEFAULT, 0))) {
        return false;
    }
    YImage image;
    if (!image.Create(vw, vh, 32)) {
        return false;
    }
    image.Fill(0);
    D3DLOCKED_RECT locked;
    if (FAILED(copy.GetInterface()->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        return false;
    }
    image.CopyPixels(0, 0, static_cast<const BYTE*>(locked.pBits), locked.Pitch, vw, vh, 32);
    copy.GetInterface()->UnlockRect();
    if (CurrentPreset.bInvertColor == 1) {
        BYTE* bits = image.Bits();
        for (std::size_t i = 0; i < static_cast<std::size_t>(vw) * vh * 4; i += 4) {
            bits[i] = static_cast<BYTE>(255 - bits[i]);
            bits[i + 1] = static_cast<BYTE>(255 - bits[i + 1]);
            bits[i + 2] = static_cast<BYTE>(255 - bits[i + 2]);
        }
    }
    return image.SaveBmp(path) != 0;
}
