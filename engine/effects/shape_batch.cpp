// Shape quads and the batches that draw up to a hundred of them in one call.
#include "core/d3d/dx_resources.h"
#include "engine/effects/visual_effect.h"

// `size` is half the quad's extent before FitAspect and the image's scales shape it. The corners
// go out as left and right of the v = 0 edge, then of the v = 1 edge, the order that the index
// pattern 0 1 2, 2 1 3 from CShapeEffect::CreateResources relies on.
bool CVisualEffect::BuildShapeQuad(float cx, float cy, float z, float size, std::uint8_t red,
                                   std::uint8_t green, std::uint8_t blue, float scaleX, float scaleY,
                                   ShapeVertex* out) const {
    float w = 0.0f, h = 0.0f;
    FitAspect(size, &w, &h, false);
    w *= scaleX;
    h *= scaleY;
    const D3DCOLOR colour = OpaqueColour(red, green, blue);
    out[0] = {cx - w, cy + h, z, colour, 0.0f, 0.0f};
    out[1] = {cx + w, cy + h, z, colour, 1.0f, 0.0f};
    out[2] = {cx - w, cy - h, z, colour, 0.0f, 1.0f};
    out[3] = {cx + w, cy - h, z, colour, 1.0f, 1.0f};
    return true;
}

bool CVisualEffect::DrawQuadBatch(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib, YDXTexture* texture,
                                  float blendFactor) {
    return DrawIndexedBatch(device, vb, ib, texture, blendFactor, kShapeVertexFvf, sizeof(ShapeVertex), true);
}

bool CVisualEffect::DrawColourList(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib, YDXTexture* texture,
                                   float blendFactor) {
    return DrawIndexedBatch(device, vb, ib, texture, blendFactor, kColourVertexFvf, sizeof(ColourVertex),
                            false);
}

// The counts come from BatchVertexCount and BatchPrimitiveCount, not from arguments, so they must
// describe the contents of `vb` before the call. When the scene cannot begin, the batch is skipped
// and the result is still true, so callers cannot tell it from a drawn one.
bool CVisualEffect::DrawIndexedBatch(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib, YDXTexture* texture,
                                     float blendFactor, DWORD fvf, UINT stride, bool pointMips) {
    if (device->BeginScene() != D3D_OK) {
        return true;
    }
    SetRenderStates(device, blendFactor);
    if (pointMips) {
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    }
    device->SetTexture(0, texture ? texture->GetInterface() : nullptr);
    device->SetFVF(fvf);
    device->SetStreamSource(0, vb->GetInterface(), 0, stride);
    device->SetPixelShader(nullptr);
    device->SetIndices(ib->GetInterface());
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(BatchVertexCount), 0,
                                 static_cast<UINT>(BatchPrimitiveCount));
    // Blending, depth, the texture and the mip filter are switched off here so that later draws do
    // not inherit this batch's states.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, nullptr);
    if (pointMips) {
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    device->EndScene();
    return true;
}
