#include "updater/folder_clear.h"

#include <ftw.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/debug.h"

namespace updater {

namespace {

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW* where) {
    if (where->level == 0) {
        return 0; // the folder itself stays
    }
    const int rc = type == FTW_DP ? rmdir(path) : unlink(path);
    if (rc != 0) {
        plat::DebugOut("updater: cannot remove %s: %s\n", path, std::strerror(errno));
    }
    return 0;
}

} // namespace

bool ClearFolder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/' || folder.find_first_not_of('/') == std::string::npos) {
        plat::DebugOut("updater: not clearing '%s'\n", folder.c_str());
        return false;
    }
    // Depth first so that folders are empty when they are removed; FTW_PHYS reports links as links.
    return nftw(folder.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT) == 0;
}

} // namespace updater
