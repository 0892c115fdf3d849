#include "panels/player/m3u_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "core/text/text_file.h"
#include "panels/player/play_list_text.h"
#include "platform/base/paths.h"
#include "platform/base/regular_file.h"
#include "platform/base/temp_file.h"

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

// Line breaks in the text from `from` on become blanks: a title or path may not end its line early.
void BlankLineBreaks(std::string& text, std::size_t from = 0) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            text[i] = ' ';
        }
    }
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

} // namespace

bool M3UReader::TakeLine(std::string_view line) {
    if (state_ != State::Reading) {
        return false;
    }
    // A list saved as UTF-8 by an editor may start with the byte-order mark.
    if (std::exchange(firstLine_, false) && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(sizeof kByteOrderMark - 1);
    }
    if (line.empty()) {
        return true;
    }
    if (line[0] == '#') {
        const std::size_t comma = line.find(',');
        const std::string_view head = line.substr(0, comma);
        const std::size_t colon = head.find(':');
        if (head.substr(0, colon) == "#EXTINF") {
            const int seconds = colon == std::string_view::npos
                                    ? 0
                                    : ClampedNumber(std::string(head.substr(colon + 1)).c_str());
            described_.emplace();
            described_->title =
                comma == std::string_view::npos ? std::string() : std::string(line.substr(comma + 1));
            // Lists name the same few lengths over and over.
            if (seconds != lastSeconds_ || lastLength_.empty()) {
                lastSeconds_ = seconds;
                lastLength_ = LengthText(seconds, LengthStyle::Plain);
            }
            described_->lengthText = lastLength_;
        }
        return true;
    }
    PlayListEntry entry;
    if (described_) {
        entry = std::move(*described_);
        described_.reset();
    } else {
        entry.described = false;
    }
    entry.path = resolve_(std::string(line));
    ++entries_;
    if (!take_(std::move(entry))) {
        state_ = State::Stopped;
        return false;
    }
    return true;
}

bool M3UReader::SplitLine(std::string_view raw, bool endedByLineFeed) {
    // As the line reader sees the file: a CR before the LF is the line end; one more CR at the end
    // of the line is taken as its line end too.
    if (endedByLineFeed && raw.ends_with('\r')) {
        raw.remove_suffix(1);
    }
    const bool endsWithCr = raw.ends_with('\r');
    if (raw.size() + (endsWithCr ? 1 : 2) > static_cast<std::size_t>(CTextFile::kMaxLineLength)) {
        state_ = State::TooLong;
        return false;
    }
    if (endsWithCr) {
        raw.remove_suffix(1);
    }
    return TakeLine(raw);
}

bool M3UReader::Feed(std::string_view bytes) {
    while (state_ == State::Reading && !bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) {
            pending_.append(bytes);
            // No line that long fits, whatever ends it.
            if (pending_.size() > static_cast<std::size_t>(CTextFile::kMaxLineLength)) {
                state_ = State::TooLong;
            }
            break;
        }
        if (pending_.empty()) {
            SplitLine(bytes.substr(0, lf), true);
        } else {
            pending_.append(bytes.substr(0, lf));
            SplitLine(pending_, true);
            pending_.clear();
        }
        bytes.remove_prefix(lf + 1);
    }
    return state_ == State::Reading;
}

bool M3UReader::Finish() {
    if (state_ == State::Reading && !pending_.empty()) {
        SplitLine(pending_, false);
        pending_.clear();
    }
    return state_ == State::Reading;
}

bool ParseM3U(const CTextFile& file, const std::function<std::string(const std::string&)>& resolve,
              std::vector<PlayListEntry>* entries) {
    M3UReader reader(resolve, [entries](PlayListEntry&& e) {
        entries->push_back(std::move(e));
        return true;
    });
    for (int i = 0; i < file.GetLineCount(); ++i) {
        reader.TakeLine(LineAt(file, i));
    }
    return reader.EntryCount() > 0;
}

void AppendM3UHeader(std::string* text) {
    text->append(kHeader).append("\r\n");
}

void AppendM3UEntry(const PlayListEntryView& entry, std::string* text) {
    if (PathLineLength(entry.path) == 0) {
        return;
    }
    const std::size_t headStart = text->size();
    text->append("#EXTINF:");
    char digits[16];
    const auto end =
        std::to_chars(std::begin(digits), std::end(digits), SecondsOfLengthText(entry.lengthText)).ptr;
    text->append(digits, end).push_back(',');
    const std::size_t titleStart = text->size();
    text->append(entry.title.substr(0, TitleLength(entry.title, kLongest - (titleStart - headStart))));
    BlankLineBreaks(*text, titleStart);
    text->append("\r\n");
    const std::size_t pathStart = text->size();
    if (entry.path[0] == '#') {
        text->append("./");
    }
    text->append(entry.path);
    BlankLineBreaks(*text, pathStart);
    text->append("\r\n");
}

void FormatM3U(const std::vector<PlayListEntry>& entries, CTextFile* file) {
    file->AddLine(kHeader);
    std::string text;
    for (const PlayListEntry& entry : entries) {
        text.clear();
        AppendM3UEntry({entry.title, entry.lengthText, entry.path}, &text);
        if (!text.empty()) {
            // The entry's two lines, each without its CR LF.
            const std::size_t split = text.find("\r\n");
            file->AddLine(text.substr(0, split));
            file->AddLine(text.substr(split + 2, text.size() - split - 4));
        }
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

std::optional<std::string> PathBesideList(const std::string& folder, std::string_view line) {
    const bool absolute =
        (!line.empty() && (line[0] == '/' || line[0] == '\\')) || (line.size() > 1 && line[1] == ':');
    if (absolute || line.empty()) {
        return std::nullopt;
    }
    std::string beside = plat::JoinPath(folder, plat::NormalizeSeparators(std::string(line)));
    if (!plat::FileExists(beside)) {
        return std::nullopt;
    }
    return beside;
}

ListFileRead ReadM3UFile(const std::string& path, const M3UReader::Take& take, std::uint64_t cap) {
    const std::string name = plat::NormalizeSeparators(path);
    plat::RegularFile file = plat::RegularFile::Open(name, cap);
    if (!file.IsOpen()) {
        struct stat info {};
        const bool missing = ::lstat(name.c_str(), &info) != 0 && errno == ENOENT;
        return missing ? ListFileRead::Missing : ListFileRead::Unreadable;
    }
    const std::string folder = plat::FolderOf(path);
    M3UReader reader(
        [&folder](const std::string& line) {
            std::optional<std::string> beside = PathBesideList(folder, line);
            return beside ? std::move(*beside) : line;
        },
        take);
    // Read a piece at a time: the lines of a large list never stand in memory beside its entries.
    std::string buffer(std::size_t{1} << 16, '\0');
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(file.Descriptor(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return ListFileRead::Unreadable;
        }
        if (n == 0) {
            break;
        }
        total += static_cast<std::uint64_t>(n);
        // A file that grew past the limit while it was read is refused as one that was larger.
        if (total > cap) {
            return ListFileRead::Unreadable;
        }
        if (!reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            break;
        }
    }
    reader.Finish();
    return reader.TooLong() ? ListFileRead::Unreadable : ListFileRead::Read;
}

ListFileRead ReadM3UFile(const std::string& path, std::vector<PlayListEntry>* entries, std::uint64_t cap) {
    const ListFileRead read = ReadM3UFile(
        path,
        [entries](PlayListEntry&& e) {
            entries->push_back(std::move(e));
            return true;
        },
        cap);
    if (read != ListFileRead::Read) {
        entries->clear();
    }
    return read;
}

bool WriteM3UFile(const std::string& path, const std::function<bool(PlayListEntryView*)>& next,
                  std::uint64_t cap) {
    // Written beside the target and renamed over it: a write that fails or is cut short (the
    // player killed meanwhile) leaves the old list whole.
    plat::TempFile file(textmode::ReplacedFile(path));
    if (file.File() == nullptr) {
        return false;
    }
    std::string text;
    AppendM3UHeader(&text);
    std::uint64_t written = 0;
    PlayListEntryView entry;
    const auto flush = [&] {
        const bool ok = std::fwrite(text.data(), 1, text.size(), file.File()) == text.size();
        written += text.size();
        text.clear();
        return ok;
    };
    while (next(&entry)) {
        AppendM3UEntry(entry, &text);
        // A list the reader would refuse is not written: the one on disk stays.
        if (written + text.size() > cap) {
            errno = EFBIG;
            return false;
        }
        if (text.size() >= (std::size_t{1} << 20) && !flush()) {
            return false;
        }
    }
    if (written + text.size() > cap) {
        errno = EFBIG;
        return false;
    }
    return flush() && file.Commit();
}

bool WriteM3UFile(const std::string& path, const std::vector<PlayListEntry>& entries, std::uint64_t cap) {
    std::size_t next = 0;
    return WriteM3UFile(
        path,
        [&](PlayListEntryView* entry) {
            if (next == entries.size()) {
                return false;
            }
            const PlayListEntry& e = entries[next++];
            *entry = {e.title, e.lengthText, e.path};
            return true;
        },
        cap);
}
