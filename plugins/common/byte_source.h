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

// Null when the file cannot be opened.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);
// Keeps its own copy of the bytes.
std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t bytes);
