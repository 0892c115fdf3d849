// Splits the input as the stored list's writer splits the file it finds at the start, taking each
// entry's bytes as its copy of a row. Whenever the input is taken, reading it as a list must give one
// row per entry, and writing each row must give exactly that entry's bytes: the copy then stands for
// the list, and a whole write from it is the list the reader read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panels/player/m3u_file.h"
#include "panels/player/play_list_store_split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // No file lies in this folder: a relative path stays as written, as the split assumes.
    const std::string folder = "/nonexistent/kalevo-fuzz";
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    if (!SplitWrittenList(bytes, folder, [&spans](std::size_t offset, std::size_t length) {
            spans.emplace_back(offset, length);
        })) {
        return 0;
    }
    std::vector<PlayListEntry> rows;
    M3UReader reader([](const std::string& line) { return line; },
                     [&rows](PlayListEntry&& entry) {
                         rows.push_back(std::move(entry));
                         return true;
                     });
    reader.Feed(bytes);
    reader.Finish();
    if (reader.TooLong() || rows.size() != spans.size()) {
        std::abort();
    }
    std::size_t end = 9;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string written;
        AppendM3UEntry({rows[i].title, rows[i].lengthText, rows[i].path}, &written);
        if (!rows[i].described || spans[i].first != end ||
            bytes.substr(spans[i].first, spans[i].second) != written) {
            std::abort();
        }
        end += spans[i].second;
    }
    if (end != bytes.size()) {
        std::abort();
    }
    return 0;
}
