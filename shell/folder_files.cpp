#include "shell/folder_files.h"

#include "core/text/text_mode.h"

bool ReadPlainLines(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    if (!textmode::ReadFile(path.c_str(), text)) {
        return false;
    }
    lines.clear();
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

bool SaveDirectoryDat(const std::string& path, const std::array<std::string, 4>& folders) {
    return WritePlainLines(path, {folders.begin(), folders.end()});
}

void LoadMusicFolders(const std::string& path, std::vector<std::string>& folders) {
    std::vector<std::string> lines;
    if (ReadPlainLines(path, lines)) {
        folders.insert(folders.end(), lines.begin(), lines.end());
    }
}

bool SaveMusicFolders(const std::string& path, const std::vector<std::string>& folders) {
    return WritePlainLines(path, folders);
}
