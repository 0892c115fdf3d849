// A folder of its own for a play list benchmark, with the list it holds stored as the player finds it at
// its start: all of it in `playlist.dat`.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/playlist/songs.h"
#include "panels/player/m3u_file.h"
#include "panels/player/set_play_list.h"

namespace benchsongs {

inline void AddSong(UISetPlayList& list, int number) {
    const Song s = SongNumber(number);
    list.AddItem(s.title.c_str(), kLength, PropValue(s.path.c_str()), PropValue(""));
}

// Made by the constructor, removed with everything in it by the destructor.
class StoredListFolder {
public:
    explicit StoredListFolder(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~StoredListFolder() { std::filesystem::remove_all(folder_); }
    StoredListFolder(const StoredListFolder&) = delete;
    StoredListFolder& operator=(const StoredListFolder&) = delete;

    std::string ListPath() const { return (folder_ / "playlist.dat").string(); }
    // Songs 0 to held - 1 into `list`, and the list into the file; false when it cannot be written.
    bool FillAndStore(UISetPlayList& list, int held) const {
        for (int i = 0; i < held; ++i) {
            AddSong(list, i);
        }
        return WriteM3UFile(ListPath(), list.StoredEntries());
    }

private:
    std::filesystem::path folder_;
};

} // namespace benchsongs
