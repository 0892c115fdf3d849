// The songs the play list benchmarks fill their lists with: titles and paths of ordinary length.
#pragma once

#include <string>

namespace benchsongs {

struct Song {
    std::string title;
    std::string path;
};

inline Song SongNumber(int i) {
    const std::string n = std::to_string(i);
    return {"Artist " + n + " - Song " + n, "/home/user/Music/Artist " + n + "/" + n + " - Song.mp3"};
}

inline constexpr const char* kLength = "3:20";

} // namespace benchsongs
