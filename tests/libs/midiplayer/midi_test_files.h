// Files the MIDI tests write into a folder of their own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "tests/support/temp_folder.h"

namespace testsmf {

class MidiFiles {
public:
    // Writes `bytes` as `name` in the test's folder; returns the file's path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = folder_.File(name);
        testsupport::TempFolder::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }

private:
    testsupport::TempFolder folder_;
};

// Points the program folder at the build's, where the library lies.
inline void UseBuildProgramFolder() {
    if (const char* app = std::getenv("KALEVO_APP_DIR"))
        plat::OverrideProgramFolder(app);
}

} // namespace testsmf
