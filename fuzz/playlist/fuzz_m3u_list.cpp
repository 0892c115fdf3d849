// Reads the input as an M3U play list (extended, plain or mixed), writes the entries back and reads
// them again: the second reading must give the same entries, so a written list never splits, shifts
// or loses an entry, and every written line fits the line reader. The size the entries are counted
// with before writing (the play list's limit) is the size written. Read a piece at a time, as a list
// file is read, the input must give what the line reader gives for the whole file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/text_file.h"
#include "core/text/text_mode.h"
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

bool SameEntry(const PlayListEntry& a, const PlayListEntry& b) {
    return a.path == b.path && a.title == b.title && a.lengthText == b.lengthText &&
           a.described == b.described;
}

void CheckPieces(std::string_view text) {
    const std::string lines = textmode::FromDisk(text);
    CTextFile whole;
    const bool wholeRead = whole.Parse(lines.data(), static_cast<unsigned>(lines.size())) == 1;
    std::vector<PlayListEntry> expected;
    if (wholeRead) {
        ParseM3U(whole, &Same, &expected);
    }
    std::vector<PlayListEntry> entries;
    M3UReader reader(&Same, [&entries](PlayListEntry&& e) {
        entries.push_back(std::move(e));
        return true;
    });
    const std::size_t piece = text.empty() ? 1 : 1 + static_cast<unsigned char>(text[0]) % 97;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        reader.Feed(text.substr(at, piece));
    }
    reader.Finish();
    if (reader.TooLong() == wholeRead) {
        std::abort();
    }
    if (wholeRead &&
        !std::equal(entries.begin(), entries.end(), expected.begin(), expected.end(), SameEntry)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckPieces(std::string_view(reinterpret_cast<const char*>(data), size));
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
