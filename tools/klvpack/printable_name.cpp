#include "tools/klvpack/printable_name.h"

#include <cstdio>

std::string PrintableName(const char* name) {
    std::string text;
    for (const char* p = name ? name : ""; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // Bytes from 0x80 on are escaped too: a lone 0x9B is a control sequence introducer to some
        // terminals, and names of other code pages are not UTF-8 anyway.
        if (byte == '\\') {
            text += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += static_cast<char>(byte);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}
