// Characters of the byte strings that reach the drawing layer: UTF-8 from the desktop, CP949 from
// stored files. A text that is valid UTF-8 is taken as UTF-8, any other as CP949; callers that cut
// or measure texts piece by piece use the same rule, so that a character is never split.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The bytes of each character, in order.
std::vector<std::string_view> SplitTextCharacters(std::string_view text);
// The text as Unicode code points (bytes that do not convert become '?').
std::u32string DecodeText(std::string_view text);

} // namespace plat
