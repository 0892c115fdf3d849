/*
 * Turns text into a list of lines and back. Parse and Read both go through Split, which empties
 * the list first and gives each line one CR LF.
 */
#include "core/text/text_file.h"

#include "core/text/text_mode.h"

std::string CTextFile::GetLine(int index) const {
    if (index < 0 || index >= GetLineCount()) {
        return {};
    }
    return lines_[static_cast<std::size_t>(index)];
}

void CTextFile::AddLine(std::string line) {
    lines_.push_back(std::move(line));
}

int CTextFile::Split(const char* text, std::size_t size) {
    lines_.clear();
    std::string line;
    // False when one more character would make the line longer than a stored line may be.
    auto append = [&line](char c) {
        // The limit includes the line end, leaving 16382 characters for the text itself.
        if (line.size() + 1 > static_cast<std::size_t>(kMaxLineLength)) {
            return false;
        }
        line += c;
        return true;
    };
    // Ends the line with exactly one CR LF, whether it ended with LF or CR LF.
    auto finish = [&]() {
        if (line.empty()) {
            line = '\r';
        } else if (line.back() != '\r' && !append('\r')) {
            return false;
        }
        if (!append('\n')) {
            return false;
        }
        lines_.push_back(std::move(line));
        // A moved-from string has no guaranteed content, so it is emptied before the next line.
        line.clear();
        return true;
    };
    for (std::size_t i = 0; i < size; ++i) {
        const bool ok = text[i] == '\n' ? finish() : append(text[i]);
        if (!ok) {
            return 0;
        }
    }
    // "a\nb" gives two lines and "a\n" only one. Empty text gives a single blank line, and testing
    // the size first avoids reading before the start.
    if (size == 0 || text[size - 1] != '\n') {
        if (!finish()) {
            return 0;
        }
    }
    return 1;
}

int CTextFile::Parse(const char* text, unsigned size) {
    if (text == nullptr) {
        size = 0;
    }
    return Split(text, size);
}

int CTextFile::Read(const char* path) {
    std::string text;
    // A failure here leaves the earlier lines in place, unlike a line that is too long, which
    // fails after Split has emptied the list.
    if (!textmode::ReadFile(path, text, sizeCap_)) {
        return 0;
    }
    return Split(text.data(), text.size());
}

int CTextFile::Write(const char* path) {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += '\n';
    }
    return textmode::WriteFile(path, text, sizeCap_) ? 1 : 0;
}
