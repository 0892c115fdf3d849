// Files and folders: the program folder, path joining (both '\' and '/' accepted as separators on
// input; '/' written), a sorted file search, and small file-system queries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The folder that holds the running program (from /proc/self/exe), without a trailing separator;
// empty when it cannot be found.
std::string ProgramFolder();
// Tests point the program folder at a build's program folder; an empty path restores the real one.
void OverrideProgramFolder(std::string folder);

// Turns every '\' into '/'.
std::string NormalizeSeparators(std::string_view path);
// Joins two parts with exactly one '/' between them; an absolute `b` is not special-cased.
std::string JoinPath(std::string_view a, std::string_view b);
// The part after the last separator, and the part before it (both separators accepted).
std::string FileNameOf(std::string_view path);
std::string FolderOf(std::string_view path);
// The extension without the dot, as written ("" when none).
std::string ExtensionOf(std::string_view path);

// Names (not paths) of the regular files in `folder` that match `pattern` ('*' and '?', compared
// without regard to ASCII case, as the Windows file search does), sorted by byte order.
std::vector<std::string> FindFiles(std::string_view folder, std::string_view pattern);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
// Creates one folder; true when it exists afterwards.
bool CreateFolder(std::string_view path);
bool DeleteFileAt(std::string_view path);
// Renames over an existing target atomically (same file system).
bool ReplaceFile(std::string_view from, std::string_view to);

} // namespace plat
