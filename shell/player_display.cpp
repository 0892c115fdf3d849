/*
 * Connects the engine's display outputs with the shell, in both directions. CPlayerDisplay passes
 * the shell's requests to outputs_, and outputs_ reaches the player through CPlayerOutputHost,
 * which answers from the main window, its panels, the image library and the shell's globals. The
 * host keeps no state beyond main_, so an answer reflects the moment of the call. The render
 * windows may be absent: their getters then return null. Methods named like a Win32 function call
 * it with a leading ::, since the plain name would find the method itself.
 */
#include "shell/player_display.h"

#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "platform/win/windows.h"
#include "shell/main_window.h"
#include "shell/quick_capture.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"

HWND CPlayerOutputHost::MainWindow() {
    return main_.Window();
}

HWND CPlayerOutputHost::PreviewWindow() {
    return RenderSurfaceWindow ? RenderSurfaceWindow->Window() : nullptr;
}

HWND CPlayerOutputHost::FullScreenWindow() {
    return main_.FullScreenWindow ? main_.FullScreenWindow->Window() : nullptr;
}

// An earlier second window goes first, so the global holds at most one. It is set only after
// Create succeeds; on failure the unique_ptr frees the object and the global stays null.
HWND CPlayerOutputHost::CreateSecondScreenWindow() {
    DestroySecondScreenWindow();
    auto window = std::make_unique<CRenderSurfaceSecond>();
    if (!window->Create("RenderSurfaceSecond", WS_POPUP | WS_VISIBLE, RECT{}, main_.Window(), 0)) {
        return nullptr;
    }
    RenderSurfaceSecondWindow = window.release();
    return RenderSurfaceSecondWindow->Window();
}

// Clearing the pointer matters: a second call then deletes null, which does nothing, and
// CreateSecondScreenWindow calls this every time.
void CPlayerOutputHost::DestroySecondScreenWindow() {
    delete RenderSurfaceSecondWindow;
    RenderSurfaceSecondWindow = nullptr;
}

// Zeroed first, so a failed query gives an empty rectangle instead of stray values.
RECT CPlayerOutputHost::WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

bool CPlayerOutputHost::IsIconic(HWND window) {
    return ::IsIconic(window) != 0;
}

void CPlayerOutputHost::ShowWindow(HWND window, int command) {
    ::ShowWindow(window, command);
}

void CPlayerOutputHost::UpdateWindow(HWND window) {
    ::UpdateWindow(window);
}

void CPlayerOutputHost::SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                                     UINT flags) {
    ::SetWindowPos(window, insertAfter, x, y, width, height, flags);
}

void CPlayerOutputHost::SetForegroundWindow(HWND window) {
    ::SetForegroundWindow(window);
}

void CPlayerOutputHost::SetFocus(HWND window) {
    ::SetFocus(window);
}

void CPlayerOutputHost::ShowCursor(bool show) {
    ::ShowCursor(show ? TRUE : FALSE);
}

// Without a full-screen window the request is dropped, not remembered for a window made later.
void CPlayerOutputHost::SetFullScreenCursorHiding(int hide) {
    if (main_.FullScreenWindow) {
        main_.FullScreenWindow->TrackingEnabled = hide;
    }
}

int CPlayerOutputHost::MessageBox(const std::string& text, UINT type) {
    return ::MessageBox(main_.Window(), text.c_str(), kMainWindowTitle, type);
}

// With no callback given, the expiry arrives as WM_TIMER at the main window, under this id.
void CPlayerOutputHost::SetTimer(unsigned id, unsigned ms) {
    ::SetTimer(main_.Window(), id, ms, nullptr);
}

void CPlayerOutputHost::KillTimer(unsigned id) {
    ::KillTimer(main_.Window(), id);
}

// Posted rather than sent: the call returns without waiting for the main window to handle
// WM_CLOSE.
void CPlayerOutputHost::PostClose() {
    PostMessage(main_.Window(), WM_CLOSE, 0, 0);
}

int CPlayerOutputHost::NtFamily() {
    return NtFamilyFlag;
}

std::string CPlayerOutputHost::DataFolder() {
    return ::DataFolder;
}

// On false *rect is left as it was, so the caller must check the result before using it.
bool CPlayerOutputHost::PreviewLayoutRect(RECT* rect) {
    const PropValue v = LayoutStore.GetEntry("Main", "RenderSurface");
    if (v.GetType() != PROP_RECT) {
        return false;
    }
    *rect = v.AsRect();
    return true;
}

POINT CPlayerOutputHost::StoredWindowPosition() {
    return {InfoSettings.PositionX, InfoSettings.PositionY};
}

void CPlayerOutputHost::ResumePlayback() {
    main_.Panels().ResumePlayback();
}

bool CPlayerOutputHost::SimpleScaleShown() {
    return main_.Panels().SimpleScaleShown();
}

void CPlayerOutputHost::ApplyResolution() {
    main_.Panels().ApplyResolution();
}

void CPlayerOutputHost::ChosenResolution(int* width, int* height) {
    main_.Panels().ChosenResolution(width, height);
}

void CPlayerOutputHost::SetOutputButtons(OutputButtons state) {
    main_.Panels().SetOutputButtons(static_cast<int>(state));
}

void CPlayerOutputHost::ResetOutputSelection() {
    main_.Panels().ResetOutputSelection();
}

void CPlayerOutputHost::EnableFullScreenButton() {
    main_.Panels().EnableFullScreenButton();
}

void CPlayerOutputHost::ReleaseImageTextures() {
    main_.ImageLibrary.ReleaseTextures();
}

// The image library takes the same values in another order: filter and device come before the
// screen.
void CPlayerOutputHost::LoadCommonTexture(const char* name, int screen, IDirect3DDevice9* device,
                                          DWORD filter, unsigned levels) {
    main_.ImageLibrary.LoadCommonTexture(name, static_cast<int>(filter), device, screen,
                                         static_cast<int>(levels));
}

CPlayerDisplay::CPlayerDisplay(CKLV& main) : host_(main), outputs_(host_) {
    DisplayOutputs = &outputs_;
}

CPlayerDisplay::~CPlayerDisplay() = default;

int CPlayerDisplay::OutputMode() {
    return ::OutputMode.load();
}

void CPlayerDisplay::EnterFullScreen(int hideCursor, int fromStart) {
    // One pause over the switch and its re-entry: the engine never draws what a failed switch left.
    const CRenderPause pause("full screen");
    // Set before the switch and on every call, so a 1 from the start-up does not linger into a
    // later switch.
    outputs_.StartFullScreen = fromStart;
    if (!outputs_.EnterFullScreen(hideCursor, 1)) {
        outputs_.ReapplyOutputMode();
    }
}

bool CPlayerDisplay::DeviceLost() {
    return DeviceLostFlag.load() == 1;
}

// The path must not be null, because a std::string is built from it.
bool CPlayerDisplay::CaptureScreen(const char* path) {
    return SaveScreenCapture(path);
}
