#include "core/text/text_mode.h"

#include "platform/base/paths.h"
#include "platform/base/regular_file.h"
#include "platform/base/temp_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace textmode {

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

std::uint64_t DiskSize(std::string_view text) {
    return text.size() + static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
}

bool ReadFile(const char* path, std::string& text, std::uint64_t cap) {
    if (path == nullptr) {
        return false;
    }
    std::string bytes;
    if (!plat::ReadRegularFile(plat::NormalizeSeparators(path), cap, bytes)) {
        return false;
    }
    text = FromDisk(bytes);
    return true;
}

std::string ReplacedFile(const std::string& path) {
    std::string target = plat::NormalizeSeparators(path);
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        const std::filesystem::path resolved = std::filesystem::canonical(target, ec);
        if (!ec) {
            target = resolved.string();
        }
    }
    return target;
}

bool WriteFile(const char* path, std::string_view text, std::uint64_t cap) {
    if (path == nullptr) {
        return false;
    }
    // A file the reader refuses would cost its whole content at the next read; the one on disk
    // stays instead.
    if (DiskSize(text) > cap) {
        errno = EFBIG;
        return false;
    }
    // Written beside the target and renamed over it: a failed or interrupted write leaves the old
    // file whole, and a FIFO under the name is replaced instead of blocking the writer.
    plat::TempFile file(ReplacedFile(path));
    if (file.File() == nullptr) {
        return false;
    }
    const std::string bytes = ToDisk(text);
    return std::fwrite(bytes.data(), 1, bytes.size(), file.File()) == bytes.size() && file.Commit();
}

} // namespace textmode
