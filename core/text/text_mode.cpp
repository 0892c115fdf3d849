#include "core/text/text_mode.h"

#include "platform/base/paths.h"

#include <cstdio>
#include <memory>

namespace textmode {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::string ToDisk(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::string FromDisk(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        out += bytes[i];
    }
    return out;
}

bool ReadFile(const char* path, std::string& text) {
    if (path == nullptr) {
        return false;
    }
    File file(std::fopen(plat::NormalizeSeparators(path).c_str(), "rb"));
    if (!file) {
        return false;
    }
    std::string bytes;
    char chunk[8192];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.append(chunk, got);
    }
    if (std::ferror(file.get())) {
        return false;
    }
    text = FromDisk(bytes);
    return true;
}

bool WriteFile(const char* path, std::string_view text) {
    if (path == nullptr) {
        return false;
    }
    std::FILE* raw = std::fopen(plat::NormalizeSeparators(path).c_str(), "wb");
    if (raw == nullptr) {
        return false;
    }
    const std::string bytes = ToDisk(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), raw) == bytes.size();
    const bool closed = std::fclose(raw) == 0;
    return written && closed;
}

} // namespace textmode
