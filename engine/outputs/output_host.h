// What the display outputs ask of the main window, its windows, the panels, the player bar and the
// image library, behind one narrow seam. The shell installs the player's host when it makes its
// display outputs; tests install fakes.
#pragma once

#include <string>

#include "platform/base/handles.h"
#include "platform/d3d/d3d9types.h"

class IDirect3DDevice9;

// The output buttons of the preference panel and the control panel's full-screen button.
enum class OutputButtons {
    VOutStarts, // "Preview_Btn" normal, "VOut_Btn" enabled and selected, "Both_Btn" and "FullScreen_Btn"
                // disabled
    BothStarts, // "Preview_Btn" normal, "Both_Btn" enabled and selected, "VOut_Btn" and "FullScreen_Btn"
                // disabled
    Preview,    // "Preview_Btn" selected, the others enabled and normal
};

class COutputHost {
public:
    virtual ~COutputHost() = default;

    // The main window, the preview render window and the hidden full-screen window.
    virtual HWND MainWindow() = 0;
    virtual HWND PreviewWindow() = 0;
    virtual HWND FullScreenWindow() = 0;
    // Screen 1's window in mode 7 ("RenderSurfaceSecond", a topmost popup owned by the main
    // window); null when it cannot be made. Destroying forgets it.
    virtual HWND CreateSecondScreenWindow() = 0;
    virtual void DestroySecondScreenWindow() = 0;

    // Window calls on the windows above.
    virtual RECT WindowRect(HWND window) = 0;
    virtual bool IsIconic(HWND window) = 0;
    virtual void ShowWindow(HWND window, int command) = 0;
    virtual void UpdateWindow(HWND window) = 0;
    // insertAfter: null for the top, HWND_TOPMOST for the topmost band; flags as SetWindowPos takes them.
    virtual void SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                              UINT flags) = 0;
    virtual void SetForegroundWindow(HWND window) = 0;
    virtual void SetFocus(HWND window) = 0;
    virtual void ShowCursor(bool show) = 0;
    // The full-screen window hides the cursor while the mouse is over it.
    virtual void SetFullScreenCursorHiding(int hide) = 0;
    // A message box over the main window; the button pressed (IDOK, IDYES, IDNO).
    virtual int MessageBox(const std::string& text, UINT type) = 0;
    // Main-window timers (timer 0 re-enters the output mode while a device is lost). Safe from the
    // engine thread.
    virtual void SetTimer(unsigned id, unsigned ms) = 0;
    virtual void KillTimer(unsigned id) = 0;
    // Ends the program (WM_CLOSE posted to the main window).
    virtual void PostClose() = 0;

    // 1 on the NT family (the second display's device is made first in mode 7).
    virtual int NtFamily() { return 1; }
    // The program's data folder (it holds "tex.dat").
    virtual std::string DataFolder() = 0;
    // The layout's rectangle of the preview inside the main window; false when it is not one.
    virtual bool PreviewLayoutRect(RECT* rect) = 0;
    // The main window's stored place (left and top).
    virtual POINT StoredWindowPosition() = 0;

    // The player bar: a paused song plays on before a switch; a simple-scale layout blocks the
    // full-screen key.
    virtual void ResumePlayback() = 0;
    virtual bool SimpleScaleShown() = 0;

    // The preference panel: selects the Resolution choose box's mode in the adapter table's current
    // device, and tells the size the box asks for.
    virtual void ApplyResolution() = 0;
    virtual void ChosenResolution(int* width, int* height) = 0;
    virtual void SetOutputButtons(OutputButtons state) = 0;
    // The preference panel's output selection back to the preview; the full-screen button enabled
    // and normal.
    virtual void ResetOutputSelection() = 0;
    virtual void EnableFullScreenButton() = 0;

    // The image library: every texture released; a common texture loaded for a screen.
    virtual void ReleaseImageTextures() = 0;
    virtual void LoadCommonTexture(const char* name, int screen, IDirect3DDevice9* device, DWORD filter,
                                   unsigned levels) = 0;
};
