// A text held as a list of lines. Lines split from a file or from a text in memory always end with
// CR LF; lines added by the program are kept as given. Play lists, folder lists, the options file
// and (through the settings store) every settings text are read and written through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/text_mode.h"

class CTextFile {
public:
    // A split line, CR LF included, holds at most this many characters. Four times the system's
    // path limit (4096 bytes with its end): a path line, or a play-list title line whose title came
    // from another list, always fits. Writers of lines that are read back keep within it.
    static constexpr int kMaxLineLength = 16384;

    CTextFile() = default;
    virtual ~CTextFile() = default;

    int GetLineCount() const { return static_cast<int>(lines_.size()); }
    // A copy of the line, CR LF included; an empty string outside 0 .. count - 1.
    std::string GetLine(int index) const;
    // Appends the line unchanged (no line end is added).
    void AddLine(std::string line);
    void Clear() { lines_.clear(); }

    // Replaces the lines with the split of `size` bytes of text. 0 when a line is too long; the
    // lines before it stay.
    virtual int Parse(const char* text, unsigned size);
    // Replaces the lines with the split of the file (opened for reading only, CR LF read as LF).
    // 0 when the file cannot be opened, is larger than the size cap or a line is too long (the lines
    // before it stay), else 1.
    virtual int Read(const char* path);
    // Writes every line followed by a line end (CR LF on disk). 0 when the file cannot be created or
    // written, or would be larger than the size cap (the named file stays as it was), else 1.
    virtual int Write(const char* path);

    // The largest file Read takes and Write makes, in bytes on disk: one limit for both, so that a
    // written file always reads back. textmode::kTextFileCap unless the caller keeps a smaller one.
    void SetSizeCap(std::uint64_t cap) { sizeCap_ = cap; }
    std::uint64_t SizeCap() const { return sizeCap_; }

protected:
    // The split shared by Parse and Read.
    int Split(const char* text, std::size_t size);
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    std::uint64_t sizeCap_ = textmode::kTextFileCap;
};
