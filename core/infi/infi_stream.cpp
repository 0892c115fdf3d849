/*
 * Serves reads and seeks inside one package entry by moving the stream's own file, whose position
 * is the only cursor. Both methods first take that absolute offset from ftello, check the move
 * against the entry's bounds in 64 bits, and seek back to it when the file call fails.
 */
#include "core/infi/infi_archive.h"

#include <climits>
#include <sys/types.h>

int InFiStream::Read(void* buffer, unsigned n) {
    off_t position = ftello(file_.get());
    if (position < 0)
        return -1;
    std::uint64_t start = entry_->dataOffset;
    std::uint64_t end = start + entry_->dataSize;
    std::uint64_t at = static_cast<std::uint64_t>(position);
    // Testing at > end first keeps end - at from wrapping. With start 100, size 50 and position
    // 140, n may be at most 10.
    if (at < start || at > end || n > end - at || n > INT_MAX)
        return -1;
    if (n == 0)
        return 0;
    if (!buffer)
        return -1;
    // The directory promised these bytes; a file that ends early must not hand back a partly
    // filled buffer as if it were whole.
    if (std::fread(buffer, 1, n, file_.get()) != n) {
        std::clearerr(file_.get());
        fseeko(file_.get(), position, SEEK_SET);
        return -1;
    }
    return static_cast<int>(n);
}

int InFiStream::Seek(int origin, int offset) {
    off_t position = ftello(file_.get());
    if (position < 0)
        return -1;
    std::int64_t size = entry_->dataSize;
    std::int64_t start = entry_->dataOffset;
    std::int64_t end = start + size;
    std::int64_t target = 0;
    switch (origin) {
    case 0:
        if (offset < 0 || offset >= size)
            return 0;
        target = start + offset;
        break;
    case 1:
        target = static_cast<std::int64_t>(position) + offset;
        if (target < start || target > end)
            return 0;
        break;
    case 2:
        // Offset -1 lands on the last byte, so the end itself is reachable only through origin 1.
        if (offset > -1 || offset < -size)
            return 0;
        target = end + offset;
        break;
    default:
        return 0;
    }
    if (fseeko(file_.get(), static_cast<off_t>(target), SEEK_SET) != 0) {
        fseeko(file_.get(), position, SEEK_SET);
        return 0;
    }
    return 1;
}
