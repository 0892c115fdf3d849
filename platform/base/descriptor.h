// A file descriptor owned by one object, and a write that keeps going until every byte is out.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat {

// Closes the descriptor with the object; -1 holds none.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Writes all of `bytes` at the descriptor's offset, through interruptions and short writes; false
// (errno set, EIO where the file took nothing) when they could not all be written.
bool WriteAll(int fd, std::string_view bytes);
// The same at `offset` of the file, leaving the descriptor's own offset where it was.
bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset);

} // namespace plat
