// Kept apart from the rest of the layer: Xlib's macros (None, Bool, Status, ...) clash with its
// Windows names.
#include "platform/win/internal/x11_window_hints.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

namespace win {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

struct XWindow {
    ::Display* display = nullptr;
    ::Window window = 0;
};

XWindow X11Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return XWindow{info.info.x11.display, info.info.x11.window};
}

} // namespace

bool SetX11Relations(SDL_Window* window, SDL_Window* owner, bool modal, bool takesFocus) {
    const XWindow x = X11Of(window);
    if (!x.display)
        return false;
    const XWindow o = X11Of(owner);
    if (o.display)
        XSetTransientForHint(x.display, x.window, o.window);
    else
        XDeleteProperty(x.display, x.window, XInternAtom(x.display, "WM_TRANSIENT_FOR", False));

    // Read when the window manager takes the window on: the window is still unmapped here. The
    // states SDL wrote (above others, no task bar entry) stay.
    const Atom stateAtom = XInternAtom(x.display, "_NET_WM_STATE", False);
    const Atom modalAtom = XInternAtom(x.display, "_NET_WM_STATE_MODAL", False);
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.display, x.window, stateAtom, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            if (atoms[i] != modalAtom)
                states.push_back(atoms[i]);
    }
    if (data)
        XFree(data);
    if (modal)
        states.push_back(modalAtom);
    XChangeProperty(x.display, x.window, stateAtom, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));

    // A window that is never activated (a dropped list, a tip) asks the window manager not to give it
    // the keyboard when it shows.
    if (XWMHints* hints = XGetWMHints(x.display, x.window)) {
        hints->flags |= InputHint;
        hints->input = takesFocus ? True : False;
        XSetWMHints(x.display, x.window, hints);
        XFree(hints);
    }
    XFlush(x.display);
    return true;
}

bool RaiseX11Window(SDL_Window* window) {
    const XWindow x = X11Of(window);
    if (!x.display)
        return false;
    XRaiseWindow(x.display, x.window);
    XFlush(x.display);
    return true;
}

#else

bool SetX11Relations(SDL_Window*, SDL_Window*, bool, bool) {
    return false;
}

bool RaiseX11Window(SDL_Window*) {
    return false;
}

#endif

} // namespace win
