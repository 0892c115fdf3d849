// The display back end on SDL2: one SDL window per shown top-level window, made on the thread that
// first needs the display; window surfaces copied to it; SDL events turned into the layer's input.
#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/gdi/rect.h"
#include "platform/gdi/surface.h"
#include "platform/win/cursor.h"
#include "platform/win/display.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/internal/cursor_object.h"
#include "platform/win/internal/display_keys.h"
#include "platform/win/internal/queue.h"
#include "platform/win/internal/visual.h"
#include "platform/win/internal/x11_pointer.h"
#include "platform/win/internal/x11_window_hints.h"
#include "platform/win/resource.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window_pos.h"

namespace win {
namespace {

struct Display {
    std::mutex mutex;
    bool tried = false;
    bool ok = false;
    bool shapes = false;
    plat::ThreadId thread = 0;
    std::unordered_map<Uint32, HWND> windows;
    std::vector<std::string> drops;
    HCURSOR cursor = nullptr;
    bool cursorVisible = true;
    bool cursorChanged = false;
    std::string failure; // why the display could not be opened
};

Display& D() {
    static auto* d = new Display;
    return *d;
}

bool EnsureVideo() {
    std::lock_guard lock(D().mutex);
    if (!D().tried) {
        D().tried = true;
        D().thread = plat::CurrentThreadId();
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Window surfaces are copied in software; no renderer (and no GL driver) behind them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // SDL would catch SIGTERM and SIGINT and turn them into a quit event, which nothing here
        // reads: a process waiting in a message box (a test program's, or a thread of the player's
        // that lets signals through) would take no notice. The player waits for those signals
        // itself; every other program ends on them as usual.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        D().ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!D().ok) {
            D().failure = SDL_GetError();
        }
        if (D().ok) {
            std::atexit([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
            const char* driver = SDL_GetCurrentVideoDriver();
            D().shapes = driver && std::strcmp(driver, "x11") == 0;
            SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
        }
    }
    return D().ok && D().thread == plat::CurrentThreadId();
}

HWND WindowOfId(Uint32 id) {
    std::lock_guard lock(D().mutex);
    auto it = D().windows.find(id);
    return it == D().windows.end() ? nullptr : it->second;
}

void ApplyShape(const WindowPtr& top) {
    WindowVisual& v = *top->visual;
    const int w = std::max(1, Width(*top)), h = std::max(1, Height(*top));
    SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!mask)
        return;
    SDL_FillRect(mask, nullptr, 0);
    if (v.region) {
        const DWORD size = GetRegionData(v.region, 0, nullptr);
        std::vector<unsigned char> buffer(size);
        auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
        if (size && GetRegionData(v.region, size, data) == size) {
            const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
            for (DWORD i = 0; i < data->rdh.nCount; ++i) {
                SDL_Rect r{rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                           rects[i].bottom - rects[i].top};
                SDL_FillRect(mask, &r, 0xFF000000u);
            }
        }
    }
    SDL_WindowShapeMode mode;
    mode.mode = ShapeModeBinarizeAlpha;
    mode.parameters.binarizationCutoff = 128;
    SDL_SetWindowShape(v.sdl, mask, &mode);
    SDL_FreeSurface(mask);
}

// The icon the desktop shows for the window (task bar, switcher, minimised).
void ApplyIcon(const WindowPtr& top) {
    WindowVisual& v = *top->visual;
    v.iconChanged = false;
    HICON icon;
    {
        std::lock_guard lock(TreeMutex());
        icon = v.bigIcon ? v.bigIcon : (v.smallIcon ? v.smallIcon : top->cls->icon);
    }
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    if (!v.sdl || !GetIconPixels(icon, &pixels, &width, &height))
        return;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return;
    SDL_SetWindowIcon(v.sdl, s);
    SDL_FreeSurface(s);
}

void CreateSdlWindow(const WindowPtr& top) {
    WindowVisual& v = *top->visual;
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (top->owner)
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (top->exStyle & WS_EX_TOPMOST)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int w = std::max(1, Width(*top)), h = std::max(1, Height(*top));
    const bool shaped = D().shapes && v.region;
    v.sdl = shaped ? SDL_CreateShapedWindow(top->text.c_str(), top->rect.left, top->rect.top, w, h, flags)
                   : SDL_CreateWindow(top->text.c_str(), top->rect.left, top->rect.top, w, h, flags);
    v.sdlShaped = shaped && v.sdl;
    if (!v.sdl)
        return;
    {
        std::lock_guard lock(D().mutex);
        D().windows[SDL_GetWindowID(v.sdl)] = top->handle;
    }
    if (v.sdlShaped) {
        ApplyShape(top);
        SDL_SetWindowPosition(v.sdl, top->rect.left, top->rect.top);
    }
    ApplyIcon(top);
    v.dirty = RECT{0, 0, w, h};
}

void DestroySdlWindow(WindowVisual& v) {
    if (!v.sdl)
        return;
    {
        std::lock_guard lock(D().mutex);
        D().windows.erase(SDL_GetWindowID(v.sdl));
    }
    SDL_DestroyWindow(v.sdl);
    v.sdl = nullptr;
    v.sdlShaped = false;
}

SDL_Cursor* SdlCursor(HCURSOR handle) {
    CursorObject* c = FindCursor(handle);
    if (!c)
        return nullptr;
    if (!c->sdl) {
        if (c->systemId) {
            SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
            switch (c->systemId) {
            case 32513:
                id = SDL_SYSTEM_CURSOR_IBEAM;
                break;
            case 32514:
                id = SDL_SYSTEM_CURSOR_WAIT;
                break;
            case 32515:
                id = SDL_SYSTEM_CURSOR_CROSSHAIR;
                break;
            case 32642:
                id = SDL_SYSTEM_CURSOR_SIZENWSE;
                break;
            case 32643:
                id = SDL_SYSTEM_CURSOR_SIZENESW;
                break;
            case 32644:
                id = SDL_SYSTEM_CURSOR_SIZEWE;
                break;
            case 32645:
                id = SDL_SYSTEM_CURSOR_SIZENS;
                break;
            case 32646:
                id = SDL_SYSTEM_CURSOR_SIZEALL;
                break;
            case 32648:
                id = SDL_SYSTEM_CURSOR_NO;
                break;
            case 32649:
                id = SDL_SYSTEM_CURSOR_HAND;
                break;
            default:
                break;
            }
            c->sdl = SDL_CreateSystemCursor(id);
        } else {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(c->pixels.data(), c->width, c->height, 32,
                                                                c->width * 4, SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                c->sdl = SDL_CreateColorCursor(s, c->hotX, c->hotY);
                SDL_FreeSurface(s);
            }
        }
    }
    return c->sdl;
}

void ApplyCursor() {
    HCURSOR cursor;
    bool visible;
    {
        std::lock_guard lock(D().mutex);
        if (!D().cursorChanged)
            return;
        D().cursorChanged = false;
        cursor = D().cursor;
        visible = D().cursorVisible;
    }
    SDL_Cursor* c = visible ? SdlCursor(cursor) : nullptr;
    if (c)
        SDL_SetCursor(c);
    SDL_ShowCursor(visible && cursor ? SDL_ENABLE : SDL_DISABLE);
}

// Window points count from the layer's own idea of where the window is: a window manager may have
// placed the display window elsewhere, and the pointer must still meet what is drawn under it.
POINT ScreenPointOf(Uint32 windowId, int x, int y) {
    WindowPtr w = Rec(WindowOfId(windowId));
    if (!w)
        return POINT{x, y};
    std::lock_guard lock(TreeMutex());
    return POINT{w->rect.left + x, w->rect.top + y};
}

// What the desktop's window manager is told before the window shows: the window it belongs to,
// whether it is a modal dialog, and whether it takes the keyboard at all.
void ApplyRelations(const WindowPtr& top) {
    SDL_Window* owner = nullptr;
    {
        std::lock_guard lock(TreeMutex());
        if (WindowPtr o = Rec(top->owner); o && o->visual)
            owner = o->visual->sdl;
    }
    SetX11Relations(top->visual->sdl, owner, top->visual->modal, !(top->exStyle & WS_EX_NOACTIVATE));
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
    HWND hwnd = WindowOfId(e.windowID);
    WindowPtr w = Rec(hwnd);
    if (!w)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        plat::win::InjectPointerLeft();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        MarkDirty(w, RECT{0, 0, Width(*w), Height(*w)});
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // A window that is never activated (a combo box's dropped list) may still get the desktop's
        // focus when it is mapped; taking that as an activation would close the list at once.
        if (w->exStyle & WS_EX_NOACTIVATE)
            break;
        if (!(w->style & WS_DISABLED)) {
            ActivateTopLevel(hwnd, WA_ACTIVE, false);
        } else if (WindowPtr popup = Rec(ActivePopupOf(hwnd))) {
            // A modal dialog runs over the window the desktop focused: the dialog keeps the keyboard.
            // The desktop is asked for it once, whether or not the layer had the dialog active.
            ActivateTopLevel(popup->handle, WA_ACTIVE, false);
            DisplayActivate(popup);
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!(w->style & WS_MINIMIZE))
            ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (w->style & WS_MINIMIZE)
            ShowWindow(hwnd, SW_RESTORE);
        break;
    default:
        break;
    }
}

plat::win::MouseButton ButtonOf(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT)
        return plat::win::MouseButton::Right;
    if (b == SDL_BUTTON_MIDDLE)
        return plat::win::MouseButton::Middle;
    return plat::win::MouseButton::Left;
}

void Poll() {
    if (!DisplayThread())
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_MOUSEMOTION: {
            const POINT p = ScreenPointOf(e.motion.windowID, e.motion.x, e.motion.y);
            plat::win::InjectMouseMove(p.x, p.y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const POINT p = ScreenPointOf(e.button.windowID, e.button.x, e.button.y);
            plat::win::InjectMouseButton(ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, p.x, p.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int y = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                y = -y;
            // Where the pointer was as the wheel turned: a move just before it may still wait in the
            // layer's queue, so the pointer the layer has taken in can be an earlier one.
            POINT p;
            if (e.wheel.windowID)
                p = ScreenPointOf(e.wheel.windowID, e.wheel.mouseX, e.wheel.mouseY);
            else
                GetCursorPos(&p);
            if (y)
                plat::win::InjectMouseWheel(y * 120, p.x, p.y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (UINT vk = VirtualKeyFromSdl(e.key.keysym.sym))
                plat::win::InjectKey(vk, e.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window);
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                D().drops.emplace_back(e.drop.file);
                SDL_free(e.drop.file);
            }
            break;
        case SDL_DROPCOMPLETE: {
            // SDL's global mouse state is a cache that only raw motion events refresh, which not
            // every X server sends, and the drag source holds the pointer grab, so no motion reaches
            // our windows during a drag: the files go where the X server has the pointer.
            int x = 0, y = 0;
            if (!QueryX11Pointer(SDL_GetWindowFromID(e.drop.windowID), &x, &y))
                SDL_GetGlobalMouseState(&x, &y);
            if (!D().drops.empty())
                plat::win::InjectDropFiles(x, y, D().drops);
            D().drops.clear();
            break;
        }
        default:
            break;
        }
    }
    ApplyCursor();
    PresentDirty();
}

bool NeedsPolling() {
    if (!DisplayThread())
        return false;
    std::lock_guard lock(D().mutex);
    return !D().windows.empty();
}

void CopyToDisplay(const WindowPtr& top) {
    WindowVisual& v = *top->visual;
    RECT r = v.dirty;
    v.dirty = RECT{};
    SDL_Surface* screen = SDL_GetWindowSurface(v.sdl);
    plat::BitmapPixels px;
    if (!screen || !v.surface || !plat::GetBitmapPixels(v.surface, &px) || px.bitCount != 32)
        return;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>({r.right, px.width, screen->w});
    r.bottom = std::min<LONG>({r.bottom, px.height, screen->h});
    if (IsRectEmpty(&r))
        return;
    const unsigned char* src = px.row0 + r.top * px.stride + r.left * 4;
    auto* dst = static_cast<unsigned char*>(screen->pixels) + r.top * screen->pitch +
                r.left * screen->format->BytesPerPixel;
    SDL_ConvertPixels(r.right - r.left, r.bottom - r.top, SDL_PIXELFORMAT_XRGB8888, src,
                      static_cast<int>(px.stride), screen->format->format, dst, screen->pitch);
    SDL_Rect update{r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_UpdateWindowSurfaceRects(v.sdl, &update, 1);
}

} // namespace

bool DisplayThread() {
    std::lock_guard lock(D().mutex);
    return D().ok && D().thread == plat::CurrentThreadId();
}

std::string DisplayFailure() {
    std::lock_guard lock(D().mutex);
    return D().failure;
}

void InstallPump() {
    static std::once_flag once;
    std::call_once(once, [] {
        PumpHooks hooks;
        hooks.poll = Poll;
        hooks.input = TakeInput;
        hooks.paint = TakePaint;
        hooks.needsPolling = NeedsPolling;
        SetPumpHooks(hooks);
    });
}

void DisplayShow(const WindowPtr& top, bool show) {
    if (!show) {
        if (top->visual && top->visual->sdl && DisplayThread())
            SDL_HideWindow(top->visual->sdl);
        return;
    }
    if (!top->visual || !EnsureVideo())
        return;
    if (!top->visual->sdl)
        CreateSdlWindow(top);
    if (top->visual->sdl) {
        ApplyRelations(top);
        SDL_ShowWindow(top->visual->sdl);
        if (top->style & WS_MINIMIZE)
            SDL_MinimizeWindow(top->visual->sdl);
    }
}

void DisplayGeometry(const WindowPtr& top) {
    if (!top->visual || !top->visual->sdl || !DisplayThread())
        return;
    SDL_Window* s = top->visual->sdl;
    SDL_SetWindowPosition(s, top->rect.left, top->rect.top);
    SDL_SetWindowSize(s, std::max(1, Width(*top)), std::max(1, Height(*top)));
    SDL_SetWindowTitle(s, top->text.c_str());
    if (top->visual->sdlShaped)
        ApplyShape(top);
    MarkDirty(top, RECT{0, 0, Width(*top), Height(*top)});
}

void DisplayRaise(const WindowPtr& top, bool activate) {
    if (!top->visual || !top->visual->sdl || !DisplayThread())
        return;
    SDL_SetWindowAlwaysOnTop(top->visual->sdl, (top->exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
    if (!(top->style & WS_VISIBLE))
        return;
    // SDL's raise also asks the window manager to focus the window: a tip or a list restacked on
    // every show would take the keyboard from the window the user types into.
    if (activate || !RaiseX11Window(top->visual->sdl))
        SDL_RaiseWindow(top->visual->sdl);
}

void DisplayActivate(const WindowPtr& top) {
    if (top->visual && top->visual->sdl && DisplayThread() && (top->style & WS_VISIBLE))
        SDL_RaiseWindow(top->visual->sdl);
}

void DisplayMinimize(const WindowPtr& top, bool minimize) {
    if (!top->visual || !top->visual->sdl || !DisplayThread())
        return;
    if (minimize)
        SDL_MinimizeWindow(top->visual->sdl);
    else
        SDL_RestoreWindow(top->visual->sdl);
}

void DisplayDestroy(WindowVisual& v) {
    if (v.sdl && DisplayThread())
        DestroySdlWindow(v);
}

void DisplayShapeChanged(const WindowPtr& top) {
    if (!top->visual)
        return;
    WindowVisual& v = *top->visual;
    if (!v.sdl)
        return; // made with the right shape when first shown
    if (!DisplayThread()) {
        v.shapeChanged = true;
        return;
    }
    if (!D().shapes)
        return;
    if (v.region && v.sdlShaped) {
        ApplyShape(top);
        return;
    }
    // A plain window cannot take a shape (nor lose one): make the display window again.
    const bool visible = (top->style & WS_VISIBLE) != 0;
    DestroySdlWindow(v);
    CreateSdlWindow(top);
    if (visible && v.sdl)
        SDL_ShowWindow(v.sdl);
}

void DisplayIconChanged(const WindowPtr& top) {
    if (!top->visual || !top->visual->sdl)
        return; // made with its icon when first shown
    if (!DisplayThread()) {
        top->visual->iconChanged = true;
        return;
    }
    ApplyIcon(top);
}

void DisplaySetCursor(HCURSOR cursor, bool visible) {
    {
        std::lock_guard lock(D().mutex);
        D().cursor = cursor;
        D().cursorVisible = visible;
        D().cursorChanged = true;
    }
    if (DisplayThread())
        ApplyCursor();
}

void DisplayForgetCursor(CursorObject* cursor) {
    if (cursor->sdl && DisplayThread()) {
        SDL_FreeCursor(cursor->sdl);
        cursor->sdl = nullptr;
    }
}

void DisplayWarp(POINT screen) {
    if (DisplayThread())
        SDL_WarpMouseGlobal(screen.x, screen.y);
}

bool DisplayScreenSize(int* width, int* height) {
    if (!DisplayThread())
        return false;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0)
        return false;
    *width = bounds.w;
    *height = bounds.h;
    return true;
}

void PresentDirty() {
    if (!DisplayThread())
        return;
    std::vector<WindowPtr> tops;
    {
        std::lock_guard lock(TreeMutex());
        for (HWND h : TopLevelOrder())
            if (WindowPtr w = Rec(h); w && w->visual && w->visual->sdl)
                tops.push_back(w);
    }
    for (const WindowPtr& top : tops) {
        if (top->visual->shapeChanged) {
            top->visual->shapeChanged = false;
            DisplayShapeChanged(top);
        }
        if (top->visual->iconChanged)
            ApplyIcon(top);
        std::lock_guard lock(TreeMutex());
        WindowVisual& v = *top->visual;
        if (IsRectEmpty(&v.dirty) || !(top->style & WS_VISIBLE))
            continue;
        std::lock_guard surfaceLock(*v.surfaceMutex);
        CopyToDisplay(top);
    }
}

bool IsShapedOnDisplayRecord(const WindowPtr& top) {
    return top && top->visual && top->visual->sdlShaped;
}

} // namespace win

namespace plat::win {

SDL_Window* GetSdlWindow(HWND topLevel) {
    ::win::WindowPtr w = ::win::Rec(topLevel);
    if (!w || !w->visual || w->parent)
        return nullptr;
    std::lock_guard lock(::win::TreeMutex());
    return w->visual->sdl;
}

bool IsShapedOnDisplay(HWND topLevel) {
    return ::win::IsShapedOnDisplayRecord(::win::Rec(topLevel));
}

bool OpenDisplay(std::string& why) {
    if (!::win::EnsureVideo()) {
        why = ::win::DisplayFailure();
        if (why.empty()) {
            why = "the display was opened by another thread";
        }
        return false;
    }
    // When no real display opens, SDL falls back to one in memory whose windows nobody ever sees; it
    // counts only when asked for by name (headless runs and tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool inMemory =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!inMemory || (asked && std::strstr(asked, driver))) {
        return true;
    }
    const char* display = SDL_getenv("DISPLAY");
    why = display && display[0] ? "the display \"" + std::string(display) + "\" cannot be opened"
                                : std::string("DISPLAY is not set");
    return false;
}

} // namespace plat::win
