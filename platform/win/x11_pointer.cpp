// Kept apart from the rest of the layer: Xlib's macros (None, Bool, Status, ...) clash with its
// Windows names.
#include "platform/win/internal/x11_pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace win {

bool QueryX11Pointer(SDL_Window* window, int* x, int* y) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &buttons))
        return false;
    *x = rootX;
    *y = rootY;
    return true;
#else
    (void)window;
    (void)x;
    (void)y;
    return false;
#endif
}

} // namespace win
