// Where the player reads its shipped data and where it writes the files it keeps between runs.
#pragma once

#include <string>

namespace plat {

struct DataFolders {
    std::string root;     // the program folder + "/Kalevo"
    std::string shipped;  // root + "/dat": the data packages, always read from here
    std::string settings; // where the settings files are read and written (captures go to root + "/Capture")
};

// The settings folder is the shipped one when that is writable (a copy the user unpacked), else
// $XDG_DATA_HOME/kalevo (~/.local/share/kalevo), created on first use and seeded with the shipped
// defaults of every settings file it lacks. Where that folder cannot be made, or ends up without a
// readable config.ini (it is read-only and empty), the settings are read from the shipped folder.
DataFolders ResolveDataFolders(const std::string& programFolder);
// $XDG_DATA_HOME/kalevo, the settings folder of a player whose shipped folder is not writable; empty
// where UserDataHome is.
std::string UserSettingsFolder();

// $XDG_DATA_HOME (else ~/.local/share) and $XDG_CACHE_HOME (else ~/.cache); empty when neither the
// variable nor $HOME is an absolute path.
std::string UserDataHome();
std::string UserCacheHome();

// The folder every file dialog and capture of the player starts from: the documents folder of the
// user's directory settings ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs) when it
// exists, else ~/Documents when it exists, else the home folder; empty without an absolute $HOME.
std::string UserDocumentsFolder();

// The settings files the player writes; copied from the shipped folder into a new user folder.
extern const char* const kSettingsFileNames[6];

} // namespace plat
