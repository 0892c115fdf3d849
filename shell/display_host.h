// What the main window asks of the display outputs: the graphics start-up and release, the effect
// instances of each screen and the output-mode switches. The display outputs of the engine implement
// it; the base class stands for a player without them (graphics start and nothing is drawn).
#pragma once

class CDisplayHost {
public:
    virtual ~CDisplayHost() = default;
    // 1, or the graphics start-up's failure code (0, -1 .. -7).
    virtual int InitGraphics() { return 1; }
    virtual void ReleaseGraphics() {}
    virtual int CreateEffectInstances(int screen) {
        (void)screen;
        return 1;
    }
    virtual void DeleteEffectInstances(int screen) { (void)screen; }
    virtual int OutputMode() { return 5; }
    virtual void ToggleFullScreen() {}
    // The "MODE" start option and a full-screen start.
    virtual void EnterFullScreen(int hideCursor, int fromStart) {
        (void)hideCursor;
        (void)fromStart;
    }
    virtual int EnterVOutMode() { return 0; }
    virtual int EnterBothMode() { return 0; }
    virtual void FallBackToPreview() {}
    // The preference panel's Preview button: from the second display, both screens or full screen
    // back to the preview.
    virtual void PreviewButton() {}
    virtual void ReapplyOutputMode() {}
    // 1 while an output-mode switch runs.
    virtual int ModeSwitching() { return 0; }
    // Timer 0 acts only while a device is lost.
    virtual bool DeviceLost() { return false; }
    // Ctrl+F1: saves what screen 0 (screen 1 in mode 7) shows; false when nothing was saved.
    virtual bool CaptureScreen(const char* path) {
        (void)path;
        return false;
    }
};

// The installed host (never null); null restores the base.
CDisplayHost& DisplayHost();
void SetDisplayHost(CDisplayHost* host);
bool DisplayHostInstalled();
