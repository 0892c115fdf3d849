#include "shell/quick_capture.h"

#include <filesystem>
#include <system_error>

#include "core/d3d/target_grab.h"
#include "core/image/yimage.h"
#include "engine/capture_request.h"
#include "engine/outputs/output_globals.h"
#include "platform/base/debug.h"
#include "presets/record/preset_record.h"

int CaptureScreenIndex() {
    return OutputMode.load() == kOutputBoth ? 1 : 0;
}

TargetGrab ScreenPictureGrab(int s) {
    const auto vw = static_cast<int>(ScreenViewWidth[s]);
    const auto vh = static_cast<int>(ScreenViewHeight[s]);
    if (vw <= 0 || vh <= 0) {
        return {};
    }
    // The whole target, however its shape differs from the view's: the compositor shows all of it,
    // so a part of it would lose what the view shows and stretch the rest.
    const RECT whole{0, 0, static_cast<LONG>(ScreenTargetWidth[s]), static_cast<LONG>(ScreenTargetHeight[s])};
    return {whole, vw, vh, CurrentPreset.bInvertColor == 1};
}

std::unique_ptr<YImage> GrabScreenPicture(int screen) {
    const TargetGrab grab = ScreenPictureGrab(screen);
    if (grab.width <= 0 || grab.height <= 0) {
        return nullptr;
    }
    return GrabRenderTarget(ScreenDevices[screen].GetDevice(), CurrentTargets[screen].GetInterface(), grab);
}

bool SaveScreenCapture(const std::string& path) {
    const int s = CaptureScreenIndex();
    const TargetGrab grab = ScreenPictureGrab(s);
    if (grab.width <= 0 || grab.height <= 0) {
        return false;
    }
    // Nothing makes the folder beforehand: a fresh program folder has none.
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
    if (failed) {
        plat::DebugOut("capture: %s: %s\n", path.c_str(), failed.message().c_str());
        return false;
    }
    // Drawn for this frame by the engine, also when the view is covered and not drawn otherwise.
    const std::unique_ptr<YImage> picture = RequestScreenPicture(s, grab);
    if (!picture) {
        plat::DebugOut("capture: %s: no picture of screen %d\n", path.c_str(), s);
        return false;
    }
    if (picture->SaveBmp(path) == 0) {
        plat::DebugOut("capture: %s: cannot be written\n", path.c_str());
        return false;
    }
    return true;
}
