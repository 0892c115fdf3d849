// One preset entry of a preset file or a preset list, read from and written to bytes: the header,
// the fixed record, the options block of version 2.0 and up to four pictures in their stored form.
// Entries come from other people's files, so the reader checks every size and count against the
// entry before it copies anything, and a refused entry leaves the caller's objects as they were.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/image/yimage.h"
#include "presets/record/preset_file_record.h"
#include "presets/record/preset_options.h"

constexpr int kPresetEntryImages = 4;

struct PresetEntryParts {
    PresetFileHeader header{};
    std::unique_ptr<PresetFileRecord> record;
    PresetOptions options;
    std::unique_ptr<YImage> images[kPresetEntryImages];
};

// Reads an entry; false (the parts untouched) for anything it cannot hold: an entry shorter than
// what its header announces, a record size above the record, a count outside 0..128, a picture
// whose stored size does not match its dimensions, or no thumbnail.
bool ParsePresetEntry(const unsigned char* bytes, std::size_t size, PresetEntryParts& parts);

// The bytes of an entry: header, record, options block when the magic is that of version 2.0,
// then the pictures present in slot order. The header's image count and sizes are filled in here.
std::vector<unsigned char> BuildPresetEntry(PresetFileHeader header, const PresetFileRecord& record,
                                            const PresetOptions& options,
                                            const std::unique_ptr<YImage> (&images)[kPresetEntryImages]);

// Older versions named the built-in shapes "Basic01.bmp" to "Basic20.bmp": shapes of those names
// are appended to the shape box (never beyond its 128 slots) and the first twenty box slots take
// the current built-in names.
void FixOldShapeNames(PresetFileRecord& record);

// A fixed text field up to its NUL (all of it without one).
template <std::size_t N>
std::string RecordText(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != '\0') {
        ++n;
    }
    return std::string(field, n);
}

// Writes text into a fixed field, cut to N - 1 bytes, the rest zero.
template <std::size_t N>
void SetRecordText(char (&field)[N], const std::string& text) {
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < N; ++i) {
        field[i] = i < n ? text[i] : '\0';
    }
}

// Cuts a stored text to at most `limit` bytes without splitting a double-byte character.
std::string CutStoredText(const std::string& text, std::size_t limit);
