#include "shell/not_saved.h"

#include <cstdio>
#include <cstring>

void SayNotSaved(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "kalevo: could not save %s: %s\n", path.c_str(), why.c_str());
}

std::string WriteFailureText(int error) {
    return error != 0 ? std::strerror(error) : "the file could not be written";
}
