#include "shell/stale_settings_files.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "platform/base/stale_temp_files.h"
#include "platform/sys/user_folders.h"

int RemoveStaleSettingsFiles(const std::string& programFolder) {
    const plat::DataFolders folders = plat::ResolveDataFolders(programFolder);
    // Each folder with the names of the files the player writes there.
    std::map<std::string, std::set<std::string>> written;
    for (const std::string& folder : {folders.shipped, folders.settings, plat::UserSettingsFolder()}) {
        if (folder.empty()) {
            continue;
        }
        for (const char* name : plat::kSettingsFileNames) {
            written[folder].insert(name);
            // The writer keeps a link to the user's own file a link, and writes (and leaves its
            // temporary files) beside the file it leads to.
            const std::filesystem::path path = std::filesystem::path(folder) / name;
            std::error_code ec;
            if (std::filesystem::is_symlink(path, ec)) {
                const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
                if (!ec) {
                    written[resolved.parent_path().string()].insert(resolved.filename().string());
                }
            }
        }
    }
    int removed = 0;
    for (const auto& [folder, names] : written) {
        removed += plat::RemoveStaleTempFiles(folder, {names.begin(), names.end()});
    }
    return removed;
}
