#include "engine/effects/ray_effect.h"

#include <utility>

#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

CRayEffect::CRayEffect(int verticesPerShape, std::vector<std::uint16_t> pattern)
    : VerticesPerShape(verticesPerShape), Pattern(std::move(pattern)),
      RayStaging(static_cast<std::size_t>(verticesPerShape) * kBatchQuads) {}

CRayEffect::~CRayEffect() = default;

bool CRayEffect::CreateResources(IDirect3DDevice9* device) {
    ReleaseResources();
    Device = device;
    const auto vertices = static_cast<UINT>(VerticesPerShape * kBatchQuads);
    const auto indices = static_cast<UINT>(Pattern.size() * kBatchQuads);
    void* data = nullptr;
    if (!RayVB.Create(device, vertices * sizeof(ColourVertex), 0, kColourVertexFvf, D3DPOOL_MANAGED) ||
        !RayIB.Create(device, indices * sizeof(std::uint16_t), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED) ||
        !RayIB.Lock(&data)) {
        return false;
    }
    auto* out = static_cast<std::uint16_t*>(data);
    for (int k = 0; k < kBatchQuads; ++k) {
        for (std::uint16_t i : Pattern) {
            *out++ = static_cast<std::uint16_t>(k * VerticesPerShape + i);
        }
    }
    RayIB.Unlock();
    if (!BackgroundVB.Create(device, 4 * sizeof(BackgroundVertex), 0, kBackgroundVertexFvf,
                             D3DPOOL_MANAGED) ||
        !BackgroundIB.Create(device, 6 * sizeof(std::uint16_t), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED) ||
        !LoadBackground(&BackgroundVB, &BackgroundIB)) {
        return false;
    }
    CheckBlendFactor(device);
    return true;
}

void CRayEffect::ReleaseResources() {
    CShapeEffect::ReleaseResources();
    RayVB.ReleaseWrapped();
    RayIB.ReleaseWrapped();
}

bool CRayEffect::FlushRays(int pending, float blend) {
    if (!FillBatch(RayVB, RayStaging, VerticesPerShape * pending,
                   static_cast<int>(Pattern.size()) * pending)) {
        return false;
    }
    SetTransforms(Device);
    DrawColourList(Device, &RayVB, &RayIB, nullptr, blend);
    return true;
}

bool CRayEffect::RenderLiveRays(IDirect3DDevice9* device, bool draw) {
    double now = 0.0;
    if (const LivePass pass = StartLivePass(device, &now); pass != LivePass::Draw) {
        return pass == LivePass::Nothing;
    }
    // Every ray has a group of its own, and each group was once a batch of its own because its
    // blend factor may differ. Neighbouring rays share a batch where that changes nothing: the
    // render states do not use the blend factor (additive blending, or a device without constant
    // blending), or the rays fade alike (those born in one frame). The same vertices go out in the
    // same order with the same states, in far fewer draws.
    const bool blendUsed = Preset->bAlphaBlend == 0 && BlendFactorMode == 1;
    int lastGroup = -1;
    int groupCount = 0;
    int pending = 0;
    float blend = 1.0f;
    for (auto it = Live.begin(); it != Live.end();) {
        if (it->textureGroup != lastGroup) {
            lastGroup = it->textureGroup;
            groupCount = 0;
        }
        const ShapeState state = FadeShape(*it, now);
        if (state.expired) {
            it = Live.erase(it);
            continue;
        }
        // A group draws at most a batch of rays; the rest stay alive unseen this frame.
        if (draw && groupCount < kBatchQuads) {
            const bool joins = pending < kBatchQuads && (!blendUsed || state.blend == blend);
            if (pending > 0 && !joins) {
                if (!FlushRays(pending, blend)) {
                    return false;
                }
                pending = 0;
            }
            blend = state.blend;
            BuildRay(*it, state, &RayStaging[static_cast<std::size_t>(pending * VerticesPerShape)]);
            ++pending;
            ++groupCount;
        }
        ++it;
    }
    return pending == 0 || FlushRays(pending, blend);
}
