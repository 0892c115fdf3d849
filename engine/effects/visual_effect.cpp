#include "engine/effects/visual_effect.h"

#include <cmath>

#include "engine/engine_globals.h"
#include "engine/engine_host.h"

ControlEnableRecord EffectControls = {};

void CVisualEffect::SetScreenMetrics(float viewWidth, float viewHeight, float targetWidth,
                                     float targetHeight) {
    ViewWidth = viewWidth;
    ViewHeight = viewHeight;
    TargetWidth = targetWidth;
    TargetHeight = targetHeight;
}

void CVisualEffect::SetSampleFormat(std::uint16_t channels, std::uint32_t sampleRate) {
    Channels = channels;
    SampleRate = sampleRate;
    if (sampleRate == 0) {
        return;
    }
    LogLowRatio = std::log(LowFrequency / static_cast<float>(sampleRate >> 1));
    if (EngineHost().MidiSource()) {
        HzPerBin = static_cast<float>(sampleRate) * 2.2675737e-05f;
    } else if (FftSize > 0) {
        HzPerBin = static_cast<float>(sampleRate) / static_cast<float>(FftSize);
    }
}
