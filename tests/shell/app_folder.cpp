#include "tests/shell/app_folder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/sys/user_folders.h"

namespace fs = std::filesystem;

namespace {

std::string AppDir() {
    const char* dir = std::getenv("KALEVO_APP_DIR");
    return dir ? dir : "";
}

constexpr const char* kCdReaderFile = "kalevo-audio-cd.so";

fs::path ShippedSettingsFolder() {
    const char* root = std::getenv("KALEVO_SOURCE_DIR");
    return fs::path(root ? root : "") / "data/config";
}

} // namespace

AppFolder::AppFolder(const AppFolderParts& parts) {
    static std::atomic<int> counter{0};
    path_ = (fs::current_path() / ("shell-app-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                .string();
    fs::remove_all(path_);
    fs::create_directories(path_ + "/Kalevo/dat");
    const std::string app = AppDir();
    for (const auto& entry : fs::directory_iterator(app)) {
        // The plug-ins, and the page trial the start page view runs.
        if (!parts.cdReader && entry.path().filename() == kCdReaderFile) {
            continue;
        }
        if (entry.path().extension() == ".so" || entry.path().filename() == "kalevo-pagetrial") {
            fs::create_symlink(entry.path(), path_ + "/" + entry.path().filename().string());
        }
    }
    // Every shipped package but the ones a test leaves out. The settings files in the built data
    // folder are what the build put there once and a player run may have written since: each test
    // starts from the shipped defaults instead, copied, as the player writes them.
    for (const auto& entry : fs::directory_iterator(fs::path(app) / "Kalevo/dat")) {
        const std::string name = entry.path().filename().string();
        if ((name == "image.dat" && !parts.imagePackage) || (name == "config.dat" && !parts.configPackage)) {
            continue;
        }
        if (std::find(std::begin(plat::kSettingsFileNames), std::end(plat::kSettingsFileNames), name) ==
            std::end(plat::kSettingsFileNames)) {
            fs::create_symlink(entry.path(), Data(name.c_str()));
        }
    }
    for (const char* name : plat::kSettingsFileNames) {
        const fs::path shipped = ShippedSettingsFolder() / name;
        if (fs::exists(shipped) && (std::string(name) != "config.ini" || parts.configIni)) {
            fs::copy_file(shipped, Data(name));
        }
    }
    if (parts.program) {
        std::error_code ec;
        fs::create_hard_link(fs::path(app) / "kalevo", Program(), ec);
        if (ec) {
            fs::copy_file(fs::path(app) / "kalevo", Program());
        }
    }
    if (parts.configIni && !parts.configText.empty()) {
        fs::remove(Data("config.ini"));
        WriteText(Data("config.ini"), parts.configText);
    }
}

AppFolder::~AppFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}
