// A private X desktop for the window-manager tests: Xvfb with the openbox window manager, started once
// per process and stopped at its exit, and a connection of the test's own that drives it with XTest as
// a user's keyboard and mouse would. Xlib stays inside x_desktop.cpp: its names clash with the window
// layer's.
#pragma once

#include <SDL.h>

#include <string>

namespace wmtest {

using XId = unsigned long;

// Starts the desktop once (before the program's first test) and points SDL's X back end at it; false
// with the reason when it cannot run.
bool StartDesktop(std::string* why);
// Ends the desktop's programs from any thread, without waiting for them: for a program that ends at
// once, without its exit handlers.
void EndDesktopNow();

// The X window of a display window of the layer (0 when it has none).
XId XWindowOf(SDL_Window* window);
// The X window that has the keyboard focus (0 for none or the root).
XId KeyboardFocus();
// Where the window's top-left corner is on the screen, as the window manager placed it.
bool ScreenOrigin(XId window, int* x, int* y);
// The window manager's hints on a window: the window it is transient for, and whether it is modal.
XId TransientFor(XId window);
bool IsModal(XId window);

// Real input through XTest. Keys by keysym name ("a", "Return", "Tab", "period"); text is typed key
// by key (lower-case letters, digits, "." and " ").
void PressKey(const char* keysym);
void PressKeyWith(const char* modifier, const char* keysym);
void TypeText(const char* text);
// Moves the pointer to a screen point and clicks the left button there.
void Click(int x, int y);
// Asks the window manager to activate a window, as a task bar or xdotool's windowactivate does.
void RequestActivation(XId window);

} // namespace wmtest
