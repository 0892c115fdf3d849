// Where a decoder reads its file from: a file on disk or bytes in memory, with bounded reads and seeks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `bytes`; returns how many were read (0 at the end or on error).
    virtual size_t Read(void* out, size_t bytes) = 0;
    // Moves to an absolute offset inside the source; false beyond its end.
    virtual bool Seek(std::uint64_t offset) = 0;
    virtual std::uint64_t Tell() const = 0;
    virtual std::uint64_t Size() const = 0;
};

// The largest file a decoder opens: a RIFF file's 32-bit size and its 8-byte head. An MPEG file of
// that size plays for days.
constexpr std::uint64_t kMaxFileSourceBytes = (std::uint64_t{1} << 32) + 8;

// Null when the file cannot be opened, is not a regular file (a FIFO, a device) or is larger than
// kMaxFileSourceBytes.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);
// Keeps its own copy of the bytes.
std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t bytes);
