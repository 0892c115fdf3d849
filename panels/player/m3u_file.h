// M3U play lists, which are also the stored play list. Read: "#EXTM3U" is optional; lines that start
// with "#" are skipped except "#EXTINF:<seconds>,<title>", which describes the path line after it;
// every other non-empty line is a path. Written: always the extended form, "#EXTM3U" and then an
// "#EXTINF" line and the path line per entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_mode.h"

class CTextFile;

struct PlayListEntry {
    std::string title;
    std::string lengthText;
    std::string path;
    // False for a path line without an "#EXTINF" line before it: the entry still needs the title and
    // length that adding the file gives.
    bool described = true;
};

// Reads the entries of a list whose lines are in `file`; `resolve` turns a path line into the path
// to keep (relative paths may be found next to the list). An "#EXTINF" line describes the next path
// line, whatever other "#" lines stand between them; one without a path line after it adds nothing.
// True when at least one entry was read.
bool ParseM3U(const CTextFile& file, const std::function<std::string(const std::string&)>& resolve,
              std::vector<PlayListEntry>* entries);

// The lines of a list. A line break inside a title or path would split the entry and shift every
// entry after it, so CR and LF there are written as blanks. Every line fits the line reader: a title
// is cut to fit, and an entry with an empty path or a path longer than a line can hold (far beyond
// what the system opens) is left out. A path that starts with "#" is written as "./#...", so that it
// is not read back as a comment.
void FormatM3U(const std::vector<PlayListEntry>& entries, CTextFile* file);

// The bytes on disk of the "#EXTM3U" line that every written list starts with.
inline constexpr std::uint64_t kM3UHeaderSize = 9;
// The bytes on disk that an entry adds to a written list, line ends included: what FormatM3U makes
// of it, without making it (0 for an entry that is left out). A list that keeps entries within a
// size limit counts with it.
std::uint64_t M3UEntrySize(std::string_view title, std::string_view lengthText, std::string_view path);

// How reading a list file went.
enum class ListFileRead {
    Missing,    // nothing under the name
    Unreadable, // not a regular file, over the text reader's limits, or a read error
    Read,       // read; it may hold no entry
};
// Reads a list file of at most `cap` bytes. Relative path lines are taken next to the list when a file
// exists there, else as written.
ListFileRead ReadM3UFile(const std::string& path, std::vector<PlayListEntry>* entries,
                         std::uint64_t cap = textmode::kTextFileCap);
// Writes a list file (replacing it at once); false when it cannot be written, or when it would be
// larger than `cap` bytes and so could not be read back (errno EFBIG; the file stays as it was).
bool WriteM3UFile(const std::string& path, const std::vector<PlayListEntry>& entries,
                  std::uint64_t cap = textmode::kTextFileCap);
