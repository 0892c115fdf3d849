// The background of the effects: a plain colour, or the preset's first background image laid out
// over the target as the options say (fitted with bars, stretched, or tiled).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/d3d/dx_resources.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/effect_host.h"
#include "engine/effects/visual_effect.h"
#include "platform/base/debug.h"
#include "presets/record/preset_record.h"

namespace {

// The part of a power-of-two texture that an image fills: the target's sides are powers of two, so
// the image's extent is doubled or halved into (0.5, 1].
float NormaliseExtent(float extent) {
    if (!(extent > 0.0f) || !std::isfinite(extent)) {
        return 1.0f;
    }
    while (extent <= 0.5f) {
        extent *= 2.0f;
    }
    while (extent > 1.0f) {
        extent *= 0.5f;
    }
    return extent;
}

// nBgType 1 and 2 draw an image; anything else (0, or a value only an edited preset holds) a colour.
bool ImageBackground(const PresetData& preset) {
    return preset.nBgType == 1 || preset.nBgType == 2;
}

} // namespace

void CVisualEffect::PlaceBackground(const float* imageWidth, const float* imageHeight, float* uMin,
                                    float* uMax, float* vMin, float* vMax, float* left, float* top,
                                    float* right, float* bottom) const {
    *uMin = 0.0f;
    *vMin = 0.0f;
    *uMax = *imageWidth / TargetWidth;
    *vMax = *imageHeight / TargetHeight;
    const int layout = BackgroundLayout.load(std::memory_order_relaxed);
    *left = 0.0f;
    *top = 0.0f;
    *right = TargetWidth;
    *bottom = TargetHeight;
    if (layout == kBackgroundTiled && *imageWidth > 0.0f && *imageHeight > 0.0f) {
        *uMax = TargetWidth / *imageWidth;
        *vMax = TargetHeight / *imageHeight;
        return;
    }
    *uMax = NormaliseExtent(*uMax);
    *vMax = NormaliseExtent(*vMax);
    if (layout == kBackgroundEnlarged || !(*imageWidth > 0.0f) || !(*imageHeight > 0.0f) ||
        !(ViewWidth > 0.0f) || !(ViewHeight > 0.0f)) {
        return;
    }
    const float a = *imageWidth / *imageHeight;
    const float c = ViewWidth / ViewHeight;
    if (a > c) {
        const float h = TargetHeight * c / a;
        *top = (TargetHeight - h) / 2.0f;
        *bottom = *top + h;
    } else {
        const float w = TargetWidth * a / c;
        *left = (TargetWidth - w) / 2.0f;
        *right = *left + w;
    }
}

bool CVisualEffect::LoadBackground(YDXVB* vb, YDXIB* ib) {
    if (!Preset || !ImageBackground(*Preset) || Preset->nBgCnt <= 0) {
        return true;
    }
    // A picture without a texture (a preset file that names a background it does not carry, bytes
    // no decoder takes, a texture the device refused) is left out as every missing picture is: the
    // effect draws on the image background's black ground. Failing here would fail the effect, and
    // with it the output mode, for want of one picture. The quad is then made empty, so that nothing
    // of an earlier picture is drawn should a texture of that name appear later.
    YDXTexture* texture = EffectHost().GetTexture(Preset->aStrBg[0], Screen);
    float uMin = 0.0f, uMax = 0.0f, vMin = 0.0f, vMax = 0.0f;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    if (texture) {
        const float width = static_cast<float>(texture->width);
        const float height = static_cast<float>(texture->height);
        PlaceBackground(&width, &height, &uMin, &uMax, &vMin, &vMax, &left, &top, &right, &bottom);
    } else {
        plat::DebugOut("effects: background %s has no texture, drawn without it\n",
                       Preset->aStrBg[0].c_str());
    }
    void* data = nullptr;
    if (!vb->Lock(&data)) {
        return false;
    }
    const BackgroundVertex quad[4] = {{left, top, 0.0f, 1.0f, uMin, vMin},
                                      {right, top, 0.0f, 1.0f, uMax, vMin},
                                      {left, bottom, 0.0f, 1.0f, uMin, vMax},
                                      {right, bottom, 0.0f, 1.0f, uMax, vMax}};
    std::memcpy(data, quad, sizeof quad);
    vb->Unlock();
    if (!ib->Lock(&data)) {
        return false;
    }
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    return true;
}

bool CVisualEffect::DrawBackground(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib) {
    if (!Preset || !ImageBackground(*Preset)) {
        const int red = Preset ? Preset->nBgRed & 0xFF : 0;
        const int green = Preset ? Preset->nBgGreen & 0xFF : 0;
        const int blue = Preset ? Preset->nBgBlue & 0xFF : 0;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, red, green, blue), 1.0f, 0);
        return true;
    }
    // No draw tests depth: the depth clear is made only for the benchmark's earlier passes.
    const DWORD depth = SurplusPasses.load(std::memory_order_relaxed) ? D3DCLEAR_ZBUFFER : 0;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | depth, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    if (device->BeginScene() != D3D_OK) {
        return true;
    }
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    YDXTexture* texture = Preset->nBgCnt > 0 ? EffectHost().GetTexture(Preset->aStrBg[0], Screen) : nullptr;
    if (texture && vb->GetInterface() && ib->GetInterface()) {
        device->SetTexture(0, texture->GetInterface());
        device->SetFVF(kBackgroundVertexFvf);
        device->SetStreamSource(0, vb->GetInterface(), 0, sizeof(BackgroundVertex));
        device->SetPixelShader(nullptr);
        device->SetIndices(ib->GetInterface());
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        device->SetTexture(0, nullptr);
    }
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->EndScene();
    return true;
}
