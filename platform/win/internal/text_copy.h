#pragma once

#include <algorithm>
#include <cstring>
#include <string>

namespace win {

// Copies a text into a caller's buffer of `size` bytes, cut to fit and zero-terminated; returns the
// bytes copied (0 when there is no room at all).
inline size_t CopyText(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

} // namespace win
