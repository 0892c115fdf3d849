// A small owned byte string whose buffer size fits in 16 bits, so its text is at most 65534 bytes.
// The buffer grows to exactly the size needed: names are short and are built a byte at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

class CShortString {
public:
    static constexpr unsigned kMaxLength = 65534;

    CShortString() = default;
    CShortString(const CShortString& other) { Assign(other.c_str()); }
    CShortString(CShortString&& other) noexcept { *this = std::move(other); }
    CShortString& operator=(const CShortString& other);
    CShortString& operator=(CShortString&& other) noexcept;
    CShortString& operator=(const char* text);
    CShortString& operator+=(char c);

    // Null until the string is first assigned.
    const char* c_str() const { return text_.get(); }
    unsigned GetLength() const { return length_; }
    unsigned GetCapacity() const { return capacity_; }

    // Drops the text and allocates a zero-filled buffer of n bytes.
    void Reserve(unsigned short n);
    // Null frees the buffer. A text longer than kMaxLength is refused and the string is unchanged.
    bool Assign(const char* text);
    // False, and nothing appended, once the string holds kMaxLength bytes.
    bool AppendChar(char c);
    // -1, 0 or 1, comparing bytes as unsigned values; a never-assigned string compares as "".
    int Compare(const char* other) const;

    bool operator==(const char* other) const { return Compare(other) == 0; }
    bool operator!=(const char* other) const { return Compare(other) != 0; }

private:
    std::unique_ptr<char[]> text_;
    std::uint16_t capacity_ = 0;
    // Kept so that appending a byte does not measure the whole text again.
    std::uint16_t length_ = 0;
};
