#include "panels/player/m3u_file.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/text/text_file.h"
#include "panels/player/play_list_text.h"
#include "platform/base/paths.h"

namespace {

// A line without its line end: the text before its last CR (the reader gives LF line ends).
std::string LineAt(const CTextFile& file, int index) {
    std::string line = file.GetLine(index);
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    const std::size_t cr = line.rfind('\r');
    if (cr != std::string::npos) {
        line.erase(cr);
    }
    return line;
}

std::string WithoutLineBreaks(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

// The decimal number at the start of the text, held to the range of an int.
int ClampedNumber(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool IsAbsolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

} // namespace

bool ParseM3U(const CTextFile& file, const std::function<std::string(const std::string&)>& resolve,
              std::vector<PlayListEntry>* entries) {
    if (file.GetLineCount() < 1 || LineAt(file, 0) != "#EXTM3U") {
        return false;
    }
    for (int i = 1; i + 1 < file.GetLineCount(); i += 2) {
        const std::string line = LineAt(file, i);
        const std::size_t comma = line.find(',');
        const std::string head = line.substr(0, comma);
        const std::size_t colon = head.find(':');
        if (head.substr(0, colon) != "#EXTINF") {
            break;
        }
        const int seconds = colon == std::string::npos ? 0 : ClampedNumber(head.c_str() + colon + 1);
        PlayListEntry entry;
        entry.title = comma == std::string::npos ? std::string() : line.substr(comma + 1);
        entry.lengthText = LengthText(seconds, LengthStyle::Plain);
        entry.path = resolve(LineAt(file, i + 1));
        entries->push_back(std::move(entry));
    }
    return true;
}

void FormatM3U(const std::vector<PlayListEntry>& entries, CTextFile* file) {
    file->AddLine("#EXTM3U");
    for (const PlayListEntry& entry : entries) {
        file->AddLine("#EXTINF:" + std::to_string(SecondsOfLengthText(entry.lengthText)) + "," +
                      WithoutLineBreaks(entry.title));
        file->AddLine(WithoutLineBreaks(entry.path));
    }
}

bool ReadM3UFile(const std::string& path, std::vector<PlayListEntry>* entries) {
    CTextFile file;
    if (!file.Read(path.c_str())) {
        return false;
    }
    const std::string folder = plat::FolderOf(path);
    return ParseM3U(
        file,
        [&folder](const std::string& line) {
            if (!IsAbsolute(line) && !line.empty()) {
                std::string beside = plat::JoinPath(folder, plat::NormalizeSeparators(line));
                if (plat::FileExists(beside)) {
                    return beside;
                }
            }
            return line;
        },
        entries);
}

bool WriteM3UFile(const std::string& path, const std::vector<PlayListEntry>& entries) {
    CTextFile file;
    FormatM3U(entries, &file);
    return file.Write(path.c_str()) == 1;
}
