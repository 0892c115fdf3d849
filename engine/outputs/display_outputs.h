// The Direct3D devices, windows and render targets the engine draws on, and the switches between the
// four output modes: preview in the main window (5), the second display alone (6), both (7) and full
// screen (8). The main window holds one of these; every operation runs on the user-interface thread
// and replaces what the engine draws with inside a render pause of its own (CRenderPause), which
// joins one its caller holds. A caller that falls back after a failed switch holds one pause over
// both, so the engine never draws what the failed switch left.
#pragma once

#include <memory>

#include "engine/outputs/output_host.h"
#include "platform/d3d/ddraw.h"

class CDisplayOutputs {
public:
    explicit CDisplayOutputs(COutputHost& host);
    ~CDisplayOutputs();
    CDisplayOutputs(const CDisplayOutputs&) = delete;
    CDisplayOutputs& operator=(const CDisplayOutputs&) = delete;

    // Codes of InitGraphics: 1 made; -1 no adapter table; -2 adapter 0's device unusable; -3 no
    // 640 x 480 windowed mode with a 16-bit depth buffer; -4 not a hardware device; -5 the preview
    // device could not be made; 0 no video-memory object; -6 no render-target format; -7 the screen
    // resources could not be made.
    int InitGraphics();
    bool QueryVideoMemory();
    int CreateScreenResources(int screen);
    void ReleaseScreenResources(int screen);
    void ReleaseGraphics();
    int CreateEffectInstances(int screen);
    void DeleteEffectInstances(int screen);
    int RecreateOutputResources(int screen, int reapply);

    int EnterFullScreen(int hideCursor, int checkMemory);
    int EnterVOutMode(int ask);
    int EnterBothMode(int ask);
    int EnterPreviewMode(int showCursor);
    int LeaveVOutMode();
    int LeaveBothMode();
    int FallBackToPreview();
    // The preference panel's "Preview_Btn": back to the preview from modes 6, 7 and 8; a return that
    // fails falls back to a rebuilt preview, and the program closes when even that fails.
    void PreviewButton();

    // Arms timer 0 (also from the engine thread, after a failed present).
    void RequestModeReapply(unsigned ms);
    // Timer 0: rebuilds the current mode from scratch.
    void ReapplyOutputMode();
    // The full-screen key.
    void ToggleFullScreen();

    // 1 while a switch runs (the preset sequence refuses to step then).
    int ModeSwitching = 0;
    // 1 when the program starts in full screen; cleared by the first return to the preview.
    int StartFullScreen = 0;
    RECT SavedWindowRect{};

private:
    void Blank();
    void ReleaseScreen(int screen);
    void PreviewView();
    // The windowed device on the preview with its resources, and the preset re-applied; inside the
    // caller's pause.
    bool MakePreviewDevice();
    void NeedPreviewMemory();
    int LeaveSecondDisplay(bool both);
    bool WindowedModeRequest();
    bool ChosenMode(float* width, float* height);
    bool CheckTargetFormat(int screen);
    bool AskOutOfRange(const char* format, float width, float height);
    void MemoryMessage();
    // The full rebuild of the preview: every screen released, the preview device and its resources
    // made again and the preset re-applied.
    int RebuildPreview();
    // FallBackToPreview; `rebuild` takes the full rebuild also in mode 5 (a failed re-entry of the
    // preview has released it).
    int FallBack(bool rebuild);
    // A switch that failed: the preview, else the end of the program (the screens released first).
    void FallBackOrClose(bool rebuild);

    COutputHost& host_;
    struct DirectDrawRelease {
        void operator()(IDirectDraw7* object) const { object->Release(); }
    };
    std::unique_ptr<IDirectDraw7, DirectDrawRelease> directDraw_;
    DDSCAPS2 videoMemoryCaps_;
    // Set while a rebuild re-applies the preset: effects that cannot be made then fail the rebuild
    // instead of starting another one inside it.
    bool recreating_ = false;
    bool effectsFailed_ = false;
};

// The main window's display outputs; null before they are made.
extern CDisplayOutputs* DisplayOutputs;
