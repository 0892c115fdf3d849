// Reads the input as an M3U play list (extended, plain or mixed), writes the entries back and reads
// them again: the second reading must give the same entries, so a written list never splits, shifts
// or loses an entry, and every written line fits the line reader. The size the entries are counted
// with before writing (the play list's limit) is the size written.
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

std::string Blanked(std::string text) {
    for (char& c : text) {
        c = (c == '\r' || c == '\n') ? ' ' : c;
    }
    return text;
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
    std::uint64_t counted = kM3UHeaderSize;
    for (const PlayListEntry& e : entries) {
        counted += M3UEntrySize(e.title, e.lengthText, e.path);
    }
    if (counted != text.size()) {
        std::abort();
    }
    CTextFile again;
    if (!again.Parse(text.data(), static_cast<unsigned>(text.size()))) {
        std::abort(); // the writer keeps every line within the reader's limit
    }
    std::vector<PlayListEntry> reread;
    if (!ParseM3U(again, &Same, &reread) || reread.size() != entries.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < reread.size(); ++i) {
        // Written entries are always described; a line break inside a path is written as a blank
        // (the line must stay one line); a title may only have been cut to fit its line.
        if (!reread[i].described || reread[i].path != Blanked(entries[i].path) ||
            Blanked(entries[i].title).compare(0, reread[i].title.size(), reread[i].title) != 0) {
            std::abort();
        }
    }
    return 0;
}
