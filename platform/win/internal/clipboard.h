// The text clipboard of the edit controls: the desktop's when a display is up (as UTF-8), else one
// kept in the process.
#pragma once

#include <string>

namespace win {

void SetClipboardText(const std::string& text);
std::string GetClipboardText();

} // namespace win
