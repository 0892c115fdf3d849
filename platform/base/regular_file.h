// Opening a file that a user or another program names (command line, dropped files, a play list, a
// preset list, the hand-over file). Such a name may stand for a FIFO, which blocks an ordinary open
// until a writer comes, for a device that never ends (/dev/zero) or for a huge file. These open the
// name without waiting, take only regular files, and refuse a file larger than the caller's cap, so
// that no reader blocks its thread or reads without end. Each caller states its own cap next to its
// reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// Why a name was not opened.
enum class FileRefusal {
    None,       // opened
    CannotOpen, // missing, not permitted, or an empty name
    NotRegular, // a FIFO, device, socket or folder
    TooLarge,   // larger than the cap
    ReadFailed, // opened, but reading it failed or it grew past the cap while being read
};

// A read-only descriptor of a regular file of at most the cap, closed with the object.
class RegularFile {
public:
    RegularFile() = default;
    // Opens `path` as it is (no separator translation). Only a regular file of at most `cap` bytes is
    // kept open; for anything else the object is closed and Refusal() says why.
    static RegularFile Open(std::string_view path, std::uint64_t cap);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // The size when it was opened.
    std::uint64_t Size() const { return size_; }
    FileRefusal Refusal() const { return refusal_; }

    // Hands the descriptor to a C stream opened "rb" (the object is closed afterwards); null when the
    // object holds no file or the stream cannot be made.
    std::FILE* ReleaseToStream();
    // Reads from the current position to the end, but never more than the cap given to Open; false
    // (with `bytes` emptied) when a read fails or the file grew past the cap.
    bool ReadAll(std::string& bytes);

private:
    void Close();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t cap_ = 0;
    FileRefusal refusal_ = FileRefusal::CannotOpen;
};

// The whole content of a regular file of at most `cap` bytes. False (and `bytes` empty) for anything
// else; `why`, when given, says why.
bool ReadRegularFile(std::string_view path, std::uint64_t cap, std::string& bytes,
                     FileRefusal* why = nullptr);

// A short English word for log lines ("not a regular file", ...).
const char* RefusalText(FileRefusal refusal);

} // namespace plat
