#include "tests/shell/app_folder.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "core/image/yimage.h"
#include "core/infi/infi_writer.h"

namespace fs = std::filesystem;

namespace {

std::string AppDir() {
    const char* dir = std::getenv("KALEVO_APP_DIR");
    return dir ? dir : "";
}

std::vector<char> SmallBitmap(COLORREF colour) {
    YImage image;
    image.Create(8, 8, 32);
    image.Fill(colour);
    auto bytes = image.ToBmpMemory();
    return {bytes->data.get(), bytes->data.get() + bytes->size};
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
        if (entry.path().extension() == ".so") {
            fs::create_symlink(entry.path(), path_ + "/" + entry.path().filename().string());
        }
    }
    for (const char* name : {"ath.dat", "contrast.dat", "config.dat"}) {
        const fs::path from = fs::path(app) / "Kalevo/dat" / name;
        if (std::string(name) == "config.dat" && !parts.configPackage) {
            continue;
        }
        if (fs::exists(from)) {
            fs::create_symlink(from, Data(name));
        }
    }
    if (parts.program) {
        std::error_code ec;
        fs::create_hard_link(fs::path(app) / "kalevo", Program(), ec);
        if (ec) {
            fs::copy_file(fs::path(app) / "kalevo", Program());
        }
    }
    if (parts.configIni) {
        WriteText(Data("config.ini"), parts.configText);
    }
    if (parts.imagePackage) {
        const char* names[] = {"uicontrol_image.bmp", "uiaddon_image.bmp",  "KLV-player.bmp",
                               "KLV-std.bmp",         "uipreset_image.bmp", "Sndcontrol-image.bmp"};
        std::vector<std::vector<char>> bitmaps;
        CInFiWriter writer(31);
        for (std::size_t i = 0; i < std::size(names); ++i) {
            bitmaps.push_back(SmallBitmap(0x00402010));
        }
        for (std::size_t i = 0; i < bitmaps.size(); ++i) {
            writer.AddEntry(0, nullptr, names[i], nullptr, 0, 0, 0, 0, nullptr,
                            static_cast<unsigned>(bitmaps[i].size()), bitmaps[i].data());
        }
        writer.Write(Data("image.dat").c_str());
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
