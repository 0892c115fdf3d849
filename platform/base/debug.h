// Debug output: silent unless the environment variable KALEVO_DEBUG is set (to anything but "0").
// Lines go to standard error. Print pointers and handles with %p.
#pragma once

namespace plat {

bool DebugOutputEnabled();
void DebugOut(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace plat
