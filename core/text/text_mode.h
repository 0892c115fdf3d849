// Text-mode files as the stored files expect them: lines end with CR LF on disk, and reading turns
// each CR LF back into LF (a lone LF reads as it is). Paths may use '\' or '/'.
#pragma once

#include <string>
#include <string_view>

namespace textmode {

// Every LF becomes CR LF.
std::string ToDisk(std::string_view text);
// Every CR directly followed by LF is dropped.
std::string FromDisk(std::string_view bytes);

// Reads the whole file (opened for reading only) and undoes the line-end translation; false when
// it cannot be opened or read.
bool ReadFile(const char* path, std::string& text);
// Creates or truncates the file and writes the text with CR LF line ends; false when the file cannot
// be created or any byte of it cannot be written.
bool WriteFile(const char* path, std::string_view text);

} // namespace textmode
