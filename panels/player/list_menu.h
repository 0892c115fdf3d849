// The context menus of the lists: a menu resource's first pop-up opened at the pressed point, with
// the MIDI channel sub-menu checked as the main window keeps it.
#pragma once

#include <functional>

#include "platform/win/window.h"

// The command chosen (0 for none); `prepare` greys items before the menu opens. The channel and
// environment commands are carried out by the main window and give 0 here.
UINT TrackListMenu(HWND list, UINT menuId, POINT client, const std::function<void(HMENU)>& prepare);
// Whether the main window took the command (the MIDI channels, the environment dialog).
bool ForwardToMainWindow(UINT command);
