/*
 * Reads the options file into a map, writes it back, and turns the option texts into the numbers
 * and lists the panels take. Loading also judges the file, and OptionsNeedSaving uses that verdict
 * to keep a file from being overwritten when it could not be read or holds foreign lines. The
 * value parsers keep no state and report no errors: text that is no number counts as 0, and
 * several of them hold results within a range.
 */
#include "shell/options.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string_view>
#include <system_error>

#include "core/text/text_mode.h"
#include "shell/folder_files.h"

namespace {

// A new option's key has to be added here, and the array's size raised: a file with a key not
// listed still loads but counts as not understood, and is then never saved again.
constexpr std::array<std::string_view, 19> kOptionKeys = {
    "AUTOPLAY",   "BGINCLUDE", "BGTYPE",       "BYTIME",     "BYVOLUME", "FFT",        "FPS",
    "MIDIINPORT", "MODE",      "PLAYLIST",     "PLAYMODE",   "PRESET",   "PRESETLIST", "QUITTIME",
    "REPEAT",     "RES",       "SHAPEINCLUDE", "TRANSITION", "VOLUME"};

// Whether the file holds only what the program writes: pairs of a known key (each once) and its
// value, and no CR but those of the line ends (`text` has its CR LF line ends read as LF already).
bool Understood(const std::string& text, const std::vector<std::string>& lines) {
    if (lines.size() % 2 != 0 || text.find('\r') != std::string::npos) {
        return false;
    }
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        // A repeated key counts as foreign too: the map holds one value per key, so saving would
        // drop the other.
        if (!IsOptionKey(lines[i]) || !seen.insert(lines[i]).second) {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsOptionKey(const std::string& key) {
    return std::find(kOptionKeys.begin(), kOptionKeys.end(), key) != kOptionKeys.end();
}

OptionsLoad LoadOptionsFile(const std::string& path, OptionsMapType& map) {
    map.clear();
    std::error_code ec;
    // Looks at the link itself, not its target: a link to a file that is gone counts as present,
    // the read then fails, and the link is not written over as if nothing were there.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        return OptionsLoad::Missing;
    }
    std::string text;
    if (!textmode::ReadFile(path.c_str(), text)) {
        return OptionsLoad::Failed;
    }
    const std::vector<std::string> lines = SplitPlainLines(text);
    if (lines.empty()) {
        return OptionsLoad::Empty;
    }
    // Pairs of key and value lines; a final unpaired line is ignored. Values of any length load, so
    // a long play list never empties the map.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        // Of a repeated key the last value wins.
        map[lines[i]] = lines[i + 1];
    }
    // The map is filled either way: the options of a file not understood still take effect, they
    // are just not saved.
    return Understood(text, lines) ? OptionsLoad::Loaded : OptionsLoad::NotUnderstood;
}

bool SaveOptionsFile(const std::string& path, const OptionsMapType& map) {
    std::vector<std::string> lines;
    for (const auto& [key, value] : map) {
        lines.push_back(key);
        lines.push_back(value);
    }
    return WritePlainLines(path, lines);
}

bool OptionsNeedSaving(OptionsLoad load, const OptionsMapType& asRead, const OptionsMapType& now) {
    const bool mayWrite =
        load == OptionsLoad::Missing || load == OptionsLoad::Empty || load == OptionsLoad::Loaded;
    return mayWrite && now != asRead;
}

std::vector<std::string> ParsePlayListOption(const std::string& value) {
    std::vector<std::string> paths;
    std::string rest = value;
    if (const std::size_t open = rest.find('('); open != std::string::npos) {
        rest = rest.substr(open);
    }
    for (;;) {
        const std::size_t q = rest.find('"');
        const std::size_t c = rest.find("\",");
        const std::size_t e = rest.find("\")");
        if (q == std::string::npos) {
            break;
        }
        // The comma is looked for first, so each pass takes one path and cuts the text after it.
        // From ("a","b") the first pass takes a and leaves "b"), whose closing bracket ends the
        // list. A path that itself contains a quote followed by a comma would be split there.
        if (c != std::string::npos && c > q) {
            paths.push_back(rest.substr(q + 1, c - q - 1));
            rest = rest.substr(c + 2);
        } else if (e != std::string::npos && e > q) {
            paths.push_back(rest.substr(q + 1, e - q - 1));
            break;
        } else {
            break;
        }
    }
    return paths;
}

namespace {

// A preset number as its position (number - 1); the lowest number stays the lowest position
// instead of overflowing.
int PresetPosition(const std::string& number) {
    const int n = std::atoi(number.c_str());
    return n == std::numeric_limits<int>::min() ? n : n - 1;
}

} // namespace

// "(3,7)" gives positions 2 and 6. A piece without a number reads as 0 and gives -1, and a last
// piece without its closing bracket is dropped.
std::vector<int> ParsePresetNumbers(const std::string& value) {
    std::vector<int> positions;
    const std::size_t open = value.find('(');
    if (open == std::string::npos) {
        return positions;
    }
    std::string rest = value.substr(open + 1);
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::size_t close = rest.find(')');
        if (comma != std::string::npos && (close == std::string::npos || comma < close)) {
            positions.push_back(PresetPosition(rest.substr(0, comma)));
            rest = rest.substr(comma + 1);
            continue;
        }
        if (close != std::string::npos) {
            positions.push_back(PresetPosition(rest.substr(0, close)));
        }
        break;
    }
    return positions;
}

int QuitTimerMinutes(int quitHour, int quitMinute, int hour, int minute) {
    // A hand-edited time past the day is taken as that time of day: the timer stays under a day
    // instead of overflowing or going negative.
    const long long quit = (static_cast<long long>(quitHour) * 60 + quitMinute) % 1440;
    // With 23:30 set at 22:00 this is 1410 - 1320 = 90. With 01:00 set at 23:00 it is 60 - 1380 =
    // -1320, which a day more turns into 120.
    int d = static_cast<int>(quit < 0 ? quit + 1440 : quit) - (hour * 60 + minute);
    if (d < 0) {
        d += 1440;
    }
    // The seconds of the current time are not counted, so 90 minutes become 89 and the timer ends
    // within the minute before the set time. 0 and 1 stay as they are.
    if (d > 1) {
        d -= 1;
    }
    return d;
}

// Rounds up to the next rate on offer: 15 and below give 0, up to 30 gives 1, up to 60 gives 2,
// and more gives 3.
int FrameRateChoice(int fps) {
    if (fps > 60) {
        return 3;
    }
    if (fps > 30) {
        return 2;
    }
    return fps > 15 ? 1 : 0;
}

float ClampTransition(float seconds) {
    if (seconds > 9.9f) {
        return 9.9f;
    }
    return seconds < 0.0f ? 0.0f : seconds;
}

int ClampVolume(int percent) {
    return percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}

int RepeatModeOf(const std::string& value) {
    if (value == "ALL") {
        return 0;
    }
    return value == "1" ? 2 : 1;
}

int NearestResolution(const std::vector<POINT>& entries, int width, int height) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].x == width && entries[i].y == height) {
            return static_cast<int>(i);
        }
    }
    // Without an exact match the nearest pixel count wins, whatever the shape. For 1280 by 720
    // (921600), 1024 by 768 is 135168 away and beats 1280 by 1024 at 389120. The earlier entry
    // wins a tie; index 0 comes back for an empty list, or when no entry is closer than 10 million
    // pixels.
    const long long want = static_cast<long long>(width) * height;
    long long best = 10000000;
    int index = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const long long area = static_cast<long long>(entries[i].x) * entries[i].y;
        const long long distance = area > want ? area - want : want - area;
        if (distance < best) {
            best = distance;
            index = static_cast<int>(i);
        }
    }
    return index;
}

// "23:30" gives 23 and 30. Without the separator the whole text is the first number and the second
// is 0.
std::pair<int, int> SplitPair(const std::string& value, char separator) {
    const std::size_t at = value.find(separator);
    const int first = std::atoi(value.substr(0, at).c_str());
    const int second = at == std::string::npos ? 0 : std::atoi(value.c_str() + at + 1);
    return {first, second};
}

// AUTOPLAY has to be read first: it assigns the flags, while BYTIME and BYVOLUME add their bits to
// them. A key that is present asks for applying even when its value is "OFF", so that the setting
// is switched off.
AutoPresetOptions ReadAutoPresetOptions(const OptionsMapType& map) {
    AutoPresetOptions a;
    if (const auto it = map.find("AUTOPLAY"); it != map.end()) {
        a.apply = true;
        if (it->second == "SEQUENCE") {
            a.flags = 3;
        } else if (it->second == "RANDOM") {
            a.flags = 5;
        } else if (it->second == "BYSONG") {
            a.flags = 9;
        }
    }
    if (const auto it = map.find("BYTIME"); it != map.end()) {
        a.apply = true;
        if (it->second != "OFF") {
            a.flags |= 0x10;
            // "1:30" becomes 90 seconds.
            const auto [m, s] = SplitPair(it->second, ':');
            // Minutes past what an int holds in seconds are held at its limit.
            a.byTimeSeconds = static_cast<int>(std::clamp(
                static_cast<long long>(m) * 60 + s, static_cast<long long>(std::numeric_limits<int>::min()),
                static_cast<long long>(std::numeric_limits<int>::max())));
        }
    }
    if (const auto it = map.find("BYVOLUME"); it != map.end()) {
        a.apply = true;
        if (it->second != "OFF") {
            a.flags |= 0x20;
            a.byVolume = std::atoi(it->second.c_str());
        }
    }
    return a;
}
