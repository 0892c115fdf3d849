// The start page view runs its page trial from the program folder: while one of these lives, that is
// the build's, where the trial program is.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/base/paths.h"

class StartPageTrialFolder {
public:
    explicit StartPageTrialFolder(std::string folder = AppDir()) {
        plat::OverrideProgramFolder(std::move(folder));
    }
    ~StartPageTrialFolder() { plat::OverrideProgramFolder(""); }
    StartPageTrialFolder(const StartPageTrialFolder&) = delete;
    StartPageTrialFolder& operator=(const StartPageTrialFolder&) = delete;

    static std::string AppDir() {
        const char* dir = std::getenv("KALEVO_APP_DIR");
        return dir ? dir : "";
    }
};
