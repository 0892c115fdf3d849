#include "shell/quick_capture.h"

#include "core/d3d/target_grab.h"
#include "core/image/yimage.h"
#include "engine/outputs/output_globals.h"
#include "presets/record/preset_record.h"

int CaptureScreenIndex() {
    return OutputMode.load() == kOutputBoth ? 1 : 0;
}

std::unique_ptr<YImage> GrabScreenPicture(int screen, const RECT& source) {
    return GrabRenderTarget(ScreenDevices[screen].GetDevice(), CurrentTargets[screen].GetInterface(),
                            {source, static_cast<int>(ScreenViewWidth[screen]),
                             static_cast<int>(ScreenViewHeight[screen]), CurrentPreset.bInvertColor == 1});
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
