// The input of a fuzz run as a file, for readers that take a path: a scratch file of this process.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzinput {

// The path of the scratch file `name` of this process.
inline std::string ScratchPath(const char* name) {
    return "/tmp/kalevo-fuzz-" + std::to_string(getpid()) + "-" + name;
}

// Writes the input to the scratch file `name` and returns its path.
inline std::string WriteScratch(const std::uint8_t* data, std::size_t size, const char* name) {
    std::string path = ScratchPath(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::abort();
    }
    return path;
}

} // namespace fuzzinput
