// Single preset values that the panels write in place while the engine draws: the engine reads them
// as relaxed atomics of the same size.
#pragma once

#include <atomic>

inline int LiveInt(const int& value) {
    return std::atomic_ref<const int>(value).load(std::memory_order_relaxed);
}

inline float LiveFloat(const float& value) {
    return std::atomic_ref<const float>(value).load(std::memory_order_relaxed);
}
