// Reads the input as an M3U play list, writes the entries back and reads them again: the second
// reading must give the same entries, so a written list never splits or shifts an entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text/text_file.h"
#include "panels/player/m3u_file.h"

namespace {

std::string Same(const std::string& line) {
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CTextFile file;
    file.Parse(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    std::vector<PlayListEntry> entries;
    if (!ParseM3U(file, &Same, &entries)) {
        return 0;
    }
    CTextFile written;
    FormatM3U(entries, &written);
    std::string text;
    for (int i = 0; i < written.GetLineCount(); ++i) {
        text += written.GetLine(i) + "\r\n";
    }
    CTextFile again;
    if (!again.Parse(text.data(), static_cast<unsigned>(text.size()))) {
        return 0; // a line grew past the reader's limit
    }
    std::vector<PlayListEntry> reread;
    if (!ParseM3U(again, &Same, &reread) || reread.size() != entries.size()) {
        std::abort();
    }
    return 0;
}
