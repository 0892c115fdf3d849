// Extended M3U play lists, which are also the stored play list: "#EXTM3U", then per entry an
// "#EXTINF:<seconds>,<title>" line and the path line.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CTextFile;

struct PlayListEntry {
    std::string title;
    std::string lengthText;
    std::string path;
};

// Reads the entries of a list whose lines are in `file`; `resolve` turns a path line into the path
// to keep (relative paths may be found next to the list). False when the first line is not
// "#EXTM3U"; reading stops at the first pair whose first line is not an "#EXTINF" line, and a last
// "#EXTINF" line without its path adds nothing.
bool ParseM3U(const CTextFile& file, const std::function<std::string(const std::string&)>& resolve,
              std::vector<PlayListEntry>* entries);

// The lines of a list. A line break inside a title or path would split the entry and shift every
// entry after it, so CR and LF there are written as blanks.
void FormatM3U(const std::vector<PlayListEntry>& entries, CTextFile* file);

// Reads a list file; false when it cannot be read or is not a list. Relative path lines are taken
// next to the list when a file exists there, else as written.
bool ReadM3UFile(const std::string& path, std::vector<PlayListEntry>* entries);
// Writes a list file; false when it cannot be written.
bool WriteM3UFile(const std::string& path, const std::vector<PlayListEntry>& entries);
