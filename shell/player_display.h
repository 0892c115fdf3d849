// The player's display outputs: the engine's display outputs, told about the main window, its render
// windows, the panels and the image library through the output host below.
#pragma once

#include "engine/outputs/display_outputs.h"
#include "engine/outputs/output_host.h"
#include "shell/display_host.h"

// A forward declaration is enough here, since only a reference to the main window is held.
class CKLV;

// Answers the questions and carries out the window work of the display outputs. It owns neither
// the main window nor the panels; the second screen's window is the one window it creates and
// destroys itself.
class CPlayerOutputHost : public COutputHost {
public:
    explicit CPlayerOutputHost(CKLV& main) : main_(main) {}

    HWND MainWindow() override;
    HWND PreviewWindow() override;
    HWND FullScreenWindow() override;
    // Returns null on failure. A success replaces the earlier second window, so handles from
    // previous calls must not be kept.
    HWND CreateSecondScreenWindow() override;
    void DestroySecondScreenWindow() override;
    RECT WindowRect(HWND window) override;
    bool IsIconic(HWND window) override;
    void ShowWindow(HWND window, int command) override;
    void UpdateWindow(HWND window) override;
    void SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                      UINT flags) override;
    void SetForegroundWindow(HWND window) override;
    void SetFocus(HWND window) override;
    void ShowCursor(bool show) override;
    void SetFullScreenCursorHiding(int hide) override;
    int MessageBox(const std::string& text, UINT type) override;
    void SetTimer(unsigned id, unsigned ms) override;
    void KillTimer(unsigned id) override;
    void PostClose() override;
    int NtFamily() override;
    std::string DataFolder() override;
    // True only when the layout store holds a rectangle for the preview.
    bool PreviewLayoutRect(RECT* rect) override;
    // The position kept in the settings, which need not be where the window stands now.
    POINT StoredWindowPosition() override;
    void ResumePlayback() override;
    bool SimpleScaleShown() override;
    void ApplyResolution() override;
    void ChosenResolution(int* width, int* height) override;
    void SetOutputButtons(OutputButtons state) override;
    void ResetOutputSelection() override;
    void EnableFullScreenButton() override;
    void ReleaseImageTextures() override;
    void LoadCommonTexture(const char* name, int screen, IDirect3DDevice9* device, DWORD filter,
                           unsigned levels) override;

private:
    // Must outlive this host, as nearly every answer goes through it.
    CKLV& main_;
};

// The main window's display outputs behind the shell's display host.
class CPlayerDisplay : public CDisplayHost {
public:
    // Also points the global DisplayOutputs at this object's outputs, so a second instance would
    // take the global over.
    explicit CPlayerDisplay(CKLV& main);
    ~CPlayerDisplay() override;
    // Not copyable: DisplayOutputs holds the address of outputs_, and a copy would bring a second
    // set of outputs for the same main window.
    CPlayerDisplay(const CPlayerDisplay&) = delete;
    CPlayerDisplay& operator=(const CPlayerDisplay&) = delete;

    int InitGraphics() override { return outputs_.InitGraphics(); }
    void ReleaseGraphics() override { outputs_.ReleaseGraphics(); }
    int CreateEffectInstances(int screen) override { return outputs_.CreateEffectInstances(screen); }
    void DeleteEffectInstances(int screen) override { outputs_.DeleteEffectInstances(screen); }
    int OutputMode() override;
    void ToggleFullScreen() override { outputs_.ToggleFullScreen(); }
    // Falls back to reapplying the output mode when the switch fails; the caller gets no result.
    void EnterFullScreen(int hideCursor, int fromStart) override;
    int EnterVOutMode() override { return outputs_.EnterVOutMode(1); }
    int EnterBothMode() override { return outputs_.EnterBothMode(1); }
    void FallBackToPreview() override { outputs_.FallBackToPreview(); }
    void PreviewButton() override { outputs_.PreviewButton(); }
    void ReapplyOutputMode() override { outputs_.ReapplyOutputMode(); }
    bool DeviceLost() override;
    int ModeSwitching() override { return outputs_.ModeSwitching; }
    bool CaptureScreen(const char* path) override;

private:
    // Must stay declared before outputs_: members are built in declaration order and outputs_ is
    // constructed with host_. Destruction runs in reverse, so the host is still there while the
    // outputs go.
    CPlayerOutputHost host_;
    CDisplayOutputs outputs_;
};
