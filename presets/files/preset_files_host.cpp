#include "presets/files/preset_files_host.h"

#include "core/d3d/target_grab.h"
#include "core/image/yimage.h"
#include "engine/outputs/output_globals.h"
#include "engine/sequence/preset_sequence.h"
#include "platform/sys/user_folders.h"
#include "presets/record/preset_record.h"

namespace {

CPresetFilesHost* Installed = nullptr;

constexpr int kThumbnailWidth = 74;
constexpr int kThumbnailHeight = 54;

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

// Screen 0's picture as its view shows it, scaled into a 74 x 54 picture; inverted like the picture
// when the preset inverts its colours. The whole target, not the view's size of it: the compositor
// stretches the whole target over the view, and the target is larger than the view wherever the
// view's sides are no texture size (a view's corner would show enlarged).
std::unique_ptr<YImage> CPresetFilesHost::GrabThumbnail() {
    const RECT whole{0, 0, static_cast<LONG>(ScreenTargetWidth[0]), static_cast<LONG>(ScreenTargetHeight[0])};
    return GrabRenderTarget(ScreenDevices[0].GetDevice(), CurrentTargets[0].GetInterface(),
                            {whole, kThumbnailWidth, kThumbnailHeight, CurrentPreset.bInvertColor == 1});
}

CPresetFilesHost& PresetFilesHost() {
    static CPresetFilesHost base;
    return Installed ? *Installed : base;
}

void SetPresetFilesHost(CPresetFilesHost* host) {
    Installed = host;
}
