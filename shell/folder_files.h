// The two small folder files of the data folder: "directory.dat" (the four last folders of the file
// dialogs) and "musicdirectory.ini" (the music folders), one path per CR LF line.
#pragma once

#include <array>
#include <string>
#include <vector>

// Fewer than four lines: false and the folders stay as they were; lines after the fourth are ignored.
// The saves never write over a file that cannot be read (false then).
bool LoadDirectoryDat(const std::string& path, std::array<std::string, 4>& folders);
bool SaveDirectoryDat(const std::string& path, const std::array<std::string, 4>& folders);
// A missing file adds nothing.
void LoadMusicFolders(const std::string& path, std::vector<std::string>& folders);
bool SaveMusicFolders(const std::string& path, const std::vector<std::string>& folders);
// False when something stands under the name that cannot be read as a text file: the saves keep it.
bool MayWriteOver(const std::string& path);

// The lines of a text without their line ends (each cut at its last CR), of any length.
std::vector<std::string> SplitPlainLines(const std::string& text);
// The lines of a text file without their line ends, of any length; false when it cannot be read.
bool ReadPlainLines(const std::string& path, std::vector<std::string>& lines);
bool WritePlainLines(const std::string& path, const std::vector<std::string>& lines);
