// Text-mode files as the stored files expect them: lines end with CR LF on disk, and reading turns
// each CR LF back into LF (a lone LF reads as it is). Paths may use '\' or '/'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textmode {

// The largest text file read, in bytes on disk: far above any settings or list file the program
// writes (a play list of 100,000 songs with paths of 600 characters), and small enough that a damaged
// or hostile file named as a list costs a bounded amount of memory. The writer keeps to the same
// limit, so that what the program writes it always reads back.
inline constexpr std::uint64_t kTextFileCap = 64u << 20;

// Every LF becomes CR LF.
std::string ToDisk(std::string_view text);
// Every CR directly followed by LF is dropped.
std::string FromDisk(std::string_view bytes);
// The bytes ToDisk makes of the text.
std::uint64_t DiskSize(std::string_view text);

// Reads the whole file (opened for reading only, without waiting) and undoes the line-end
// translation; false when it cannot be opened or read, is not a regular file (a FIFO, a device) or
// is larger than `cap` bytes.
bool ReadFile(const char* path, std::string& text, std::uint64_t cap = kTextFileCap);
// Writes the text with CR LF line ends to a new file that then replaces the named one at once; false
// (and the named file as it was) when the file cannot be created or any byte of it cannot be written,
// or when it would be larger than `cap` bytes, which ReadFile refuses (errno EFBIG then).
bool WriteFile(const char* path, std::string_view text, std::uint64_t cap = kTextFileCap);

// The file a write to `path` replaces: a name that is a link to the user's own file keeps being a
// link, so the file it leads to is the one replaced.
std::string ReplacedFile(const std::string& path);

} // namespace textmode
