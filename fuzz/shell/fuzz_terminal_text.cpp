// Makes arbitrary bytes safe for a terminal and checks that what comes out is well-formed UTF-8 with
// no control character left, and that text which was already safe comes out unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/text_codec.h"
#include "shell/terminal_text.h"

namespace {

// A C0 control, DEL, the UTF-8 form of a C1 control (C2 80 to C2 9F), or a bidirectional embedding,
// override or isolate (U+202A to U+202E, U+2066 to U+2069).
bool HasControl(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
        };
        const bool c1 = c == 0xC2 && i + 1 < text.size() && next(1) <= 0x9F;
        const bool bidi = c == 0xE2 && ((next(1) == 0x80 && next(2) >= 0xAA && next(2) <= 0xAE) ||
                                        (next(1) == 0x81 && next(2) >= 0xA6 && next(2) <= 0xA9));
        if (c < 0x20 || c == 0x7F || c1 || bidi) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string out = TerminalSafeText(in);
    if (!plat::IsValidUtf8(out) || HasControl(out)) {
        std::abort();
    }
    if (plat::IsValidUtf8(in) && !HasControl(in) && out != in) {
        std::abort();
    }
    return 0;
}
