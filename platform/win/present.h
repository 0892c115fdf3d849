// What a renderer needs of a window: its display window, its size, and a way to put a finished
// picture on it. Safe to call from a rendering thread.
#pragma once

#include <cstdint>

#include "platform/win/window.h"

struct SDL_Window;

namespace plat::win {

// The SDL window showing a top-level window (made on first need, on the thread that runs the
// display), or null for a child, a hidden or message-only window, or when no display runs.
SDL_Window* GetSdlWindow(HWND topLevel);
// Client size of any window.
bool GetWindowSize(HWND hwnd, int* width, int* height);
// Copies a block of 32-bit B,G,R,X pixels (`pitch` bytes per row, top row first) to (x, y) of the
// window's client area, clipped to what of the window is visible, and shows it. From any thread.
bool PresentPixels(HWND hwnd, int x, int y, const void* pixels, int width, int height, int pitch);
// Whether a picture presented to the window would show any pixel: false for a window that is hidden
// (or under a hidden parent), wholly covered by its siblings, or in a minimised top-level window.
// From any thread.
bool ShowsPixels(HWND hwnd);
// How often the window's exposed or invalidated parts have been painted since it was made (0 for an
// unknown window): when it changes, a picture presented to the window has been painted over in part
// and must be presented again. Counted when the paint ends, so a picture presented after the change
// stays. From any thread.
std::uint64_t Exposures(HWND hwnd);

} // namespace plat::win
