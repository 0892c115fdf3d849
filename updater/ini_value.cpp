/*
 * Looks up one value in a small INI-style text. ReadIniValue loads a file of limited size into
 * memory and hands it to FindIniValue, which walks the lines once, remembers the section it is in
 * and stops at the first matching name.
 */
#include "updater/ini_value.h"

#include <fcntl.h>
#include <unistd.h>

#include "updater/unique_fd.h"

namespace updater {

namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;

std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view name) {
    std::string_view current;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The line is cut off before it is looked at, so the continues below move on to the next
        // one. A last line without a newline leaves the text empty and ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = Trim(line.substr(1, line.size() - 2));
            continue;
        }
        // The first '=' splits the line: "Url=a=b" has the name "Url" and the value "a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !SameName(current, section) ||
            !SameName(Trim(line.substr(0, eq)), name)) {
            continue;
        }
        const std::string_view value = Trim(line.substr(eq + 1));
        // The first match decides: if its value is too long, a later duplicate is not tried. An
        // empty value is returned as an empty string, not as missing.
        if (value.size() > kMaxValueLength || value.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(value);
    }
    return std::nullopt;
}

std::optional<std::string> ReadIniValue(const std::string& path, std::string_view section,
                                        std::string_view name) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        return std::nullopt;
    }
    // There is room for one byte more than the limit: 65536 bytes pass, while a 65537th shows that
    // the file is too large.
    std::string text(kMaxFileBytes + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd.Get(), text.data() + got, text.size() - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got > kMaxFileBytes) {
        return std::nullopt;
    }
    text.resize(got);
    return FindIniValue(text, section, name);
}

} // namespace updater
