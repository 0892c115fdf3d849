// Helpers for the package tests: a scratch folder, files of given bytes, and packages assembled byte
// by byte so that damaged ones can be made.
#pragma once

#include "core/infi/infi_archive.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace infi_test {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kalevo-infi-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so `pattern` holds the
        // real path afterwards. If it fails, the path stays empty.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The overload with an error code is used because an exception must not leave a
        // destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be opened at once.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Le16(std::uint16_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
inline std::string Le32(std::uint32_t v) {
    return Le16(static_cast<std::uint16_t>(v)) + Le16(static_cast<std::uint16_t>(v >> 16));
}

inline std::string Header(std::uint32_t buckets, std::uint16_t entries, std::uint16_t headerLength = 8,
                          const std::string& magic = "InFi") {
    // Twelve bytes: 4 + 2 + 4 + 2. The values are not checked against each other, which lets a
    // test write a header that lies.
    return magic + Le16(headerLength) + Le32(buckets) + Le16(entries);
}

inline std::string DirEntry(const std::string& name, std::uint32_t offset, std::uint32_t size) {
    // The name goes in twice, each time with its NUL, followed by 2 + 32 + 4 + 4 = 42 bytes, so an
    // entry takes 2 * (length + 1) + 42 bytes: 46 for "a".
    return name + '\0' + name + '\0' + Le16(0) + std::string(32, '\0') + Le32(offset) + Le32(size);
}

// The whole of an entry, or "<unreadable>".
inline std::string ReadEntry(CInFiArchive& archive, const char* name) {
    InFiStream* stream = archive.OpenEntry(name);
    if (!stream)
        return "<unreadable>";
    std::string bytes(stream->GetSize(), '\0');
    int got = stream->Read(bytes.data(), stream->GetSize());
    archive.CloseEntry(stream);
    // A failed read gives -1, which matches no size, so the stream is closed on this path as well.
    return got == static_cast<int>(bytes.size()) ? bytes : "<unreadable>";
}

} // namespace infi_test
