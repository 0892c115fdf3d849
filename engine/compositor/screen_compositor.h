// The per-frame composition of every screen on the engine thread: the effects of the current and of
// the outgoing preset render into their screen's two targets, the targets are cross-faded onto the
// back buffer, screen 0 gets the response-range overlay and the setting texts, and every screen is
// presented. A failed present asks the display outputs to rebuild the output.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "engine/compositor/still_view.h"
#include "platform/d3d/d3d9.h"

class CVisualEffect;
class YDXVB;
class YDXTexture;
struct PresetData;
struct PresetOptions;

// TransitionTimer's reading when the running cross-fade began. Written with CrossFadeActive inside
// the render pause by whoever applies a preset.
extern float CrossFadeStartTime;

class CScreenCompositor {
public:
    CScreenCompositor() = default;
    virtual ~CScreenCompositor() = default;
    CScreenCompositor(const CScreenCompositor&) = delete;
    CScreenCompositor& operator=(const CScreenCompositor&) = delete;

    // One frame on every screen, after the effects built their shapes.
    virtual void RenderScreens();
    // The same without new shapes: the effects draw only their backgrounds (nothing plays). Skipped
    // while the picture on the screens is still the one it would draw (see CStillView).
    virtual void RedrawScreens();

    // Clears the back buffer and draws the cross-faded targets of screen s onto it.
    void ComposeScreen(IDirect3DDevice9* device, int screen);
    // The target quad: white with the given alpha, stretched over the screen's view. 1, or 0 for a
    // null buffer or a failed lock.
    int SetQuadAlpha(YDXVB* quad, float alpha, int screen);

    // Screen 0's overlays: the response range with its handles and the help guides, and the texts.
    void DrawResponseRange(IDirect3DDevice9* device);
    void DrawOsd(IDirect3DDevice9* device);
    // While the voice analysis is on, every screen: the chart frame, then the panel (which also
    // advances the voice statistics, once per screen drawn).
    void DrawSpectrumChart(IDirect3DDevice9* device, int screen);
    void DrawVoicePanel(IDirect3DDevice9* device, int screen);
    // A box of screen pixels, filled or as its outline, through a six-vertex overlay buffer.
    void DrawBox(IDirect3DDevice9* device, YDXVB* buffer, float x0, float y0, float x1, float y1, int alpha,
                 int red, int green, int blue, int fill);

    // 0 after the max handle moved, 1 after the min handle, -1 when both are placed from the preset.
    // Set to -1 by preset application inside the render pause.
    std::atomic<int> LastDraggedHandle{-1};
    // Presents made so far, every screen's counted (written by the engine thread).
    std::atomic<std::uint64_t> Presents{0};

private:
    void DrawScreens(bool redraw);
    void RenderEffect(IDirect3DDevice9* device, YDXTexture& target, CVisualEffect* effect, PresetData& preset,
                      PresetOptions& options, bool redraw);
    // A played frame of a screen whose view is not drawn: its effects move on without drawing it.
    void AdvanceUnseen(IDirect3DDevice9* device, unsigned s);
    // Where the running cross-fade stands, from 0 on; none when no fade runs, also when this call
    // ended it (its time is up, or the live preset fades in no time).
    std::optional<float> CrossFadePosition();
    void EndCrossFade();

    // Engine thread only.
    CStillView still_;
};

// The states every composition of a screen draws its targets with: no depth, culling, lighting or
// alpha test, and point sampling (a target pixel lands on a view pixel unblended).
void SetComposeStates(IDirect3DDevice9* device);
// Draws a screen's target through `quad` (six overlay vertices over the view, their colour the
// quad's alpha), its colours complemented when `invert` (the preset's bInvertColor).
void DrawScreenTarget(IDirect3DDevice9* device, YDXVB& quad, YDXTexture& target, int invert);

// The one compositor, made by the main window at start-up; null before and after.
extern CScreenCompositor* Compositor;
