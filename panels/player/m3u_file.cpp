#include "panels/player/m3u_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>

#include <sys/stat.h>

#include "core/text/text_file.h"
#include "panels/player/play_list_text.h"
#include "platform/base/paths.h"

namespace {

// A line without its line end: the text before its last CR (the reader gives LF line ends).
std::string LineAt(const CTextFile& file, int index) {
    std::string line = file.GetLine(index);
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    const std::size_t cr = line.rfind('\r');
    if (cr != std::string::npos) {
        line.erase(cr);
    }
    return line;
}

std::string WithoutLineBreaks(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

// The decimal number at the start of the text, held to the range of an int.
int ClampedNumber(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

constexpr char kHeader[] = "#EXTM3U";
static_assert(kM3UHeaderSize == sizeof kHeader - 1 + 2, "the header line and its CR LF");

// The longest line the reader takes back, without its CR LF.
constexpr std::size_t kLongest = CTextFile::kMaxLineLength - 2;

// The length of the path line written for an entry; 0 when the entry is left out, for an empty path
// or one longer than a line can hold (far beyond what the system opens). A path that starts with "#"
// is written as "./#...", so that it is not read back as a comment. Line breaks become blanks, which
// keeps the length.
std::size_t PathLineLength(std::string_view path) {
    const std::size_t length = path.size() + (!path.empty() && path[0] == '#' ? 2 : 0);
    return length > kLongest ? 0 : length;
}

// The length of "#EXTINF:<seconds>,".
std::size_t HeadLength(int seconds) {
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), seconds).ptr;
    return sizeof "#EXTINF:" - 1 + static_cast<std::size_t>(end - digits) + 1;
}

// How much of a title its line keeps when `room` characters are left after the head: all of it when
// it fits, else cut, but not inside a UTF-8 sequence.
std::size_t TitleLength(std::string_view title, std::size_t room) {
    if (title.size() <= room) {
        return title.size();
    }
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

bool IsAbsolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

} // namespace

bool ParseM3U(const CTextFile& file, const std::function<std::string(const std::string&)>& resolve,
              std::vector<PlayListEntry>* entries) {
    bool read = false;
    // The description of the next path line, when an "#EXTINF" line gave one.
    std::optional<PlayListEntry> described;
    for (int i = 0; i < file.GetLineCount(); ++i) {
        std::string line = LineAt(file, i);
        // A list saved as UTF-8 by an editor may start with the byte-order mark.
        if (i == 0 && line.compare(0, sizeof kByteOrderMark - 1, kByteOrderMark) == 0) {
            line.erase(0, sizeof kByteOrderMark - 1);
        }
        if (line.empty()) {
            continue;
        }
        if (line[0] == '#') {
            const std::size_t comma = line.find(',');
            const std::string head = line.substr(0, comma);
            const std::size_t colon = head.find(':');
            if (head.substr(0, colon) == "#EXTINF") {
                const int seconds = colon == std::string::npos ? 0 : ClampedNumber(head.c_str() + colon + 1);
                described.emplace();
                described->title = comma == std::string::npos ? std::string() : line.substr(comma + 1);
                described->lengthText = LengthText(seconds, LengthStyle::Plain);
            }
            continue;
        }
        PlayListEntry entry;
        if (described) {
            entry = std::move(*described);
            described.reset();
        } else {
            entry.described = false;
        }
        entry.path = resolve(line);
        entries->push_back(std::move(entry));
        read = true;
    }
    return read;
}

void FormatM3U(const std::vector<PlayListEntry>& entries, CTextFile* file) {
    file->AddLine(kHeader);
    for (const PlayListEntry& entry : entries) {
        if (PathLineLength(entry.path) == 0) {
            continue;
        }
        std::string path = WithoutLineBreaks(entry.path);
        if (path[0] == '#') {
            path.insert(0, "./");
        }
        const std::string head = "#EXTINF:" + std::to_string(SecondsOfLengthText(entry.lengthText)) + ",";
        std::string title = WithoutLineBreaks(entry.title);
        title.resize(TitleLength(title, kLongest - head.size()));
        file->AddLine(head + title);
        file->AddLine(std::move(path));
    }
}

std::uint64_t M3UEntrySize(std::string_view title, std::string_view lengthText, std::string_view path) {
    const std::size_t pathLength = PathLineLength(path);
    if (pathLength == 0) {
        return 0;
    }
    const std::size_t head = HeadLength(SecondsOfLengthText(lengthText));
    constexpr std::size_t kLineEnd = 2;
    return head + TitleLength(title, kLongest - head) + kLineEnd + pathLength + kLineEnd;
}

ListFileRead ReadM3UFile(const std::string& path, std::vector<PlayListEntry>* entries, std::uint64_t cap) {
    CTextFile file;
    file.SetSizeCap(cap);
    if (!file.Read(path.c_str())) {
        struct stat info {};
        const bool missing = ::lstat(plat::NormalizeSeparators(path).c_str(), &info) != 0 && errno == ENOENT;
        return missing ? ListFileRead::Missing : ListFileRead::Unreadable;
    }
    const std::string folder = plat::FolderOf(path);
    ParseM3U(
        file,
        [&folder](const std::string& line) {
            if (!IsAbsolute(line) && !line.empty()) {
                std::string beside = plat::JoinPath(folder, plat::NormalizeSeparators(line));
                if (plat::FileExists(beside)) {
                    return beside;
                }
            }
            return line;
        },
        entries);
    return ListFileRead::Read;
}

bool WriteM3UFile(const std::string& path, const std::vector<PlayListEntry>& entries, std::uint64_t cap) {
    CTextFile file;
    file.SetSizeCap(cap);
    FormatM3U(entries, &file);
    return file.Write(path.c_str()) == 1;
}
