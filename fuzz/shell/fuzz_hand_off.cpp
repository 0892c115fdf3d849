// Cuts arbitrary bytes as a command line or the text a second start hands over: every path found must
// be a piece of the text, and sorting it by its extension must hold.
#include "shell/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int end = FindQuotedPathEnd(text);
    if (end < -1 || end >= static_cast<int>(size)) {
        std::abort();
    }
    for (const std::string& path : SplitCommandLine(text)) {
        if (text.find(path) == std::string::npos) {
            std::abort();
        }
        KindOfPath(path);
        UpperExtension(path);
    }
    return 0;
}
