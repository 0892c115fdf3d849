// The most recent bytes of a PCM stream, so a reader can always take the latest block of what was
// played or captured. Not locked: the owner guards it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class RecentPcm {
public:
    explicit RecentPcm(size_t capacity) : ring_(capacity) {}

    void Push(const void* data, size_t bytes) {
        const auto* in = static_cast<const std::uint8_t*>(data);
        if (bytes > ring_.size()) {
            in += bytes - ring_.size();
            bytes = ring_.size();
        }
        while (bytes) {
            size_t n = std::min(bytes, ring_.size() - write_);
            std::memcpy(ring_.data() + write_, in, n);
            write_ = (write_ + n) % ring_.size();
            in += n;
            bytes -= n;
            filled_ = std::min(filled_ + n, ring_.size());
        }
    }
    // Copies the latest `bytes` bytes in order; false (nothing copied) when fewer are held.
    bool CopyLatest(void* out, size_t bytes) const {
        if (bytes > filled_)
            return false;
        size_t start = (write_ + ring_.size() - bytes) % ring_.size();
        size_t first = std::min(bytes, ring_.size() - start);
        std::memcpy(out, ring_.data() + start, first);
        std::memcpy(static_cast<std::uint8_t*>(out) + first, ring_.data(), bytes - first);
        return true;
    }
    void Clear() {
        write_ = 0;
        filled_ = 0;
    }

private:
    std::vector<std::uint8_t> ring_;
    size_t write_ = 0;
    size_t filled_ = 0;
};
