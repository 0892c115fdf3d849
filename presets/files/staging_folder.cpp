/*
 * Makes a temporary folder, hands out paths inside it and deletes it at the end. If it cannot be
 * made, path_ stays empty and PathOf returns empty paths.
 */
#include "presets/files/staging_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/base/debug.h"

CStagingFolder::CStagingFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalevo-preset-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, NUL-ended copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) {
        path_ = buffer.data();
    } else {
        plat::DebugOut("presetfile: no staging folder in %s\n", tmp && *tmp ? tmp : "/tmp");
    }
}

CStagingFolder::~CStagingFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string CStagingFolder::PathOf(const std::string& name) const {
    if (path_.empty() || !IsPlainFileName(name)) {
        return {};
    }
    return path_ + "/" + name;
}

bool IsPlainFileName(const std::string& name) {
    // The length 3 keeps the NUL in the search set; otherwise the string would end after the
    // backslash.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
