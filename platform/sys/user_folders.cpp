#include "platform/sys/user_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/debug.h"
#include "platform/base/paths.h"

namespace plat {

const char* const kSettingsFileNames[6] = {"config.ini",         "option.dat",   "directory.dat",
                                           "musicdirectory.ini", "playlist.dat", "userpresetlist.dat"};

namespace {

std::string XdgFolder(const char* variable, const char* underHome) {
    if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return JoinPath(home, underHome);
    }
    return {};
}

bool Writable(const std::string& folder) {
    return DirectoryExists(folder) && access(folder.c_str(), W_OK | X_OK) == 0;
}

void SeedFrom(const std::string& shipped, const std::string& user) {
    for (const char* name : kSettingsFileNames) {
        const std::string from = JoinPath(shipped, name);
        const std::string to = JoinPath(user, name);
        if (FileExists(from) && !FileExists(to)) {
            std::error_code ec;
            std::filesystem::copy_file(from, to, ec);
            if (ec) {
                DebugOut("folders: cannot copy %s: %s\n", name, ec.message().c_str());
            }
        }
    }
}

} // namespace

std::string UserDataHome() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string UserCacheHome() {
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

DataFolders ResolveDataFolders(const std::string& programFolder) {
    DataFolders f;
    f.root = JoinPath(programFolder, "Kalevo");
    f.shipped = JoinPath(f.root, "dat");
    f.settings = f.shipped;
    if (Writable(f.shipped)) {
        return f;
    }
    const std::string home = UserDataHome();
    if (home.empty()) {
        return f;
    }
    const std::string user = JoinPath(home, "kalevo");
    std::error_code ec;
    std::filesystem::create_directories(user, ec);
    if (!DirectoryExists(user)) {
        DebugOut("folders: cannot create %s\n", user.c_str());
        return f;
    }
    SeedFrom(f.shipped, user);
    f.settings = user;
    return f;
}

} // namespace plat
