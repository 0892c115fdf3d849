/*
 * Reads the patch program's file name from the unpacked archive and returns it only if it stays
 * inside the folder and names a regular file there.
 */
#include "updater/patch_name.h"

#include <sys/stat.h>

#include <optional>

#include "platform/base/debug.h"
#include "updater/ini_value.h"

namespace updater {

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // A slash is not in the list, so "../run" fails at its third character.
    for (const char c : name) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string GetPatchName(const std::string& folder) {
    const std::optional<std::string> name = ReadIniValue(folder + "/UpdateInfo.ini", "PATCH", "Name");
    if (!name || !IsPlainFileName(*name)) {
        plat::DebugOut("updater: no usable patch name\n");
        return {};
    }
    struct stat st {};
    // lstat looks at the entry itself, so a link is refused even when it points to a regular file.
    if (lstat((folder + "/" + *name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        plat::DebugOut("updater: the patch %s is not a file of the update\n", name->c_str());
        return {};
    }
    return *name;
}

} // namespace updater
