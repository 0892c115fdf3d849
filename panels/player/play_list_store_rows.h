// The stored rows of the play list as they stood when the list handed them over whole: the title,
// length text and path of each, copied raw into one buffer. Copying a row's bytes costs a fraction of
// formatting its entry, so the window's thread hands over even a list of a million songs in a few tens
// of milliseconds; the writer formats the entries on its own thread. Once handed over, the rows are
// the writer's alone: nothing the list does later reaches them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "panels/player/m3u_file.h"

class PlayListRows {
public:
    PlayListRows() = default;
    PlayListRows(PlayListRows&&) noexcept = default;
    PlayListRows& operator=(PlayListRows&&) noexcept = default;
    PlayListRows(const PlayListRows&) = delete;
    PlayListRows& operator=(const PlayListRows&) = delete;

    // Room for `rows` rows of about `bytes` bytes of texts, so that filling them allocates once.
    void Reserve(std::size_t rows, std::size_t bytes);
    // One row after the others. A row that does not go into the stored play list (one a preset list
    // brought) is added with empty texts, which the list file leaves out, so that it keeps its place.
    void Add(std::string_view title, std::string_view lengthText, std::string_view path);

    // Puts the rows of `later` after these.
    void Append(PlayListRows&& later);
    bool Empty() const { return lengths_.empty(); }
    std::size_t Count() const { return lengths_.size(); }

    // The rows one by one as list entries, in order, for as long as the rows live.
    class Reader {
    public:
        explicit Reader(const PlayListRows& rows) : rows_(rows) {}
        // False after the last row.
        bool Next(PlayListEntryView* entry);

    private:
        const PlayListRows& rows_;
        std::size_t row_ = 0;
        std::size_t offset_ = 0;
    };

private:
    // The lengths of a row's three texts, which stand one after the other in bytes_.
    struct Lengths {
        std::uint32_t title;
        std::uint32_t lengthText;
        std::uint32_t path;
    };
    std::string bytes_;
    std::vector<Lengths> lengths_;
};
