// Entry names come from the package, which may come from anyone: before a name reaches a terminal
// every byte that is not printable ASCII is written as \xNN (and "\" as "\\"), so that control
// characters and escape sequences show as text instead of acting on the terminal.
#pragma once

#include <string>

std::string PrintableName(const char* name);
