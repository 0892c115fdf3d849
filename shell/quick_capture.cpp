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

std::unique_ptr<YImage> GrabScreenPicture(int screen, const RECT& source) {
    return GrabRenderTarget(ScreenDevices[screen].GetDevice(), CurrentTargets[screen].GetInterface(),
                            {source, static_cast<int>(ScreenViewWidth[screen]),
                             static_cast<int>(ScreenViewHeight[screen]), CurrentPreset.bInvertColor == 1});
}

TargetGrab QuickCaptureGrab(int s) {
    const float vw = ScreenViewWidth[s];
    const float vh = ScreenViewHeight[s];
    if (vw <= 0.0f || vh <= 0.0f) {
        return {};
    }
    const float tw = ScreenTargetWidth[s];
    const float th = ScreenTargetHeight[s];
    const int band = static_cast<int>(th * static_cast<float>(static_cast<int>(vh)) /
                                      static_cast<float>(static_cast<int>(vw)));
    const int y0 = static_cast<int>((th - static_cast<float>(band)) * 0.5f);
    return {RECT{0, y0, static_cast<LONG>(tw), y0 + band}, static_cast<int>(vw), static_cast<int>(vh),
            CurrentPreset.bInvertColor == 1};
}

bool SaveScreenCapture(const std::string& path) {
    const int s = CaptureScreenIndex();
    const TargetGrab grab = QuickCaptureGrab(s);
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
