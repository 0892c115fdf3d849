// One value of a small settings text: "[section]" lines and "name=value" lines (blanks around the
// name and the value are dropped). Keys before the first section line belong to section "".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace updater {

// Longest value taken from a settings text; a longer one counts as missing.
constexpr std::size_t kMaxValueLength = 255;

// The value of `name` in `section` (names compared without regard to ASCII case), or nothing when
// the text has none or the value is longer than kMaxValueLength.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view name);

// The same from a file of at most 64 KiB; nothing when it cannot be read.
std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section,
                                        std::string_view name);

} // namespace updater
