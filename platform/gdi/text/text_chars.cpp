/*
 * One test of the whole text picks UTF-8 or CP949 for both entry points; one cuts the bytes into
 * views, the other brings CP949 to UTF-8 first, so that a single decoder serves both.
 */
#include "platform/gdi/text_chars.h"

#include "platform/base/text_codec.h"

namespace plat {

namespace {

std::size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        std::size_t n = Utf8Length(lead);
        if (i + n > s.size())
            n = s.size() - i;
        // The mask drops the length bits of the lead byte, and each further byte adds six bits: E2
        // 82 AC gives 2, then 0x82, then 0x20AC.
        char32_t c = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

} // namespace

std::vector<std::string_view> SplitTextCharacters(std::string_view text) {
    std::vector<std::string_view> out;
    const bool utf8 = IsValidUtf8(text);
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t n = 1;
        if (utf8)
            n = Utf8Length(lead);
        else if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size())
            n = 2;
        if (i + n > text.size())
            n = text.size() - i;
        // The pieces point into the caller's bytes, which must outlive them.
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::u32string DecodeText(std::string_view text) {
    return DecodeUtf8(IsValidUtf8(text) ? std::string(text) : Cp949ToUtf8(text));
}

} // namespace plat
