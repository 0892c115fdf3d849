// The "Original" effect: each note sits at its stereo position (across) and its pitch (up, on the
// logarithmic axis) and leaves by the preset's delay mode: it stays and fades in place, flows off
// in a direction, flies towards the viewer or away from it, or, with no mode, stays as it is. Stay
// and flow keep their trails in two feedback render targets that survive from frame to frame.
#pragma once

#include <array>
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
    // only its showing on the screen's target is left out. The full-target pass that moves and fades
    // it is what costs, so unseen frames make it together, one pass for every kUnseenFramesPerMove
    // frames moving and fading the trail as far as those frames would, with their shapes put in
    // around it; a frame drawn (shown or captured) first brings the trail up to date.
    void AdvanceUnseen() override;
    static constexpr int kUnseenFramesPerMove = 8;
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
    // Moves and fades the trail once per frame: the quad that redraws it from its copy, moving and
    // fading it as `frames` frames in turn would.
    bool BuildFeedbackQuad(IDirect3DDevice9* device, YDXVB* vb, int frames = 1);

    float FeedbackMoveAccumulator = 0.0f;
    float FadeStepAccumulator = 0.0f;
    // The passes that moved and faded the trail: one per drawn frame, fewer unseen.
    std::uint64_t TrailMoves = 0;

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
    // One frame's move and fade of the trail: pixels to move (0 when it does not move this frame)
    // and levels to take off.
    struct TrailStep {
        float shift = 0.0f;
        int fade = 0;
    };
    TrailStep NextTrailStep();
    // This frame's shapes into the trail, the trail shown on the bound target, then moved and faded
    // for the next frame. False when the trail cannot be made or drawn into.
    bool DrawTrail();
    // The shapes of the unseen frames not yet in the trail drawn into it, and the trail moved and
    // faded for those frames; nothing when there are none. False as DrawTrail.
    bool CatchUpTrail();
    // The trail moved and faded for `frames` frames into the other target, which becomes the trail.
    void MoveTrail(int frames);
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
    // Unseen frames whose shapes wait in the live list and whose moves and fades are not yet made.
    int UnseenFrames = 0;
    // When each of those frames was played (the host's clock).
    std::array<double, kUnseenFramesPerMove> UnseenBirths{};
};
