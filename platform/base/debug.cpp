/*
 * Prints printf-style messages to standard error behind a switch taken from the environment.
 */
#include "platform/base/debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

bool DebugOutputEnabled() {
    // The first call decides for the whole run, since a static local is initialised once; an unset
    // or empty variable means off, as "0" does.
    static const bool enabled = [] {
        const char* v = std::getenv("KALEVO_DEBUG");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return enabled;
}

void DebugOut(const char* format, ...) {
    if (!DebugOutputEnabled())
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

} // namespace plat
