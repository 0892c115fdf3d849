/*
 * Reads the chunk tree of an AVI file in one recursive pass, without copying picture data.
 * ReadAviFilm checks the file header and ends the walk at the smaller of the buffer and the stated
 * RIFF size; Walk fills the film as it meets the main header and the frames. On failure the film
 * is reset, and each stored frame lies inside the buffer.
 */
#include "platform/media/avi_film.h"

#include <algorithm>
#include <cstring>

namespace plat::media {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool Is(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// Walks the chunks of [begin, end): headers, lists and frames; false on a chunk that overruns.
bool Walk(const std::uint8_t* data, std::size_t begin, std::size_t end, AviFilm* film, int depth) {
    std::size_t at = begin;
    while (at + 8 <= end) {
        const std::uint8_t* chunk = data + at;
        const std::size_t size = U32(chunk + 4);
        // The loop test keeps this subtraction from going below zero, whereas adding size to at
        // could wrap.
        if (size > end - at - 8) {
            return false;
        }
        const std::size_t body = at + 8;
        if (Is(chunk, "LIST")) {
            // The list's four-byte type is stepped over. The depth limit bounds the recursion.
            if (size < 4 || depth > 4 || !Walk(data, body + 4, body + size, film, depth + 1)) {
                return false;
            }
        } else if (Is(chunk, "avih")) {
            // The last field read, the height, ends at 36 + 4 = 40.
            if (size < 40) {
                return false;
            }
            film->microsPerFrame = U32(data + body);
            film->width = static_cast<int>(U32(data + body + 32));
            film->height = static_cast<int>(U32(data + body + 36));
        } else if ((chunk[2] == 'd' && (chunk[3] == 'c' || chunk[3] == 'b')) && size > 0) {
            film->frames.push_back({body, size});
        }
        // Chunks are padded to an even size.
        const std::size_t next = body + size + (size & 1);
        // A sum that wrapped would send the walk backwards.
        if (next <= at) {
            return false;
        }
        at = next;
    }
    return true;
}

} // namespace

bool ReadAviFilm(const std::uint8_t* data, std::size_t size, AviFilm* film) {
    *film = AviFilm{};
    if (!data || size < 12 || !Is(data, "RIFF") || !Is(data + 8, "AVI ")) {
        return false;
    }
    const std::size_t riffEnd = std::min<std::size_t>(size, static_cast<std::size_t>(U32(data + 4)) + 8);
    if (!Walk(data, 12, riffEnd, film, 0)) {
        *film = AviFilm{};
        return false;
    }
    // A stored size above 0x7FFFFFFF has become negative in the int fields and fails here too.
    const bool ok = film->width > 0 && film->height > 0 && film->width <= 8192 && film->height <= 8192 &&
                    !film->frames.empty();
    if (!ok) {
        *film = AviFilm{};
    }
    return ok;
}

} // namespace plat::media
