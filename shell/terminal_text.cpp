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

// A well-formed sequence of two bytes or more that a terminal acts on: the C1 controls (U+0080 to
// U+009F, C2 80 to C2 9F), or one of the bidirectional embeddings, overrides and isolates (U+202A to
// U+202E, E2 80 AA to E2 80 AE; U+2066 to U+2069, E2 81 A6 to E2 81 A9), which reorder the rest of the
// line as it is shown.
bool ActsOnTerminal(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 2) {
        return byte(0) == 0xC2 && byte(1) <= 0x9F;
    }
    if (sequence.size() != 3 || byte(0) != 0xE2) {
        return false;
    }
    return (byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE) ||
           (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9);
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
        if (ActsOnTerminal(text.substr(at, length))) {
            AppendEscaped(out, text.substr(at, length));
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}
