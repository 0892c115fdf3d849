// What the X window manager is told about the display windows, for the display back end on SDL.
#pragma once

struct SDL_Window;

namespace win {

// Before the window is mapped: the window it belongs to (the manager keeps it above that one and,
// when `modal`, gives it the keyboard whenever that one is asked for), and whether it takes the
// keyboard at all. False when the window is not an X window.
bool SetX11Relations(SDL_Window* window, SDL_Window* owner, bool modal, bool takesFocus);

// Restacks the window above the others without asking for the keyboard focus (SDL's raise also
// activates); false when the window is not an X window.
bool RaiseX11Window(SDL_Window* window);

} // namespace win
