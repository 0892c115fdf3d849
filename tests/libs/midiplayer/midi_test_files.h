// Files the MIDI tests write into a folder of their own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/paths.h"

namespace testsmf {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = testing::TempDir() + "kalevo-midi-XXXXXX";
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        for (const std::string& f : files_)
            plat::DeleteFileAt(f);
        ::rmdir(path_.c_str());
    }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = plat::JoinPath(path_, name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        files_.push_back(path);
        return path;
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// Points the program folder at the build's, where the library lies.
inline void UseBuildProgramFolder() {
    if (const char* app = std::getenv("KALEVO_APP_DIR"))
        plat::OverrideProgramFolder(app);
}

} // namespace testsmf
