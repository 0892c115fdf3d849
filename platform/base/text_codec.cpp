/*
 * Converts text between CP949 and UTF-8 through iconv and checks UTF-8 by its own decoding. Both
 * directions share Convert, which reports no error: bytes it cannot convert become '?'.
 * IsValidUtf8 steps through the text by the lengths Utf8SequenceLength returns and stops at the
 * first 0.
 */
#include "platform/base/text_codec.h"

#include <iconv.h>

#include <cerrno>

namespace plat {

namespace {
std::string Convert(std::string_view text, const char* to, const char* from) {
    std::string out;
    if (text.empty())
        return out;
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: ASCII passes, anything else is replaced.
        for (char c : text)
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        return out;
    }
    std::string input(text);
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[1024];
    // A full buffer (E2BIG) is no error here: iconv has moved in and inLeft past what it
    // converted, so the next round goes on from there with the buffer empty again.
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, static_cast<size_t>(o - buffer));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // Invalid or incomplete sequence: one '?' per bad byte, then go on.
            out.push_back('?');
            ++in;
            --inLeft;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    ::iconv_close(cd);
    return out;
}
} // namespace

std::string Cp949ToUtf8(std::string_view text) {
    return Convert(text, "UTF-8", "CP949");
}

std::string Utf8ToCp949(std::string_view text) {
    return Convert(text, "CP949", "UTF-8");
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const std::size_t len = c < 0x80           ? 1
                            : (c >> 5) == 0x6  ? 2
                            : (c >> 4) == 0xE  ? 3
                            : (c >> 3) == 0x1E ? 4
                                               : 0;
    // at is below size() here, so the subtraction cannot wrap.
    if (len == 0 || text.size() - at < len) {
        return 0;
    }
    // The mask keeps the payload bits of the lead byte. For E2 82 AC, 0xE2 & 0x0F is 2, the next
    // byte makes it 0x82 and the last 0x20AC; that is not below kMin[3] (0x800), so the length is
    // 3.
    unsigned cp = len == 1 ? c : c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(text[at + k]);
        if ((cc & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    static const unsigned kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below kMin[2] (0x80), so this overlong form is refused.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = Utf8SequenceLength(text, i);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

} // namespace plat
