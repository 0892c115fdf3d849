// M3U play lists, which are also the stored play list. Read: "#EXTM3U" is optional; lines that start
// with "#" are skipped except "#EXTINF:<seconds>,<title>", which describes the path line after it;
// every other non-empty line is a path. Written: always the extended form, "#EXTM3U" and then an
// "#EXTINF" line and the path line per entry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// One entry as the play list holds it, for writing without a copy.
struct PlayListEntryView {
    std::string_view title;
    std::string_view lengthText;
    std::string_view path;
};

// Turns the bytes of a list, as they come in pieces of any size, into entries: CR LF and LF end a
// line, and a line longer than the line reader takes makes the list unreadable, exactly as reading
// the file whole through the line reader would. Each entry goes to `take` as soon as its path line
// is complete, so that a large list never stands in memory twice; `take` answers false to stop.
class M3UReader {
public:
    using Resolve = std::function<std::string(const std::string&)>;
    using Take = std::function<bool(PlayListEntry&&)>;

    M3UReader(Resolve resolve, Take take) : resolve_(std::move(resolve)), take_(std::move(take)) {}

    // False once a line was too long or `take` stopped the reading; later bytes are then ignored.
    bool Feed(std::string_view bytes);
    // The end of the bytes: the last line may have no line end. False as for Feed.
    bool Finish();
    // One line without its line end (for lines that were split already).
    bool TakeLine(std::string_view line);

    bool TooLong() const { return state_ == State::TooLong; }
    bool Stopped() const { return state_ == State::Stopped; }
    std::size_t EntryCount() const { return entries_; }

private:
    enum class State { Reading, TooLong, Stopped };
    // A line that was followed by an LF (or was the last one), as it stood in the file.
    bool SplitLine(std::string_view raw, bool endedByLineFeed);

    Resolve resolve_;
    Take take_;
    State state_ = State::Reading;
    bool firstLine_ = true;
    std::size_t entries_ = 0;
    // The length text of the last "#EXTINF" line's seconds.
    int lastSeconds_ = 0;
    std::string lastLength_;
    // The start of a line that the bytes so far did not end.
    std::string pending_;
    // The description of the next path line, when an "#EXTINF" line gave one.
    std::optional<PlayListEntry> described_;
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

// The bytes a written list is made of, appended to `text`: its "#EXTM3U" line, and an entry's two
// lines as FormatM3U makes them (nothing for an entry that is left out). A list written whole and one
// whose entries were appended later are the same bytes.
void AppendM3UHeader(std::string* text);
void AppendM3UEntry(const PlayListEntryView& entry, std::string* text);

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
    Read,       // read (or stopped by the taker); it may hold no entry
};
// The file a relative path line of a list in `folder` names next to the list, when a file is there;
// none for an absolute path line, or a relative one with nothing next to the list, which is kept as
// written.
std::optional<std::string> PathBesideList(const std::string& folder, std::string_view line);
// Reads a list file of at most `cap` bytes, a piece at a time, handing each entry to `take` (which
// answers false to stop). Relative path lines are taken next to the list when a file exists there,
// else as written (PathBesideList). When the list turns out unreadable, `take` may have had entries
// of it already.
ListFileRead ReadM3UFile(const std::string& path, const M3UReader::Take& take,
                         std::uint64_t cap = textmode::kTextFileCap);
// The same into a vector, which is left empty when the list is unreadable.
ListFileRead ReadM3UFile(const std::string& path, std::vector<PlayListEntry>* entries,
                         std::uint64_t cap = textmode::kTextFileCap);
// Writes a list file (replacing it at once, so that a write cut short leaves the old list whole):
// `next` gives the entries one by one and answers false after the last. False when it cannot be
// written, or when it would be larger than `cap` bytes and so could not be read back (errno EFBIG;
// the file stays as it was).
bool WriteM3UFile(const std::string& path, const std::function<bool(PlayListEntryView*)>& next,
                  std::uint64_t cap = textmode::kTextFileCap);
bool WriteM3UFile(const std::string& path, const std::vector<PlayListEntry>& entries,
                  std::uint64_t cap = textmode::kTextFileCap);
