// Display state of windows and of the program's user interface, and the geometry helpers every part of
// the visual window system shares. Tree fields are read and written under TreeMutex().
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/gdi/gdi.h"
#include "platform/win/internal/window_object.h"

struct SDL_Window;

namespace win {
struct CursorObject;
}

namespace win {

struct WindowVisual {
    HRGN region = nullptr; // window coordinates; null: no region
    HRGN update = nullptr; // client coordinates; null: nothing to paint
    bool erase = false;
    int paintsBegun = 0; // BeginPaint calls, to tell whether a WM_PAINT handler painted
    // Paints of the window's exposed or invalidated parts so far: a renderer that put its picture
    // here must put it again after each.
    std::uint64_t exposures = 0;

    // Top-level windows only: the composed surface and its display.
    HBITMAP surface = nullptr;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    // A rendering thread presents into the surface: held for that, for every drawing call through a
    // context over the surface, and around replacing the surface.
    std::shared_ptr<std::mutex> surfaceMutex = std::make_shared<std::mutex>();
    RECT dirty{}; // surface area not yet shown on the display
    SDL_Window* sdl = nullptr;
    bool sdlShaped = false;
    bool shapeChanged = false;
    // WM_SETICON: the display shows the big one (else the small one, else the class's).
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::atomic<bool> iconChanged{false}; // set off the display thread, applied on it
    // A modal dialog's window: the desktop's window manager keeps it over its owner and gives it the
    // keyboard whenever the owner is asked for. Set before the window is first shown.
    bool modal = false;

    ~WindowVisual();
};

struct UiState {
    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND tracking = nullptr; // TME_LEAVE
    HCURSOR cursor = nullptr;
    int showCount = 0;
    POINT pointer{};
    bool pointerInside = false;
    UINT buttons = 0; // MK_ button bits as the resolved input saw them
};
// Guarded by TreeMutex().
UiState& Ui();

// Shorthands over the registry.
WindowPtr Rec(HWND hwnd);
bool IsChildRecord(const Window& w);
WindowPtr TopLevelRecord(WindowPtr w);
bool IsVisibleChain(const WindowPtr& w);
bool IsIconicChain(const WindowPtr& w);
// True when `w` is `ancestor` or lies below it.
bool IsSelfOrDescendant(HWND w, HWND ancestor);
int Width(const Window& w);
int Height(const Window& w);
// Client origin on the screen and inside the top-level surface.
POINT ScreenOrigin(const WindowPtr& w);
POINT SurfaceOrigin(const WindowPtr& w);

// The window's shape (rectangle and region) in the coordinates of `origin`'s space: a new region.
HRGN ShapeAt(const WindowPtr& w, POINT origin);
// What of the window shows, in surface coordinates (a new region; empty when hidden).
HRGN VisibleRegion(const WindowPtr& w);
// The deepest visible window under a screen point (regions and hidden windows let it through, disabled
// children give it to their parent).
HWND WindowAt(POINT screen);
// Reorders the top-level windows: the topmost band first, owned windows above their owners.
void NormalizeTopLevelOrder();

// Adds to the update region (client coordinates; null = the whole client area), then down to the
// children when `children` says so or the window lacks WS_CLIPCHILDREN.
void InvalidateTree(const WindowPtr& w, HRGN clientRegion, bool erase, bool allChildren);
// Repaints what `rect` (screen coordinates) covers of the top-level window `top` and everything in it.
void InvalidateScreenArea(const WindowPtr& top, RECT screenRect);
// The top-level surface, made or resized to the window's size.
HBITMAP EnsureSurface(const WindowPtr& top);
void MarkDirty(const WindowPtr& top, RECT surfaceRect);
// A context over the window's visible area, limited further by `clientClip` when given.
HDC MakeWindowDC(const WindowPtr& w, HRGN clientClip);

// Activation and focus moves the rest of the layer triggers. `askDisplay` false: the desktop has
// already given the window the keyboard, so the display is not asked for it again.
void ActivateTopLevel(HWND hwnd, WORD how, bool askDisplay = true);
void HandOffActivation(HWND leaving);
void BringToTopOfBand(HWND hwnd, bool activateOnDisplay = false);
// The window that takes the activation meant for a disabled window: the active window when that
// window owns it (a modal dialog, or one over that), else the first enabled visible window it owns.
HWND ActivePopupOf(HWND owner);
// The owner a modal box given none takes: the calling thread's active window (null when another
// thread's window or none is active).
HWND ThreadActiveWindow();
// Marks a top-level window as a modal dialog's before it is shown.
void MarkModal(HWND top);
void ForgetWindowState(HWND hwnd); // capture, focus, tracking inside a window going away

// The display back end.
bool DisplayThread();
void DisplayShow(const WindowPtr& top, bool show);
void DisplayGeometry(const WindowPtr& top);
// Restacks the window on top; `activate` also asks the desktop for the keyboard focus.
void DisplayRaise(const WindowPtr& top, bool activate);
// Asks the desktop to give the window the keyboard focus again (it has the layer's activation).
void DisplayActivate(const WindowPtr& top);
void DisplayMinimize(const WindowPtr& top, bool minimize);
void DisplayDestroy(WindowVisual& v);
void DisplayShapeChanged(const WindowPtr& top);
void DisplayIconChanged(const WindowPtr& top);
void DisplaySetCursor(HCURSOR cursor, bool visible);
void DisplayForgetCursor(CursorObject* cursor);
void DisplayWarp(POINT screen);
bool DisplayScreenSize(int* width, int* height);
void PresentDirty();
void InstallPump();

// The WM_PAINT source of the message retrieval.
bool TakePaint(MSG* out, HWND filter, UINT min, UINT max);

// Input resolution (the message retrieval hook) and leave tracking.
bool TakeInput(MSG* out, HWND filter, UINT min, UINT max, bool remove);
void CheckLeave(HWND under, bool atCaptureEnd);
void WakeWindowThreads();

} // namespace win
