// The pointer position as the X server knows it, for the display back end on SDL.
#pragma once

struct SDL_Window;

namespace win {

// The pointer's position on the screen of `window`, asked of the X server; false when the window
// is not an X window or the server does not answer.
bool QueryX11Pointer(SDL_Window* window, int* x, int* y);

} // namespace win
