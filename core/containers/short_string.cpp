/*
 * Holds text in one heap buffer and recounts its length from the NUL instead of storing it.
 * Copying and assignment go through Assign, which has Reserve make a larger buffer when the text
 * does not fit. AppendChar grows the buffer itself, because Reserve would drop the text.
 */
#include "core/containers/short_string.h"

#include <cstring>

CShortString::CShortString(const CShortString& other) {
    Assign(other.c_str());
}

CShortString& CShortString::operator=(const CShortString& other) {
    if (this != &other) {
        Assign(other.c_str());
    }
    return *this;
}

CShortString& CShortString::operator=(const char* text) {
    Assign(text);
    return *this;
}

unsigned CShortString::GetLength() const {
    return text_ ? static_cast<unsigned>(std::strlen(text_.get())) : 0;
}

void CShortString::Reserve(std::uint16_t n) {
    text_.reset();
    capacity_ = 0;
    if (n > 0) {
        text_ = std::make_unique<char[]>(n); // value-initialised: zero-filled
        capacity_ = n;
    }
}

bool CShortString::Assign(const char* text) {
    if (text == nullptr) {
        text_.reset();
        capacity_ = 0;
        return true;
    }
    const std::size_t length = std::strlen(text);
    if (length > kMaxLength) {
        return false;
    }
    if (text_.get() == text) {
        return true;
    }
    // The NUL needs a byte too: 3 characters in a 3-byte buffer reserve 4. The largest case, 65534
    // + 1, still fits 16 bits.
    if (length >= capacity_) {
        Reserve(static_cast<std::uint16_t>(length + 1));
    }
    // The text may be a tail of this very buffer, so the ranges can overlap; such a tail is
    // shorter than capacity_, so Reserve has not freed it.
    std::memmove(text_.get(), text, length + 1);
    return true;
}

bool CShortString::AppendChar(char c) {
    const unsigned length = GetLength();
    if (length >= kMaxLength) {
        return false;
    }
    // Room is needed for c and the NUL: "abc" in 4 bytes moves to a buffer of 5.
    if (length + 1 >= capacity_) {
        auto grown = std::make_unique<char[]>(length + 2);
        if (text_) {
            std::memcpy(grown.get(), text_.get(), length);
        }
        text_ = std::move(grown);
        capacity_ = static_cast<std::uint16_t>(length + 2);
    }
    text_[length] = c;
    text_[length + 1] = '\0';
    return true;
}

int CShortString::Compare(const char* other) const {
    // strcmp compares the bytes as unsigned char.
    const int c = std::strcmp(text_ ? text_.get() : "", other ? other : "");
    return (c > 0) - (c < 0);
}
