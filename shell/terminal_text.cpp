#include "shell/terminal_text.h"

#include <cstddef>
#include <cstdio>

#include "platform/base/text_codec.h"

namespace {

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
        out += escaped;
    }
}

} // namespace

std::string TerminalSafeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) {
                AppendEscaped(out, text.substr(at, 1));
            } else {
                out += text[at];
            }
            ++at;
            continue;
        }
        const std::size_t length = plat::Utf8SequenceLength(text, at);
        if (length == 0) {
            AppendEscaped(out, text.substr(at, 1));
            ++at;
            continue;
        }
        // U+0080 to U+009F, the C1 controls, are the two-byte forms C2 80 to C2 9F.
        const bool c1 = lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
        if (c1) {
            AppendEscaped(out, text.substr(at, length));
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}
