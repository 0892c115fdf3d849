/*
 * Forwards the effects' requests for time, frame rate and textures to whatever is installed. Host
 * and texture source are replaced separately, and neither pointer is owned or locked here, so an
 * installed object must outlive its use.
 */
#include "engine/effects/effect_host.h"

#include "engine/effects/effect_globals.h"
#include "engine/frame_timer.h"

namespace {

CEffectHost playerHost;
CEffectHost* installed = &playerHost;
CEffectTextureSource* textureSource = nullptr;

} // namespace

double CEffectHost::Now() {
    return TransitionTimer.Elapsed();
}

float CEffectHost::MeasuredFrameRate() {
    return FrameTimer.MeasuredFrameRate;
}

YDXTexture* CEffectHost::GetTexture(const std::string& name, int screen) {
    // Without a source each lookup gives null, the same answer as for an unknown image.
    return textureSource ? textureSource->GetTexture(name, screen) : nullptr;
}

CEffectHost& EffectHost() {
    return *installed;
}

void SetEffectHost(CEffectHost* host) {
    installed = host ? host : &playerHost;
}

void SetEffectTextureSource(CEffectTextureSource* source) {
    textureSource = source;
}
