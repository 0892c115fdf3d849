/*
 * Works out which folders the program reads from and writes to, using environment variables and
 * what exists on disk. ResolveDataFolders starts from the shipped folder and moves the settings to
 * a per-user folder only when the shipped one is not writable and the user one ends up with a
 * readable config.ini. The per-user lookups share XdgFolder, and an empty string travels up
 * through them to mean that no such folder is known. Nothing is cached, so a later call sees
 * changes in the environment or on disk.
 */
#include "platform/sys/user_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/base/debug.h"
#include "platform/base/paths.h"

namespace plat {

const char* const kSettingsFileNames[6] = {"config.ini",         "option.dat",   "directory.dat",
                                           "musicdirectory.ini", "playlist.dat", "userpresetlist.dat"};

namespace {

// A relative value counts as unset, so the result is absolute or empty. With XDG_CACHE_HOME unset
// and HOME=/home/u, ".cache" gives /home/u/.cache.
std::string XdgFolder(const char* variable, const char* underHome) {
    if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return JoinPath(home, underHome);
    }
    return {};
}

// The value of `key` in the user's directory settings, "$HOME" expanded; empty when it is missing or
// not an absolute path (the only forms those settings may take).
std::string UserDirSetting(const std::string& home, const std::string& key) {
    std::ifstream in(JoinPath(XdgFolder("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"));
    const std::string prefix = key + "=";
    for (std::string line; std::getline(in, line);) {
        // The key must stand at the very start of the line, so a line commented out with # is
        // passed over.
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // For "$HOME/Docs" and home /home/u, the quotes are already gone and the five characters
        // of $HOME are replaced, giving /home/u/Docs.
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        }
        // The first line with the key decides, even when its value is unusable; later ones are not
        // read.
        return value.empty() || value[0] != '/' ? std::string() : value;
    }
    return {};
}

// Creating a file in a folder needs search permission as well as write permission, so both are
// asked for.
bool Writable(const std::string& folder) {
    return DirectoryExists(folder) && access(folder.c_str(), W_OK | X_OK) == 0;
}

void SeedFrom(const std::string& shipped, const std::string& user) {
    for (const char* name : kSettingsFileNames) {
        const std::string from = JoinPath(shipped, name);
        const std::string to = JoinPath(user, name);
        // A file the user already has is never overwritten, so saved settings survive later
        // starts. A failed copy is logged and the rest are still tried.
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

std::string UserSettingsFolder() {
    const std::string home = UserDataHome();
    return home.empty() ? std::string() : JoinPath(home, "kalevo");
}

std::string UserCacheHome() {
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

std::string UserDocumentsFolder() {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        return {};
    }
    const std::string setting = UserDirSetting(home, "XDG_DOCUMENTS_DIR");
    if (!setting.empty() && DirectoryExists(setting)) {
        return setting;
    }
    const std::string documents = JoinPath(home, "Documents");
    return DirectoryExists(documents) ? documents : std::string(home);
}

DataFolders ResolveDataFolders(const std::string& programFolder) {
    DataFolders f;
    f.root = JoinPath(programFolder, "Kalevo");
    f.shipped = JoinPath(f.root, "dat");
    f.settings = f.shipped;
    if (Writable(f.shipped)) {
        return f;
    }
    const std::string user = UserSettingsFolder();
    if (user.empty()) {
        return f;
    }
    std::error_code ec;
    std::filesystem::create_directories(user, ec);
    // Success is judged by whether the folder exists now, not by ec, so one left by an earlier run
    // passes too.
    if (!DirectoryExists(user)) {
        DebugOut("folders: cannot create %s\n", user.c_str());
        return f;
    }
    SeedFrom(f.shipped, user);
    // A user folder that lacks the settings file and cannot be given it (read-only, or the copy
    // failed) would stop the start-up; the shipped settings can still be read, and the close names
    // each file it then cannot write.
    const std::string config = JoinPath(user, "config.ini");
    if (!FileExists(config) || access(config.c_str(), R_OK) != 0) {
        DebugOut("folders: %s holds no readable config.ini: the shipped settings are used\n", user.c_str());
        return f;
    }
    f.settings = user;
    return f;
}

} // namespace plat
