// Start pages whose fonts once took the memory of the machine, and the one that took seconds to lay
// out: the tests bound them and the benchmark times them.
#pragma once

#include <string>
#include <vector>

namespace fontpages {

// `count` different Hangul syllables from the first, in UTF-8, a blank after every `word` of them
// when `word` is not 0.
inline std::string Syllables(int count, int word = 0) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const unsigned c = 0xAC00u + static_cast<unsigned>(i);
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
        if (word != 0 && i % word == word - 1) {
            out += ' ';
        }
    }
    return out;
}

// Spans of "Ab", each with the style `property` followed by its number from `first`.
inline std::string Spans(const std::string& property, int first, int count) {
    std::string out;
    for (int i = first; i < first + count; ++i) {
        out += "<span style=\"" + property + std::to_string(i) + (property == "font-size:" ? "px" : "") +
               "\">Ab</span>";
    }
    return out;
}

// A thousand different syllables at the largest size, a thousand sizes, eight hundred family names
// at the largest size, and every syllable in words of ten.
inline std::vector<std::string> Pages() {
    return {
        "<html><body><p style=\"font-size:2048px\">" + Syllables(1000) + "</p></body></html>",
        "<html><body><p>" + Spans("font-size:", 1000, 1000) + "</p></body></html>",
        "<html><body><p style=\"font-size:2048px\">" + Spans("font-family:f", 0, 800) + "</p></body></html>",
        "<html><body><p style=\"font-size:14px\">" + Syllables(11172, 10) + "</p></body></html>",
    };
}

} // namespace fontpages
