/*
 * Words the messages about settings files that were not written or were moved aside, and prints
 * them on standard error.
 */
#include "shell/not_saved.h"

#include <cstdio>
#include <cstring>

#include "platform/base/debug.h"

void SayNotSaved(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "kalevo: could not save %s: %s\n", path.c_str(), why.c_str());
}

void SayKeptAside(const std::string& path, const std::string& keptAs, bool saved) {
    const std::string then = saved ? " and saved the session's list in " + path : "";
    std::fprintf(stderr, "kalevo: %s was not in the form the player writes: kept it as %s%s\n", path.c_str(),
                 keptAs.c_str(), then.c_str());
    plat::DebugOut("shell: kept %s, not in the form the player writes, as %s%s\n", path.c_str(),
                   keptAs.c_str(), then.c_str());
}

// The caller sets errno to 0 before the write and passes it on right after; otherwise the text may
// name an unrelated error.
std::string WriteFailureText(int error) {
    return error != 0 ? std::strerror(error) : "the file could not be written";
}
