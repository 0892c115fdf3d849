// The per-frame composition of every screen: what the engine thread asks of it. Drawing, the preset
// cross-fade, overlays and presenting live behind these two calls.
#pragma once

class CScreenCompositor {
public:
    CScreenCompositor() = default;
    virtual ~CScreenCompositor() = default;
    CScreenCompositor(const CScreenCompositor&) = delete;
    CScreenCompositor& operator=(const CScreenCompositor&) = delete;

    // One frame on every screen, after the effects built their shapes.
    virtual void RenderScreens() {}
    // The same without new shapes: the effects draw only their backgrounds (nothing plays).
    virtual void RedrawScreens() {}
};

// The one compositor, made by the main window at start-up; null before and after.
extern CScreenCompositor* Compositor;
