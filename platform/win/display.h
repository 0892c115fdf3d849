// The display the windows are shown on.
#pragma once

#include <string>

namespace plat::win {

// Opens the display on the calling thread, which becomes the thread of every window. False, with the
// display system's reason, when there is none to open (no DISPLAY, or one that cannot be reached):
// then no window, message box included, can ever be seen or answered.
bool OpenDisplay(std::string& why);

} // namespace plat::win
