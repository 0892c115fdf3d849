/*
 * Turns seconds into play-time texts and back, cuts a title out of a path, and builds the number
 * and time lines of the song display. The functions share no state. Formatting and parsing undo
 * each other only below 60 hours, because the formatters wrap the hours.
 */
#include "panels/player/play_list_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

std::string LengthText(int seconds, LengthStyle style) {
    // 3725 seconds give "1:02:05"; 216000, a full 60 hours, give h = 0 and read "0:00".
    const int h = (seconds / 3600) % 60;
    const int m = (seconds / 60) % 60;
    const int s = seconds % 60;
    char text[48];
    if (h == 0) {
        std::snprintf(text, sizeof(text), style == LengthStyle::Decoder ? "%2d:%02d" : "%d:%02d", m, s);
    } else {
        std::snprintf(text, sizeof(text), style == LengthStyle::Decoder ? "%2d:%02d:%02d" : "%d:%02d:%02d", h,
                      m, s);
    }
    return text;
}

int SecondsOfLengthText(std::string_view text) {
    const std::string all(text);
    const auto number = [](const std::string& part) {
        // strtoll skips leading blanks, so the padded " 3:05" parses, and a part without digits
        // gives 0. The remainder keeps each part under a million, so the sum below cannot overflow
        // long long.
        return std::strtoll(part.c_str(), nullptr, 10) % 1000000;
    };
    const std::size_t last = all.rfind(':');
    if (last == std::string::npos) {
        return static_cast<int>(number(all));
    }
    const long long s = number(all.substr(last + 1));
    // With the ':' at index 0, last - 1 would wrap to npos and find the same ':' again.
    const std::size_t previous = last == 0 ? std::string::npos : all.rfind(':', last - 1);
    const std::size_t minuteStart = previous == std::string::npos ? 0 : previous + 1;
    const long long m = number(all.substr(minuteStart, last - minuteStart));
    const long long h = previous == std::string::npos ? 0 : number(all.substr(0, previous));
    // Texts this player writes never come near the limits; a damaged one is held inside them.
    return static_cast<int>(std::clamp<long long>(h * 3600 + m * 60 + s, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

std::string TitleOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Searched in the name alone, so a dot in a folder does not count: "a.b\x.y.mp3" gives "x.y".
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(0, dot));
}

std::string SongText(int row, std::string_view title) {
    char number[16];
    std::snprintf(number, sizeof(number), "%02d. ", row + 1);
    return number + std::string(title);
}

std::string SongTimeText(int seconds, std::string_view lengthText) {
    const int h = (seconds / 3600) % 60;
    const int m = (seconds / 60) % 60;
    const int s = seconds % 60;
    char time[48];
    // The form of the length decides: 65 seconds into "1:10:00" gives "0:01:05/1:10:00".
    if (std::count(lengthText.begin(), lengthText.end(), ':') == 2) {
        std::snprintf(time, sizeof(time), "%d:%02d:%02d/", h, m, s);
    } else {
        std::snprintf(time, sizeof(time), "%d:%02d/", m, s);
    }
    return time + std::string(lengthText);
}
