/*
 * Keeps a string's buffer, capacity and length in step through assignment and appending. The
 * capacity includes the terminating NUL, so a text fits only while its length is below it. Copying
 * goes through Assign, which reuses a buffer that is large enough, while a move takes the buffer
 * and leaves the source null with both counts at 0.
 */
#include "core/infi/short_string.h"

#include <cstring>

CShortString& CShortString::operator=(const CShortString& other) {
    if (this != &other)
        Assign(other.c_str());
    return *this;
}

CShortString& CShortString::operator=(CShortString&& other) noexcept {
    text_ = std::move(other.text_);
    capacity_ = std::exchange(other.capacity_, 0);
    length_ = std::exchange(other.length_, 0);
    return *this;
}

CShortString& CShortString::operator=(const char* text) {
    Assign(text);
    return *this;
}

CShortString& CShortString::operator+=(char c) {
    AppendChar(c);
    return *this;
}

void CShortString::Reserve(unsigned short n) {
    text_.reset(n ? new char[n]() : nullptr);
    capacity_ = n;
    length_ = 0;
}

bool CShortString::Assign(const char* text) {
    if (!text) {
        Reserve(0);
        return true;
    }
    std::size_t length = std::strlen(text);
    if (length > kMaxLength)
        return false;
    // Five letters need a capacity of 6; the longest text, 65534, needs 65535, which still fits
    // the 16-bit field.
    if (length >= capacity_)
        Reserve(static_cast<unsigned short>(length + 1));
    std::memcpy(text_.get(), text, length + 1);
    length_ = static_cast<std::uint16_t>(length);
    return true;
}

bool CShortString::AppendChar(char c) {
    if (length_ >= kMaxLength)
        return false;
    if (length_ + 1u >= capacity_) {
        // Room for the new byte and the NUL: 3 letters in a buffer of 4 move to one of 5.
        unsigned short grown = static_cast<unsigned short>(length_ + 2);
        std::unique_ptr<char[]> buffer(new char[grown]());
        if (text_)
            std::memcpy(buffer.get(), text_.get(), length_);
        text_ = std::move(buffer);
        capacity_ = grown;
    }
    text_[length_++] = c;
    text_[length_] = '\0';
    return true;
}

int CShortString::Compare(const char* other) const {
    int order = std::strcmp(text_ ? text_.get() : "", other ? other : "");
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
