#include "presets/files/preset_files_host.h"

#include "core/d3d/dx_resources.h"
#include "core/image/yimage.h"
#include "engine/outputs/output_globals.h"
#include "engine/sequence/preset_sequence.h"
#include "platform/d3d/d3dx9.h"
#include "platform/sys/user_folders.h"
#include "presets/record/preset_record.h"

namespace {

CPresetFilesHost* Installed = nullptr;

constexpr int kThumbnailWidth = 74;
constexpr int kThumbnailHeight = 54;

// Releases a surface the device handed out with a reference.
struct SurfaceRef {
    IDirect3DSurface9* surface = nullptr;
    ~SurfaceRef() {
        if (surface) {
            surface->Release();
        }
    }
};

} // namespace

std::string CPresetFilesHost::AppliedPresetName() {
    const int index = PresetSequence.CurrentIndex();
    return index >= 0 ? PresetItemName(index) : std::string();
}

bool CPresetFilesHost::HasPresetItemNamed(const std::string& name) {
    const int count = PresetItemCount();
    for (int i = 0; i < count; ++i) {
        if (PresetItemName(i) == name) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<YImage> CPresetFilesHost::PresetCellImage(int position, int width, int height, int builtIn) {
    (void)position;
    (void)width;
    (void)height;
    (void)builtIn;
    return nullptr;
}

std::string CPresetFilesHost::DocumentsFolder() {
    return plat::UserDocumentsFolder();
}

// Screen 0's render target, scaled into a 74 x 54 picture and centred on black; inverted like the
// picture when the preset inverts its colours.
std::unique_ptr<YImage> CPresetFilesHost::GrabThumbnail() {
    IDirect3DDevice9* device = ScreenDevices[0].GetDevice();
    IDirect3DTexture9* target = CurrentTargets[0].resource;
    if (!device || !target) {
        return nullptr;
    }
    YDXSurface small;
    if (!small.Create(device, kThumbnailWidth, kThumbnailHeight, D3DFMT_X8R8G8B8)) {
        return nullptr;
    }
    SurfaceRef source;
    if (FAILED(target->GetSurfaceLevel(0, &source.surface))) {
        return nullptr;
    }
    const RECT view{0, 0, static_cast<LONG>(ScreenViewWidth[0]), static_cast<LONG>(ScreenViewHeight[0])};
    if (FAILED(D3DXLoadSurfaceFromSurface(small.resource, nullptr, nullptr, source.surface, nullptr, &view,
                                          D3DX_DEFAULT, 0))) {
        return nullptr;
    }
    auto image = std::make_unique<YImage>();
    if (!image->Create(kThumbnailWidth, kThumbnailHeight, 32)) {
        return nullptr;
    }
    image->Fill(0);
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(small.resource->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        const int width = static_cast<int>(small.width);
        const int height = static_cast<int>(small.height);
        image->CopyPixels((kThumbnailWidth - width) / 2, (kThumbnailHeight - height) / 2,
                          static_cast<const BYTE*>(locked.pBits), locked.Pitch, width, height, 32);
        small.resource->UnlockRect();
    }
    if (CurrentPreset.bInvertColor == 1) {
        BYTE* bits = image->Bits();
        for (int i = 0; i < kThumbnailWidth * kThumbnailHeight * 4; ++i) {
            bits[i] = static_cast<BYTE>(~bits[i]);
        }
    }
    return image;
}

CPresetFilesHost& PresetFilesHost() {
    static CPresetFilesHost base;
    return Installed ? *Installed : base;
}

void SetPresetFilesHost(CPresetFilesHost* host) {
    Installed = host;
}
