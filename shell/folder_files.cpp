#include "shell/folder_files.h"

#include <cerrno>

#include <sys/stat.h>

#include "core/text/text_mode.h"

std::vector<std::string> SplitPlainLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // A line is cut at its last CR: what stands before it is the value.
        if (const std::size_t cr = line.rfind('\r'); cr != std::string::npos) {
            line.resize(cr);
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool ReadPlainLines(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    if (!textmode::ReadFile(path.c_str(), text)) {
        return false;
    }
    lines = SplitPlainLines(text);
    return true;
}

bool WritePlainLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return textmode::WriteFile(path.c_str(), text);
}

bool LoadDirectoryDat(const std::string& path, std::array<std::string, 4>& folders) {
    std::vector<std::string> lines;
    if (!ReadPlainLines(path, lines) || lines.size() < 4) {
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        folders[i] = lines[i];
    }
    return true;
}

// A file that cannot be read (a FIFO, a device, a file past the text reader's cap) is never written
// over: what it holds would be lost. Nothing under the name may be written.
bool MayWriteOver(const std::string& path) {
    struct stat info {};
    std::string text;
    return ::lstat(path.c_str(), &info) != 0 ? errno == ENOENT : textmode::ReadFile(path.c_str(), text);
}

bool SaveDirectoryDat(const std::string& path, const std::array<std::string, 4>& folders) {
    return MayWriteOver(path) && WritePlainLines(path, {folders.begin(), folders.end()});
}

void LoadMusicFolders(const std::string& path, std::vector<std::string>& folders) {
    std::vector<std::string> lines;
    if (ReadPlainLines(path, lines)) {
        folders.insert(folders.end(), lines.begin(), lines.end());
    }
}

bool SaveMusicFolders(const std::string& path, const std::vector<std::string>& folders) {
    return MayWriteOver(path) && WritePlainLines(path, folders);
}
