// The file dialog's work on names: its filter list, the folder listing and the result it writes into
// the caller's buffer.
#pragma once

#include <string>
#include <vector>

#include "platform/win/common_dialogs.h"

namespace win {

struct FileFilter {
    std::string description;
    std::vector<std::string> patterns; // "*.klv", "*.*"
};

// Pairs of a NUL-separated filter list (ends at an empty description or at a double NUL).
std::vector<FileFilter> ParseFilters(const char* list);
// Case-insensitive match of a file name with a pattern of '*' and '?'; "*.*" matches every name.
bool MatchesPattern(const std::string& name, const std::string& pattern);

// The extension a save dialog gives a name typed without one: the default extension while the chosen
// type takes it, else the chosen type's own ("*.psl" gives "psl"), else the default extension.
std::string SaveExtension(const std::vector<std::string>& patterns, const std::string& defaultExt);

struct FolderEntry {
    std::string name;
    bool folder = false;
};

// The folder's sub-folders, then its files that match one of `patterns` (all files when empty),
// each sorted without regard to case; hidden names (starting with '.') are left out.
std::vector<FolderEntry> ListFolder(const std::string& folder, const std::vector<std::string>& patterns);

// The names typed in the name field: one name, or several in double quotes.
std::vector<std::string> SplitTypedNames(const std::string& typed);

// Writes the chosen files into the caller's structure: one full path, or the folder and the names
// when there are several. False (nothing written past the buffer) when they do not fit.
bool WriteChosenFiles(OPENFILENAME* ofn, const std::string& folder, const std::vector<std::string>& names);

} // namespace win
