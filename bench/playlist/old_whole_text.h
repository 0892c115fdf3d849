// The reference peers of the whole hand-over benchmark: how the window's thread handed the stored
// list's writer a whole list before. First it put the text of every entry together itself; later it
// copied every stored row's raw texts into one buffer for the writer to format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The rows' raw texts one after the other, and each row's three lengths.
struct RawRows {
    std::string bytes;
    std::vector<std::uint32_t> lengths;
};

inline RawRows RawCopy(const UISetPlayList& list) {
    RawRows rows;
    rows.bytes.reserve(static_cast<std::size_t>(list.StoredBytes()));
    rows.lengths.reserve(list.rows.size() * 3);
    for (const auto& row : list.rows) {
        if (!UISetPlayList::IsStoredRow(row.get())) {
            continue;
        }
        const char* path = row->value.AsString();
        const std::string_view file = path ? std::string_view(path) : std::string_view();
        rows.bytes.append(row->text).append(row->secondText).append(file);
        rows.lengths.push_back(static_cast<std::uint32_t>(row->text.size()));
        rows.lengths.push_back(static_cast<std::uint32_t>(row->secondText.size()));
        rows.lengths.push_back(static_cast<std::uint32_t>(file.size()));
    }
    return rows;
}

} // namespace oldstore
