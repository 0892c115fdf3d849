#include "panels/player/play_list_store_rows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// No text of a row comes near 4 GiB (the stored list holds 64 MiB); one that did would be cut here
// where the writer cuts or leaves it out anyway (a title to a line, a path past a line's room).
std::string_view Bounded(std::string_view text) {
    return text.substr(0, std::numeric_limits<std::uint32_t>::max());
}

} // namespace

void PlayListRows::Reserve(std::size_t rows, std::size_t bytes) {
    bytes_.reserve(bytes);
    lengths_.reserve(rows);
}

void PlayListRows::Add(std::string_view title, std::string_view lengthText, std::string_view path) {
    title = Bounded(title);
    lengthText = Bounded(lengthText);
    path = Bounded(path);
    bytes_.append(title).append(lengthText).append(path);
    lengths_.push_back({static_cast<std::uint32_t>(title.size()),
                        static_cast<std::uint32_t>(lengthText.size()),
                        static_cast<std::uint32_t>(path.size())});
}

void PlayListRows::Append(PlayListRows&& later) {
    if (lengths_.empty()) {
        *this = std::move(later);
        return;
    }
    bytes_ += later.bytes_;
    lengths_.insert(lengths_.end(), later.lengths_.begin(), later.lengths_.end());
}

bool PlayListRows::Reader::Next(PlayListEntryView* entry) {
    if (row_ >= rows_.lengths_.size()) {
        return false;
    }
    const Lengths& l = rows_.lengths_[row_++];
    const std::string_view all(rows_.bytes_);
    entry->title = all.substr(offset_, l.title);
    entry->lengthText = all.substr(offset_ + l.title, l.lengthText);
    entry->path = all.substr(offset_ + l.title + l.lengthText, l.path);
    offset_ += std::size_t{l.title} + l.lengthText + l.path;
    return true;
}
