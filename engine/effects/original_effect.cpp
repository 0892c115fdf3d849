/*
 * Draws the notes as shapes in one of three ways, chosen by the preset's delay mode: as placed,
 * flying through a perspective (zoom), or as a trail. For a trail the shapes are drawn into one of
 * two render targets, that picture is shown over the background, and it is then moved and faded
 * for the next frame while the shapes themselves are dropped. Frames that are not shown only
 * collect shapes and times, which CatchUpTrail later puts into the trail in two halves.
 * TrailIndex, UnseenFrames and the two accumulators carry over from frame to frame, so the order
 * of drawing, showing and moving matters.
 */
#include "engine/effects/original_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>

#include "engine/analysis/note_analyzer.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/effect_host.h"
#include "engine/engine_globals.h"
#include "platform/d3d/d3dx9.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

// Runs from 0 to 63 and is shared by all instances of the effect.
std::uint8_t originalGroupCounter = 0;

// Zoom shapes leave at the near and far planes of the perspective.
constexpr float kNearLimit = -3.0f;
// SetPerspective puts the eye at z = -4.2 with planes 1.2 and 12.2 in front of it, which lie at -3
// and 8. Both limits must follow a change to any of those numbers.
constexpr float kFarLimit = 8.0f;

// Direct3D 9 puts pixel centres at whole coordinates and texel centres at halves, so the quad is
// shifted by half a pixel to make texels and pixels coincide. Without that shift, point sampling
// could pick a neighbouring texel.
void FullTargetQuad(ScreenVertex* out, float width, float height) {
    const float w = width - 0.5f, h = height - 0.5f;
    constexpr D3DCOLOR kWhiteNoAlpha = 0x00FFFFFFu;
    out[0] = {-0.5f, -0.5f, 0.0f, 1.0f, kWhiteNoAlpha, 0.0f, 0.0f};
    out[1] = {w, -0.5f, 0.0f, 1.0f, kWhiteNoAlpha, 1.0f, 0.0f};
    out[2] = {-0.5f, h, 0.0f, 1.0f, kWhiteNoAlpha, 0.0f, 1.0f};
    out[3] = {-0.5f, h, 0.0f, 1.0f, kWhiteNoAlpha, 0.0f, 1.0f};
    out[4] = {w, -0.5f, 0.0f, 1.0f, kWhiteNoAlpha, 1.0f, 0.0f};
    out[5] = {w, h, 0.0f, 1.0f, kWhiteNoAlpha, 1.0f, 1.0f};
}

// Stage 0 colour := texture op `colourArg2`, alpha := texture (op `alphaOp` with the diffuse).
void SetStage(IDirect3DDevice9* device, D3DTEXTUREOP colourOp, DWORD colourArg2, D3DTEXTUREOP alphaOp) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, colourArg2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

} // namespace

COriginalEffect::~COriginalEffect() = default;

std::uint8_t& COriginalEffect::GroupCounter() {
    return originalGroupCounter;
}

bool COriginalEffect::ZoomMode() const {
    return Preset && (Preset->eDelayMode == kDelayZoomIn || Preset->eDelayMode == kDelayZoomOut);
}

// Anything that is neither none nor a zoom counts as a trail, so a new delay mode would take the
// trail's path unless it is excluded here.
bool COriginalEffect::FeedbackMode() const {
    return Preset && Preset->eDelayMode != kDelayNone && !ZoomMode();
}

ControlEnableRecord* COriginalEffect::GetCaps(ControlEnableRecord* rec, const PresetData* preset) {
    for (int i = 0; i <= 27; ++i) {
        // Entry 24 keeps whatever the caller had in it.
        if (i != 24) {
            rec->entries[i] = 0;
        }
    }
    for (int i : {kEnableMixShape, kEnableInvertColour, kEnableRotateScreen, kEnableShapeSize,
                  kEnableShapeNumber, kEnableSizeContrast, kEnableAlphaBlend}) {
        rec->entries[i] = 1;
    }
    const int animated = preset && preset->bImageShape && preset->bAnimateShape ? 1 : 0;
    rec->entries[kEnableAnimationSpeed] = animated;
    rec->entries[kEnableAnimationResponse] = animated;
    // Without a preset the column is filled as for a preset with no delay.
    const int mode = preset ? preset->eDelayMode : kDelayNone;
    rec->entries[kEnableFadeStartValue] = mode == kDelayNone || mode == kDelayFlow ? 0 : 1;
    rec->entries[kEnableFadeTime] = mode == kDelayStay ? 1 : 0;
    return rec;
}

bool COriginalEffect::CreateResources(IDirect3DDevice9* device) {
    if (!CShapeEffect::CreateResources(device)) {
        return false;
    }
    // These two quads cover the whole target and are filled once. Managed buffers survive a device
    // reset, unlike the trail targets, which live in the default pool.
    for (YDXVB* quad : {&ShowQuadVB, &CopyQuadVB}) {
        void* data = nullptr;
        if (!quad->Create(device, 6 * sizeof(ScreenVertex), 0, kScreenVertexFvf, D3DPOOL_MANAGED) ||
            !quad->Lock(&data)) {
            return false;
        }
        FullTargetQuad(static_cast<ScreenVertex*>(data), TargetWidth, TargetHeight);
        quad->Unlock();
    }
    // The vertices of this quad are left unwritten here, since BuildFeedbackQuad fills them for
    // every move; only the indices, two triangles over four corners, are fixed.
    void* data = nullptr;
    if (!FeedbackVB.Create(device, 4 * sizeof(ScreenVertex), 0, kScreenVertexFvf, D3DPOOL_MANAGED) ||
        !FeedbackIB.Create(device, 6 * sizeof(std::uint16_t), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED) ||
        !FeedbackIB.Lock(&data)) {
        return false;
    }
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, indices, sizeof indices);
    FeedbackIB.Unlock();
    // The trail targets are made when a delay mode first needs them (presets that stay or flow).
    if (SurplusPasses.load(std::memory_order_relaxed) && !MakeFeedbackTargets()) {
        return false;
    }
    CheckBlendFactor(device);
    return true;
}

bool COriginalEffect::MakeFeedbackTargets() {
    // Both targets exist or neither does: a failed creation releases the pair, so that the next
    // call starts afresh.
    if (FeedbackA.GetInterface() && FeedbackB.GetInterface()) {
        return true;
    }
    const auto width = static_cast<UINT>(TargetWidth);
    const auto height = static_cast<UINT>(TargetHeight);
    if (!Device ||
        !FeedbackA.Create(Device, width, height, 1, D3DUSAGE_RENDERTARGET, TargetFormat, D3DPOOL_DEFAULT) ||
        !FeedbackB.Create(Device, width, height, 1, D3DUSAGE_RENDERTARGET, TargetFormat, D3DPOOL_DEFAULT)) {
        FeedbackA.ReleaseWrapped();
        FeedbackB.ReleaseWrapped();
        return false;
    }
    // A new render target has undefined contents, so both are cleared before a trail is drawn into
    // them or read from them.
    TrailIndex = 0;
    ResetTargets();
    return true;
}

void COriginalEffect::ReleaseResources() {
    CShapeEffect::ReleaseResources();
    FeedbackIB.ReleaseWrapped();
    FeedbackVB.ReleaseWrapped();
    ShowQuadVB.ReleaseWrapped();
    CopyQuadVB.ReleaseWrapped();
    FeedbackA.ReleaseWrapped();
    FeedbackB.ReleaseWrapped();
    TrailIndex = 0;
    UnseenFrames = 0;
}

// Runs draw with the texture as the render target. When the target cannot be set, draw is not
// called and the result is false.
template <class Draw>
bool COriginalEffect::DrawInto(YDXTexture& texture, Draw draw) {
    RenderTargetState state;
    if (!Device || !BeginRenderToTexture(Device, texture.GetInterface(), nullptr, &state)) {
        return false;
    }
    draw();
    EndRenderToTexture(Device, &state);
    return true;
}

void COriginalEffect::ResetTargets() {
    for (YDXTexture* texture : {&FeedbackA, &FeedbackB}) {
        DrawInto(*texture, [this] {
            // Alpha 0 too: an empty trail lets the background through.
            Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
            if (Device->BeginScene() == D3D_OK) {
                Device->EndScene();
            }
        });
    }
    // The shapes of unseen frames belonged to the trail just cleared.
    if (UnseenFrames > 0) {
        Live.clear();
        UnseenFrames = 0;
    }
}

void COriginalEffect::PlaceShape(ShapeRecord& shape, const NoteRecord& note) {
    const bool zoom = ZoomMode();
    shape.level = note.level * (zoom ? 2.55f : 1.7f);
    shape.x = (shape.pan / 15.0f) * static_cast<float>(Preset->nWidth) * 0.01f;
    shape.y = -LogFrequencyAxis(shape.frequency) * static_cast<float>(Preset->nHeight) * 0.02f;
    // A zoom-in starts behind the picture plane and comes towards the eye, which is on the
    // negative side; a zoom-out starts in front of the plane and recedes.
    shape.z = Preset->eDelayMode == kDelayZoomIn ? 0.5f : Preset->eDelayMode == kDelayZoomOut ? -0.5f : 0.0f;
    // A frozen size ignores loudness: nShapeSize 50 gives 0.6. Otherwise a note level of 60
    // outside zoom becomes 102 and gives about 0.51 at the same setting, or about 0.87 with 4096
    // spectrum points.
    if (Options->bSizeFreeze == 1) {
        shape.size = static_cast<float>(Preset->nShapeSize) * 0.012f;
    } else {
        shape.size = shape.level * 0.8f * 0.012592593f * static_cast<float>(Preset->nShapeSize) * 0.01f;
        if (SpectrumPoints == 4096) {
            shape.size *= 1.7f;
        }
    }
}

bool COriginalEffect::AddShapes(ShapeRecord* records, int count) {
    const int mode = Preset ? Preset->eDelayMode : kDelayNone;
    const bool toEnd = mode == kDelayStay || mode == kDelayFlow || mode == kDelayZoomOut;
    // CatchUpTrail cuts the live list at the first younger shape, so a trail needs its shapes
    // ordered from oldest to newest. The modes not named here put new shapes at the front instead.
    if (toEnd) {
        return CShapeEffect::AddShapes(records, count);
    }
    const double now = EffectHost().Now();
    // With the counter at 62, three shapes get groups 62, 63 and 0 in per-shape mode; otherwise
    // all three get 62 and the counter moves on to 63 once for the whole frame.
    const bool perShape = NoteSource && NoteSource->MainToneMode == 1;
    // Stamped in the frame's order, then put at the front from the last, so they keep that order.
    for (int i = 0; i < count; ++i) {
        records[i].birth = now;
        records[i].textureGroup = originalGroupCounter;
        records[i].imageIndex = -1;
        if (perShape) {
            originalGroupCounter = static_cast<std::uint8_t>((originalGroupCounter + 1) % 64);
        }
    }
    if (!perShape) {
        originalGroupCounter = static_cast<std::uint8_t>((originalGroupCounter + 1) % 64);
    }
    for (int i = count - 1; i >= 0; --i) {
        Live.push_front(std::move(records[i]));
    }
    TrimLiveShapes(false);
    return true;
}

ShapeState COriginalEffect::FadeShape(const ShapeRecord& shape, double now) {
    ShapeState state;
    state.x = shape.x;
    state.y = shape.y;
    state.z = shape.z;
    state.size = shape.size;
    state.red = shape.red;
    state.green = shape.green;
    state.blue = shape.blue;
    // Outside zoom a shape stays as it was placed and does not expire here; in a trail it is the
    // picture that moves and fades, not the shape.
    if (!ZoomMode()) {
        return state;
    }
    // e reaches 1 when the elapsed time multiplied by nFoSpeed is 5000. By then a zoom-in has gone
    // from 0.5 to the near limit of -3, while a zoom-out passes the far limit at about 0.77.
    const double e = (now - shape.birth) * Preset->nFoSpeed * 0.2 * 0.001;
    const bool zoomIn = Preset->eDelayMode == kDelayZoomIn;
    state.z = static_cast<float>(zoomIn ? shape.z - 3.5 * e : shape.z + 11.0 * e);
    // Only 70 percent of the way from start to end value is covered at e = 1: from 100 to 0, the
    // share is 0.65 at e = 0.5 and 0.3 at e = 1.
    const auto p = static_cast<float>(
        (Preset->nFoStartValue + (Preset->nFoEndValue - Preset->nFoStartValue) * 0.7 * e) * 0.01);
    if (state.z < kNearLimit || state.z > kFarLimit || p < 0.0f) {
        state.expired = true;
        return state;
    }
    FadeColour(state, shape, p, Preset->bAlphaBlend, BlendFactorMode);
    return state;
}

void COriginalEffect::SetPerspective(IDirect3DDevice9* device) {
    // Height over width, 0.5625 for 1920 by 1080. An empty view gives 1, which keeps the divisions
    // below from dividing by zero.
    AspectRatio = ViewWidth > 0.0f && ViewHeight > 0.0f ? ViewHeight / ViewWidth : 1.0f;
    const float px = -static_cast<float>(Preset->nPanningx) * 0.04f / AspectRatio;
    const float py = -static_cast<float>(Preset->nPanningy) * 0.04f / AspectRatio;
    // Eye and target shift together, so panning slides the view sideways without turning it.
    const D3DXVECTOR3 eye{px, py, -4.2f}, at{px, py, 0.0f}, up{0.0f, 1.0f, 0.0f};
    D3DXMATRIX view, world, projection, product;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixRotationZ(&world, static_cast<float>(Preset->nRotateScr & 3) * -1.5707964f);
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.2f, 12.2f);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // Direct3D multiplies row vectors from the left, so the world matrix comes first and the
    // projection last.
    D3DXMatrixMultiply(&product, &world, &view);
    D3DXMatrixMultiply(&product, &product, &projection);
    std::memcpy(WorldViewProjection, product.m, sizeof WorldViewProjection);
}

void COriginalEffect::SetShapeTransforms(IDirect3DDevice9* device) {
    if (ZoomMode()) {
        SetPerspective(device);
    } else {
        SetTransforms(device);
    }
}

D3DCOLOR COriginalEffect::FadeStep(int from, int to, float frames) {
    // A frame count beyond any real fade (or not a number) fades by nothing rather than overflowing.
    const int n = std::isfinite(frames) ? static_cast<int>(std::clamp(frames, -1.0e9f, 1.0e9f)) : 0;
    // A count that truncates to 0, or a start level of 0, takes all 255 levels off at once.
    if (n == 0 || from == 0) {
        return 0xFFFFFFFFu;
    }
    const int range = from - to;
    int k = 0;
    if (range >= 1) {
        for (int candidate = 1; candidate <= range; ++candidate) {
            // The division rounds up. A candidate equal to the range needs one step, so an n of at
            // least 1 always finds a size.
            const int steps = (range + candidate - 1) / candidate;
            if (steps <= n) {
                k = candidate;
                FadeStepAccumulator += static_cast<float>(steps) / static_cast<float>(n);
                break;
            }
        }
    }
    // Written as a negation so that a value that is not a number also ends here.
    if (!(FadeStepAccumulator >= 1.0f)) {
        return 0;
    }
    const int i = static_cast<int>(std::fmin(FadeStepAccumulator, 1.0e6f));
    // The fraction stays for later calls; dropping it would make long fades slower than asked.
    FadeStepAccumulator -= static_cast<float>(i);
    const auto s = static_cast<D3DCOLOR>((i * k) & 0xFF);
    // The same amount goes into all four channels, so alpha fades along with the colour.
    return s * 0x01010101u;
}

COriginalEffect::TrailStep COriginalEffect::NextTrailStep() {
    TrailStep step;
    const float measured = EffectHost().MeasuredFrameRate();
    // Ties the trail's speed to time instead of frames. With a target rate of 60, a measured rate
    // of 120 adds 0.5 and moves the trail every second frame, while 30 adds 2 and moves it twice
    // as far at once. A measured rate of 0 adds nothing.
    if (measured != 0.0f) {
        FeedbackMoveAccumulator +=
            static_cast<float>(TargetFrameRate.load(std::memory_order_relaxed)) / measured;
    }
    if (!(FeedbackMoveAccumulator >= 1.0f)) {
        return step;
    }
    const int i = static_cast<int>(std::fmin(FeedbackMoveAccumulator, 1.0e6f));
    FeedbackMoveAccumulator -= static_cast<float>(i);
    const float shift = static_cast<float>(i) * static_cast<float>(Preset->nFoSpeed);
    D3DCOLOR fade = 0;
    if (Preset->eDelayMode == kDelayStay) {
        // The measured rate times the fade time is the number of frames the fade may take.
        fade = FadeStep(255, 0, measured * Preset->fFoTime);
    } else if (Preset->eDelayMode == kDelayFlow && shift != 0.0f) {
        // A flow at speed 0 neither moves nor fades: there is no distance to cross.
        const int from = static_cast<int>(Preset->nFoStartValue * 0.01f * 255.0f);
        const int to = static_cast<int>(Preset->nFoEndValue * 0.01f * 255.0f);
        const float panX = static_cast<float>(Preset->nPanningx) * 0.02f;
        const float panY = static_cast<float>(Preset->nPanningy) * 0.02f;
        // The distance runs from the panned centre to the edge the flow heads for, and divided by
        // the shift it gives the number of moves until the fade is complete. At a width of 1920
        // and nPanningx 25, panX is 0.5: a flow to the left has 1440 pixels to cross, one to the
        // right 480.
        float distance = 0.0f;
        switch (Preset->eFoFlow) {
        case kFlowLeft:
            distance = (panX + 1.0f) * ViewWidth * 0.5f;
            break;
        case kFlowRight:
            distance = (1.0f - panX) * ViewWidth * 0.5f;
            break;
        case kFlowUp:
            distance = (1.0f - panY) * ViewHeight * 0.5f;
            break;
        case kFlowDown:
            distance = (panY + 1.0f) * ViewHeight * 0.5f;
            break;
        default:
            return step;
        }
        fade = FadeStep(from, to, distance / shift);
        step.shift = shift;
    }
    step.fade = static_cast<int>(fade & 0xFFu);
    return step;
}

bool COriginalEffect::BuildFeedbackQuad(IDirect3DDevice9* device, YDXVB* vb, int frames) {
    (void)device;
    void* data = nullptr;
    // Locking comes before any call to NextTrailStep, so a failed lock leaves the accumulators
    // untouched.
    if (!vb->Lock(&data)) {
        return false;
    }
    // Frames' moves add up, and so do their fades: levels taken off one frame after another are taken
    // off at once, none falling below 0.
    float shift = 0.0f;
    int fade = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const TrailStep step = NextTrailStep();
        shift += step.shift;
        fade = std::min(fade + step.fade, 255);
    }
    // Only the corners move; the texture coordinates stay, so the whole picture slides by the
    // shift in pixels and leaves an uncovered strip behind it.
    float left = -0.5f, top = -0.5f, right = TargetWidth - 0.5f, bottom = TargetHeight - 0.5f;
    if (Preset->eDelayMode == kDelayFlow) {
        switch (Preset->eFoFlow) {
        case kFlowLeft:
            left -= shift;
            right -= shift;
            break;
        case kFlowRight:
            left += shift;
            right += shift;
            break;
        case kFlowUp:
            top -= shift;
            bottom -= shift;
            break;
        case kFlowDown:
            top += shift;
            bottom += shift;
            break;
        default:
            break;
        }
    }
    // The cap at 255 above matters here: a larger fade would carry from one channel into the next.
    const D3DCOLOR colour = static_cast<D3DCOLOR>(fade) * 0x01010101u;
    auto* out = static_cast<ScreenVertex*>(data);
    out[0] = {left, top, 0.0f, 1.0f, colour, 0.0f, 0.0f};
    out[1] = {right, top, 0.0f, 1.0f, colour, 1.0f, 0.0f};
    out[2] = {left, bottom, 0.0f, 1.0f, colour, 0.0f, 1.0f};
    out[3] = {right, bottom, 0.0f, 1.0f, colour, 1.0f, 1.0f};
    vb->Unlock();
    return true;
}

void COriginalEffect::DrawFullQuad(IDirect3DDevice9* device, YDXVB* vb, YDXTexture* texture, bool additive,
                                   bool alphaTest) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    if (device->BeginScene() != D3D_OK) {
        return;
    }
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    // Adding sums the trail onto the background, so its black pixels change nothing and no alpha
    // test is needed.
    if (additive) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        SetStage(device, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTOP_MODULATE);
    } else {
        // Without blending the trail replaces what is beneath it. The alpha test then drops pixels
        // with alpha below 8, so the background shows through the empty parts.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest ? TRUE : FALSE);
        device->SetRenderState(D3DRS_ALPHAREF, 8);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        // Alpha comes from the texture alone. The full-target quads carry a diffuse alpha of 0,
        // and multiplying by it would make every pixel fail the test.
        SetStage(device, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTOP_SELECTARG1);
    }
    device->SetTexture(0, texture->GetInterface());
    device->SetFVF(kScreenVertexFvf);
    device->SetStreamSource(0, vb->GetInterface(), 0, sizeof(ScreenVertex));
    device->SetPixelShader(nullptr);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // The texture is unbound because it may be the render target of the next pass, and Direct3D 9
    // does not allow reading and writing the same texture at once.
    device->SetTexture(0, nullptr);
    device->EndScene();
}

void COriginalEffect::ShowFeedback(IDirect3DDevice9* device, YDXVB* vb, YDXTexture* texture) {
    const bool additive = Preset->bAlphaBlend != 0;
    DrawFullQuad(device, vb, texture, additive, !additive);
}

// With neither blending nor alpha test, faint pixels and their alpha are carried over unchanged.
void COriginalEffect::CopyFeedback(IDirect3DDevice9* device, YDXVB* vb, YDXTexture* texture) {
    DrawFullQuad(device, vb, texture, false, false);
}

void COriginalEffect::DrawFeedbackQuad(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib, YDXTexture* texture,
                                       bool linear) {
    if (device->BeginScene() != D3D_OK) {
        return;
    }
    const DWORD filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // Texture minus diffuse, stopping at 0: with a fade of 3, a level of 10 becomes 7 and a level
    // of 2 becomes 0. Alpha is treated alike, so a faded trail ends up transparent as well as
    // black.
    SetStage(device, D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTOP_SUBTRACT);
    device->SetTexture(0, texture->GetInterface());
    device->SetFVF(kScreenVertexFvf);
    device->SetStreamSource(0, vb->GetInterface(), 0, sizeof(ScreenVertex));
    device->SetPixelShader(nullptr);
    device->SetIndices(ib->GetInterface());
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, nullptr);
    device->EndScene();
}

bool COriginalEffect::Render() {
    if (!Device || !Preset || !Options) {
        return false;
    }
    SetTransforms(Device);
    const bool surplus = SurplusPasses.load(std::memory_order_relaxed);
    // The background clears the whole target itself; the clear before it is one of the earlier
    // builds' passes.
    if (surplus) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }
    DrawBackground(Device, &BackgroundVB, &BackgroundIB);
    // On leaving a trail mode only the count of unseen frames is dropped; their shapes stay in the
    // live list and are drawn like the others.
    if (!FeedbackMode()) {
        UnseenFrames = 0;
        return RenderLiveShapes(Device);
    }
    return DrawTrail();
}

// Does a frame's bookkeeping without showing it. In a trail mode the shapes gather until
// kUnseenFramesPerMove frames are waiting, and one move then serves for all of them.
void COriginalEffect::AdvanceUnseen() {
    if (!Device || !Preset || !Options) {
        return;
    }
    if (!FeedbackMode()) {
        // Shapes left by unseen frames of a trail stay live as any shape of this mode.
        UnseenFrames = 0;
        RenderLiveShapes(Device, false);
        return;
    }
    if (!MakeFeedbackTargets()) {
        return;
    }
    // The frame's shapes go live and take their images now, as they would drawn; they stay in the
    // live list until the trail takes them.
    if (!RenderLiveShapes(Device, false)) {
        return;
    }
    // The index stays below kUnseenFramesPerMove because CatchUpTrail resets the count as soon as
    // it gets there.
    UnseenBirths[static_cast<std::size_t>(UnseenFrames)] = EffectHost().Now();
    if (++UnseenFrames >= kUnseenFramesPerMove) {
        CatchUpTrail();
    }
}

bool COriginalEffect::CatchUpTrail() {
    if (UnseenFrames == 0) {
        return true;
    }
    const int frames = UnseenFrames;
    // Reset before any drawing, so a failed pass does not make the next call replay the same
    // frames.
    UnseenFrames = 0;
    // Drawn every frame, a frame's shapes would have moved and faded once for every frame since. Put
    // into the trail before the move of all the frames, the older half of them is moved and faded
    // as much or a frame or two more; after it, the newer half as much or a frame or two less. Left
    // all before, the trail would come out a few percent fainter.
    const double olderUntil = UnseenBirths[static_cast<std::size_t>((frames + 1) / 2 - 1)];
    // With 5 frames waiting, olderUntil is the time of the third, so three frames count as older
    // and two as newer. A single frame is wholly older, leaving nothing for the second pass.
    const auto newerFrom = std::find_if(Live.begin(), Live.end(), [olderUntil](const ShapeRecord& shape) {
        return shape.birth > olderUntil;
    });
    std::list<ShapeRecord> newer;
    // The newer shapes are taken out of Live because PassLiveShapes works on that list; splice
    // relinks them without copying.
    newer.splice(newer.begin(), Live, newerFrom, Live.end());
    const double now = EffectHost().Now();
    bool passed = true;
    DrawInto(Trail(), [&] { passed = PassLiveShapes(Device, now, true); });
    Live.clear();
    if (!passed) {
        return false;
    }
    MoveTrail(frames);
    Live.swap(newer);
    // Trail() has to be asked again here: MoveTrail may have swapped the targets, and a reference
    // kept from the first pass would then point to the spare.
    DrawInto(Trail(), [&] { passed = PassLiveShapes(Device, now, true); });
    Live.clear();
    return passed;
}

bool COriginalEffect::DrawTrail() {
    if (!MakeFeedbackTargets() || !CatchUpTrail()) {
        return false;
    }
    // Fetched only after CatchUpTrail, which may have swapped the targets.
    YDXTexture& trail = Trail();
    bool passed = true;
    DrawInto(trail, [&] { passed = RenderLiveShapes(Device); });
    // The trail keeps the picture of this frame's shapes; the shapes themselves are done with.
    Live.clear();
    if (!passed) {
        return false;
    }
    // Showing comes before moving, so this frame's shapes appear where they were placed and at
    // full strength; the move prepares the picture for the next frame.
    ShowFeedback(Device, &ShowQuadVB, &trail);
    MoveTrail(1);
    return true;
}

void COriginalEffect::MoveTrail(int frames) {
    ++TrailMoves;
    // Both references are taken before the index changes, so they keep their meaning through the
    // whole move.
    YDXTexture& trail = Trail();
    YDXTexture& spare = Spare();
    if (SurplusPasses.load(std::memory_order_relaxed)) {
        // Earlier builds copied the trail first and moved the copy back into the trail.
        DrawInto(spare, [&] { CopyFeedback(Device, &CopyQuadVB, &trail); });
        DrawInto(trail, [&] {
            Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
            if (BuildFeedbackQuad(Device, &FeedbackVB, frames)) {
                DrawFeedbackQuad(Device, &FeedbackVB, &FeedbackIB, &spare, false);
            }
        });
        // TrailIndex stays as it is on this path, since the moved picture ends up in the trail's
        // own target.
        return;
    }
    // The trail moved and faded straight into the other target, which becomes the trail: the same
    // pixels as a copy moved back, one full-target pass fewer.
    DrawInto(spare, [&] {
        // The moved quad does not cover the whole target, so the clear is what keeps the spare's
        // old picture out of the uncovered strip.
        Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
        if (BuildFeedbackQuad(Device, &FeedbackVB, frames)) {
            DrawFeedbackQuad(Device, &FeedbackVB, &FeedbackIB, &trail, false);
        }
    });
    TrailIndex = 1 - TrailIndex;
}
