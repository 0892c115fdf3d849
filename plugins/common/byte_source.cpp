/*
 * Serves reads and seeks from either an open file or a copied block of memory behind the one
 * ByteSource interface. The two classes are private to this code, so callers get them from the
 * factory functions at the end, which return null instead of a half-made source. Each source keeps
 * its own offset, which Read advances and a successful Seek replaces.
 */
#include "plugins/common/byte_source.h"

#include <cstring>

#include "platform/base/regular_file.h"

namespace {

// Owns the stream and closes it when destroyed. The size is the one found at opening and bounds
// every seek.
class FileSource final : public ByteSource {
public:
    FileSource(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
    ~FileSource() override { std::fclose(file_); }
    size_t Read(void* out, size_t bytes) override {
        size_t got = std::fread(out, 1, bytes, file_);
        // Counts what was really read, so Tell needs no call on the stream.
        offset_ += got;
        return got;
    }
    bool Seek(std::uint64_t offset) override {
        if (offset > size_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        offset_ = offset;
        return true;
    }
    std::uint64_t Tell() const override { return offset_; }
    std::uint64_t Size() const override { return size_; }

private:
    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t offset_ = 0;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, size_t bytes)
        : bytes_(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + bytes) {}
    size_t Read(void* out, size_t bytes) override {
        // Cannot wrap, because Seek and Read keep offset_ within the size.
        size_t left = bytes_.size() - offset_;
        size_t n = bytes < left ? bytes : left;
        if (n)
            std::memcpy(out, bytes_.data() + offset_, n);
        offset_ += n;
        return n;
    }
    bool Seek(std::uint64_t offset) override {
        // Compared in 64 bits, before the offset is narrowed to size_t.
        if (offset > bytes_.size())
            return false;
        offset_ = static_cast<size_t>(offset);
        return true;
    }
    std::uint64_t Tell() const override { return offset_; }
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
    size_t offset_ = 0;
};

} // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
    // The name comes from the user (command line, dropped files, a play list): opened without
    // waiting and only as a regular file, so a FIFO or a device never holds the caller's thread.
    plat::RegularFile opened = plat::RegularFile::Open(path, kMaxFileSourceBytes);
    if (!opened.IsOpen())
        return nullptr;
    // Taken while `opened` still holds the file.
    const std::uint64_t size = opened.Size();
    std::FILE* file = opened.ReleaseToStream();
    if (!file)
        return nullptr;
    return std::make_unique<FileSource>(file, size);
}

std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t bytes) {
    // Null with a zero count is accepted and makes an empty source.
    if (!data && bytes)
        return nullptr;
    return std::make_unique<MemorySource>(data, bytes);
}
