// Conversion between CP949 (the code page of stored texts) and UTF-8 (the desktop's). Bytes that do
// not convert become '?'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

std::string Cp949ToUtf8(std::string_view text);
std::string Utf8ToCp949(std::string_view text);
// True when `text` is well-formed UTF-8 (pure ASCII included).
bool IsValidUtf8(std::string_view text);
// The length of the well-formed UTF-8 sequence that starts at `at` (1 for an ASCII byte), 0 when none
// does there: a lone continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or a
// sequence cut short.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

} // namespace plat
