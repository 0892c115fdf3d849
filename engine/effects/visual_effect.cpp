/*
 * Holds the base effect's coordinate mapping, device states and animation pacing. The stored view,
 * target, sample and preset values feed the later calls, so the setters must run before the
 * helpers that read them. SetTransforms turns the picture by QuarterTurns, and FitAspect swaps its
 * correction for odd turns so that both agree. CheckBlendFactor decides whether SetRenderStates
 * can honour a blend factor. Without a preset there is no panning, turning, additive blending or
 * animation.
 */
#include "engine/effects/visual_effect.h"

#include <cmath>

#include "engine/effects/effect_host.h"
#include "engine/engine_globals.h"
#include "engine/engine_host.h"
#include "platform/d3d/d3dx9.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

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
    // A rate of 0 or 1 halves to a Nyquist frequency of 0, which would be divided by below; the
    // earlier ratio stays in place.
    if (sampleRate < 2) {
        return;
    }
    // Negative whenever Nyquist lies above LowFrequency: at 44100 Hz it is ln(40 / 22050), about
    // -6.31.
    LogLowRatio = std::log(LowFrequency / static_cast<float>(sampleRate >> 1));
    if (EngineHost().MidiSource()) {
        HzPerBin = static_cast<float>(sampleRate) * 2.2675737e-05f;
    } else if (FftSize > 0) {
        // With 512 points at 44100 Hz a bin spans about 86.1 Hz.
        HzPerBin = static_cast<float>(sampleRate) / static_cast<float>(FftSize);
    }
}

float CVisualEffect::LogFrequencyAxis(float hertz) const {
    // Before a sample rate is known, and for the bin of 0 Hz, the shape sits at the low end.
    if (LogLowRatio == 0.0f || SampleRate < 2 || !(hertz > 0.0f)) {
        return 1.0f;
    }
    const float nyquist = static_cast<float>(SampleRate >> 1);
    // At 44100 Hz, 40 Hz gives 1, about 939 Hz gives 0 and 22050 Hz gives -1. Nothing is clamped,
    // so 20 Hz lands near 1.22.
    return (std::log(hertz / nyquist) / LogLowRatio - 0.5f) * 2.0f;
}

int CVisualEffect::QuarterTurns() const {
    // Masking the low two bits wraps both ways: 5 becomes 1 and -1 becomes 3.
    return Preset ? (Preset->nRotateScr & 3) : 0;
}

// Shrinks one side by the view's short-to-long ratio: on a 1600 by 900 view, size 1 gives width
// 0.5625 and height 1. Before the view size is known both sides stay equal.
void CVisualEffect::FitAspect(float size, float* width, float* height, bool noCorrection) const {
    if (noCorrection || !(ViewWidth > 0.0f) || !(ViewHeight > 0.0f)) {
        *width = size;
        *height = size;
        return;
    }
    // After an odd number of quarter turns the shape's width runs along the view's height, so the
    // other side must shrink.
    const bool sideways = (QuarterTurns() & 1) != 0;
    if (ViewWidth > ViewHeight) {
        const float k = ViewHeight / ViewWidth;
        *width = sideways ? size : size * k;
        *height = sideways ? size * k : size;
    } else {
        const float k = ViewWidth / ViewHeight;
        *width = sideways ? size * k : size;
        *height = sideways ? size : size * k;
    }
}

void CVisualEffect::SetTransforms(IDirect3DDevice9* device) {
    // A panning value of 50 gives 1.0, half the target's width once scaled.
    const float panX = Preset ? static_cast<float>(Preset->nPanningx) * 0.02f : 0.0f;
    const float panY = Preset ? static_cast<float>(Preset->nPanningy) * 0.02f : 0.0f;
    D3DXMATRIX translation, rotation, scaling, world, view, projection, product;
    D3DXMatrixTranslation(&translation, panX, panY, 0.0f);
    D3DXMatrixRotationZ(&rotation, static_cast<float>(QuarterTurns()) * 0.5f * -3.1415927f);
    D3DXMatrixScaling(&scaling, TargetWidth * 0.5f, TargetHeight * 0.5f, 1.0f);
    // Row vectors apply the left matrix first: panning turns with the picture, and scaling comes
    // last so that a quarter turn still fills a target that is not square.
    D3DXMatrixMultiply(&world, &translation, &rotation);
    D3DXMatrixMultiply(&world, &world, &scaling);
    D3DXMatrixIdentity(&view);
    D3DXMatrixOrthoLH(&projection, TargetWidth, TargetHeight, 0.0f, 100.0f);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixMultiply(&product, &world, &view);
    D3DXMatrixMultiply(&product, &product, &projection);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            WorldViewProjection[r][c] = product.m[r][c];
        }
    }
}

void CVisualEffect::SetRenderStates(IDirect3DDevice9* device, float blendFactor) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Additive blending: overlapping shapes sum their colours. This branch returns early, so
    // blendFactor has no influence here.
    if (Preset && Preset->bAlphaBlend) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        return;
    }
    if (BlendFactorMode == 1) {
        // A factor that is not finite becomes 0, because converting it to an integer would be
        // undefined.
        const float clamped =
            std::isfinite(blendFactor) ? std::fmin(std::fmax(blendFactor, 0.0f), 1.0f) : 0.0f;
        const DWORD b = static_cast<DWORD>(clamped * 255.0f) & 0xFF;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR);
        // Repeats the byte in all four channels: 0.5 gives 127, hence 0x7F7F7F7F.
        device->SetRenderState(D3DRS_BLENDFACTOR, b * 0x01010101u);
    } else {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    // Pixels whose alpha is 0 are dropped, which cuts out the picture's transparent parts even
    // with blending off.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

void CVisualEffect::CheckBlendFactor(IDirect3DDevice9* device) {
    D3DCAPS9 caps;
    if (device->GetDeviceCaps(&caps) == D3D_OK && (caps.SrcBlendCaps & D3DPBLENDCAPS_BLENDFACTOR) != 0) {
        BlendFactorMode = 1;
    }
}

int CVisualEffect::AnimationSteps() {
    if (!Preset) {
        return 0;
    }
    const ShapeRecord* shapes = GetNewShapes();
    // Sensitivity 70 asks for a size of at least about 0.3; 100 accepts 0.
    const float threshold = 1.0f - static_cast<float>(Preset->nRespSensitivity) * 0.01f;
    bool qualifies = false;
    for (int i = 0; shapes && i < NewShapeCount && !qualifies; ++i) {
        const ShapeRecord& s = shapes[i];
        qualifies =
            Preset->fRespFreqMin <= s.frequency && s.frequency <= Preset->fRespFreqMax && s.size >= threshold;
    }
    // Quiet frames leave the accumulator untouched, so a partly earned step survives until sound
    // returns.
    if (!qualifies) {
        return 0;
    }
    const float rate = EffectHost().MeasuredFrameRate();
    if (rate != 0.0f) {
        // Speed 30 at 60 frames per second adds 0.5, one step every second frame.
        AnimationAccumulator += static_cast<float>(Preset->nShapeChangeSpeed) / rate;
    }
    if (!(AnimationAccumulator >= 1.0f)) {
        return 0;
    }
    // A speed far beyond any slider still steps in whole images without overflowing.
    const int n = static_cast<int>(std::fmin(AnimationAccumulator, 1.0e6f));
    // Only whole steps are taken out: 2.5 returns 2 and carries 0.5 forward.
    AnimationAccumulator -= static_cast<float>(n);
    return n;
}
