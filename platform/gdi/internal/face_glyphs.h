// What each face knows of the glyphs it drew last, in a table of fixed size shared by every face.
// Measuring a play list asks for the same few hundred characters hundreds of thousands of times; the
// shared caches behind it are keyed by font file and pixel size, which takes a look at the open files
// and the character map for every character. An entry here answers from the face and the character
// alone. Faces are told apart by a number never given twice, so an entry can never answer for another
// face, size or style, not even for a face made where a freed one lay. Entries are overwritten, never
// added: the table is the same size whatever is asked of it, and the bitmaps its entries hold are
// bounded by bytes of their own. Callers hold FontLock().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace gdi {

template <class Value>
class FaceGlyphs {
public:
    static constexpr int kSetBits = 12;
    static constexpr std::size_t kSets = std::size_t{1} << kSetBits;
    static constexpr std::size_t kWays = 2;

    struct Entry {
        std::uint64_t face = 0; // 0: empty
        char32_t c = 0;
        Value value{};
        std::size_t heldBytes = 0; // what the value holds outside the table
    };

    explicit FaceGlyphs(std::size_t heldLimit) : heldLimit_(heldLimit) {}
    FaceGlyphs(const FaceGlyphs&) = delete;
    FaceGlyphs& operator=(const FaceGlyphs&) = delete;

    // Null when the face has no entry for the character. The entry stays until the next Put.
    Entry* Find(std::uint64_t face, char32_t c) {
        Set& set = sets_[Index(face, c)];
        for (std::size_t way = 0; way < kWays; ++way) {
            Entry& entry = set.ways[way];
            if (entry.face == face && entry.c == c) {
                set.recent = static_cast<std::uint8_t>(way);
                return &entry;
            }
        }
        return nullptr;
    }

    // An entry for the character in place of the one of its set used least recently.
    Entry& Put(std::uint64_t face, char32_t c, Value value) {
        Set& set = sets_[Index(face, c)];
        const std::size_t way = set.ways[0].face == 0 ? 0 : set.ways[1].face == 0 ? 1 : 1 - set.recent;
        Entry& entry = set.ways[way];
        held_ -= entry.heldBytes;
        entry = Entry{face, c, std::move(value), 0};
        set.recent = static_cast<std::uint8_t>(way);
        return entry;
    }

    // Whether `bytes` more may be held by an entry's value; counted when so.
    bool Hold(Entry& entry, std::size_t bytes) {
        if (bytes > heldLimit_ - held_) {
            return false;
        }
        held_ += bytes;
        entry.heldBytes += bytes;
        return true;
    }

    void Clear() {
        for (Set& set : sets_) {
            set = Set{};
        }
        held_ = 0;
    }

    std::size_t Bytes() const { return sizeof(*this) + held_; }
    std::size_t Limit() const { return sizeof(*this) + heldLimit_; }

private:
    struct Set {
        std::array<Entry, kWays> ways{};
        std::uint8_t recent = 0;
    };

    static std::size_t Index(std::uint64_t face, char32_t c) {
        const std::uint64_t h = ((face << 21) ^ c) * 0x9e3779b97f4a7c15ull;
        return static_cast<std::size_t>(h >> (64 - kSetBits));
    }

    std::size_t heldLimit_;
    std::size_t held_ = 0;
    std::array<Set, kSets> sets_{};
};

} // namespace gdi
