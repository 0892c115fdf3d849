// A small owned byte string whose buffer size fits 16 bits; the package index keys its entries by it.
// The buffer grows to exactly the size needed: names are short and are built a character at a time.
#pragma once

#include <cstdint>
#include <memory>

class CShortString {
public:
    // The longest text the 16-bit capacity can hold with its NUL.
    static constexpr unsigned kMaxLength = 65534;

    CShortString() = default;
    CShortString(const CShortString& other);
    CShortString& operator=(const CShortString& other);
    CShortString& operator=(const char* text);
    virtual ~CShortString() = default;

    // Null while the string has never been assigned.
    const char* c_str() const { return text_.get(); }
    unsigned GetLength() const;
    std::uint16_t GetCapacity() const { return capacity_; }

    // Drops the text and leaves a zero-filled buffer of n bytes.
    void Reserve(std::uint16_t n);
    // Null frees the buffer. A text longer than kMaxLength is refused: false, string unchanged.
    bool Assign(const char* text);
    // False (string unchanged) once the text is kMaxLength bytes long.
    bool AppendChar(char c);
    CShortString& operator+=(char c) {
        AppendChar(c);
        return *this;
    }

    // -1, 0 or 1, bytes compared as unsigned values; a never-assigned string compares as "".
    int Compare(const char* other) const;
    bool operator==(const char* other) const { return Compare(other) == 0; }
    bool operator!=(const char* other) const { return Compare(other) != 0; }
    bool operator==(const CShortString& other) const { return Compare(other.c_str()) == 0; }
    bool operator!=(const CShortString& other) const { return Compare(other.c_str()) != 0; }

private:
    std::unique_ptr<char[]> text_;
    std::uint16_t capacity_ = 0;
};
