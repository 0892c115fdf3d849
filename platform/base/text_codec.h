// Conversion between CP949 (the code page of stored texts) and UTF-8 (the desktop's). Bytes that do
// not convert become '?'.
#pragma once

#include <string>
#include <string_view>

namespace plat {

std::string Cp949ToUtf8(std::string_view text);
std::string Utf8ToCp949(std::string_view text);
// True when `text` is well-formed UTF-8 (pure ASCII included).
bool IsValidUtf8(std::string_view text);

} // namespace plat
