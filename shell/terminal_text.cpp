#include "shell/terminal_text.h"

#include <cstddef>
#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes at `at`, 0 when there is none
// (a lone continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a cut
// sequence). The second byte's range depends on the first: that is what rules out the overlong
// forms, the surrogates and the code points too large.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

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
        const std::size_t length = SequenceLength(text, at);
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
