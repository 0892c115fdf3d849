#include "panels/player/play_list_store_split.h"

#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

#include "core/text/text_file.h"
#include "panels/player/m3u_file.h"
#include "panels/player/play_list_text.h"

namespace {

constexpr std::string_view kHeader = "#EXTM3U\r\n";
constexpr std::string_view kDescription = "#EXTINF:";
// The longest line the reader takes back, without its CR LF (as the writer cuts its lines).
constexpr std::size_t kLongest = CTextFile::kMaxLineLength - 2;

// The line at `at` without its CR LF; false when the bytes end first or the line ends otherwise (LF
// alone, or a CR inside it, which the writer never leaves in a line).
bool NextLine(std::string_view bytes, std::size_t at, std::string_view* line) {
    const void* lf = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
    if (!lf) {
        return false;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
    if (end == at || bytes[end - 1] != '\r') {
        return false;
    }
    *line = bytes.substr(at, end - 1 - at);
    return std::memchr(line->data(), '\r', line->size()) == nullptr;
}

// Whether the seconds of an "#EXTINF" line are written as the writer writes the length text the reader
// makes of them: plain digits, and seconds that survive the length text (hours wrap at 60). Lists name
// a few hundred lengths over and over; each is worked out once.
class Seconds {
public:
    bool Canonical(std::string_view digits) {
        int seconds = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
        char again[16];
        const auto written = std::to_chars(std::begin(again), std::end(again), seconds).ptr;
        if (error != std::errc() || end != digits.data() + digits.size() ||
            std::string_view(again, static_cast<std::size_t>(written - again)) != digits) {
            return false;
        }
        Slot& slot = slots_[static_cast<unsigned>(seconds) % kSlots];
        if (!slot.known || slot.seconds != seconds) {
            slot = {true, seconds, SecondsOfLengthText(LengthText(seconds, LengthStyle::Plain)) == seconds};
        }
        return slot.canonical;
    }

private:
    struct Slot {
        bool known = false;
        int seconds = 0;
        bool canonical = false;
    };
    static constexpr unsigned kSlots = 4096;
    std::array<Slot, kSlots> slots_{};
};

} // namespace

bool SplitWrittenList(std::string_view bytes, const std::string& folder,
                      const std::function<void(std::size_t offset, std::size_t length)>& entry) {
    if (!bytes.starts_with(kHeader)) {
        return false;
    }
    Seconds seconds;
    std::size_t at = kHeader.size();
    while (at < bytes.size()) {
        std::string_view description;
        std::string_view path;
        if (!NextLine(bytes, at, &description) || !NextLine(bytes, at + description.size() + 2, &path)) {
            return false;
        }
        // "#EXTINF:<seconds>,<title>": the title is all after the first comma, and fits the line.
        const std::size_t comma = description.find(',');
        if (!description.starts_with(kDescription) || comma == std::string_view::npos ||
            !seconds.Canonical(description.substr(kDescription.size(), comma - kDescription.size())) ||
            description.size() > kLongest) {
            return false;
        }
        // A path line: not empty, not a comment, and the path the reader keeps (a relative one is taken
        // next to the list when a file is there).
        if (path.empty() || path[0] == '#' || path.size() > kLongest || PathBesideList(folder, path)) {
            return false;
        }
        const std::size_t length = description.size() + path.size() + 4;
        entry(at, length);
        at += length;
    }
    return true;
}
