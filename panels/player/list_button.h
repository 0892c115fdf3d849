// The thumbnail lists' buttons of the preset panel and the library panel: a rectangle from the layout
// file and five faces on the control sheet (normal 1 and 2, hover 1 and 2, disabled), shown in the
// normal state with the hover cursor.
#pragma once

#include <string>

#include "widgets/button_wnd.h"

// The faces are stem + "_Inact1", "_Inact2", "_Act1", "_Act2" and "_Dis" of section "Set"; false when
// the window cannot be made.
bool CreateListButton(YUIBtnWnd& button, const char* layoutSection, const std::string& windowName,
                      const std::string& stem, bool visible, HWND parent, YUIEventHandler handler);
