// The reference peer of the whole hand-over benchmark: how the window's thread handed the stored
// list's writer a whole list before, by putting the text of every entry together itself.
#pragma once

#include <string>

#include "panels/player/m3u_file.h"
#include "panels/player/set_play_list.h"

namespace oldstore {

inline std::string WholeText(const UISetPlayList& list) {
    std::string text;
    // The list keeps its written size: the text is made in one piece.
    text.reserve(list.StoredBytes());
    const auto next = list.StoredEntries(0);
    PlayListEntryView entry;
    while (next(&entry)) {
        AppendM3UEntry(entry, &text);
    }
    return text;
}

} // namespace oldstore
