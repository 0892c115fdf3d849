// The "Original" effect: each note sits at its stereo position (across) and its pitch (up, on the
// logarithmic axis) and leaves by the preset's delay mode: it stays and fades in place, flows off
// in a direction, flies towards the viewer or away from it, or, with no mode, stays as it is. Stay
// and flow keep their trails in two feedback render targets that survive from frame to frame.
#pragma once

#include <cstdint>

#include "core/d3d/dx_device.h"
#include "engine/effects/shape_effect.h"

class COriginalEffect : public CShapeEffect {
public:
    COriginalEffect() = default;
    ~COriginalEffect() override;

    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData* preset) override;
    bool CreateResources(IDirect3DDevice9* device) override;
    void ReleaseResources() override;
    bool Render() override;
    // Unseen, the trail is still drawn, moved and faded, as it is a picture made over many frames;
    // only its showing on the screen's target is left out.
    void AdvanceUnseen() override;
    void ResetTargets() override;

    // The frame's new shapes go to the end of the live list (stay, flow, zoom out) or, taken from
    // the last, to its front (none, zoom in): far shapes draw under nearer ones.
    bool AddShapes(ShapeRecord* records, int count) override;
    // Zoom modes move the shape in depth and fade it; the other modes draw it as it is.
    ShapeState FadeShape(const ShapeRecord& shape, double now) override;
    // The perspective of the zoom modes.
    void SetPerspective(IDirect3DDevice9* device);
    // The grey to subtract from the trail this frame so that a level falls from `from` to `to` in
    // about `frames` frames, in whole steps.
    D3DCOLOR FadeStep(int from, int to, float frames);
    // Moves and fades the trail once per frame: the quad that redraws it from its copy.
    bool BuildFeedbackQuad(IDirect3DDevice9* device, YDXVB* vb);

    float FeedbackMoveAccumulator = 0.0f;
    float FadeStepAccumulator = 0.0f;

protected:
    void PlaceShape(ShapeRecord& shape, const NoteRecord& note) override;
    void SetShapeTransforms(IDirect3DDevice9* device) override;
    std::uint8_t& GroupCounter() override;

private:
    bool ZoomMode() const;
    bool FeedbackMode() const;
    // Makes the two trail targets (cleared) unless they exist; false when they cannot be made.
    bool MakeFeedbackTargets();
    // The target holding the trail, and the other one, which the next trail is drawn into.
    YDXTexture& Trail() { return TrailIndex == 0 ? FeedbackA : FeedbackB; }
    YDXTexture& Spare() { return TrailIndex == 0 ? FeedbackB : FeedbackA; }
    // This frame's shapes into the trail, the trail shown on the bound target when `show`, then
    // moved and faded for the next frame. False when the trail cannot be made or drawn into.
    bool DrawTrail(bool show);
    // Draws into `texture` between a redirect and its restore; false when it could not be bound.
    template <class Draw>
    bool DrawInto(YDXTexture& texture, Draw draw);
    void ShowFeedback(IDirect3DDevice9* device, YDXVB* vb, YDXTexture* texture);
    void CopyFeedback(IDirect3DDevice9* device, YDXVB* vb, YDXTexture* texture);
    void DrawFeedbackQuad(IDirect3DDevice9* device, YDXVB* vb, YDXIB* ib, YDXTexture* texture, bool linear);
    void DrawFullQuad(IDirect3DDevice9* device, YDXVB* vb, YDXTexture* texture, bool additive,
                      bool alphaTest);

    YDXIB FeedbackIB;
    YDXVB FeedbackVB;
    YDXVB ShowQuadVB;
    YDXVB CopyQuadVB;
    YDXTexture FeedbackA;
    YDXTexture FeedbackB;
    int TrailIndex = 0;
};
