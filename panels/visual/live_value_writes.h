// The live preset and its options are read by the engine thread every frame without a lock; the
// panels write their single fields in place through these relaxed atomic stores.
#pragma once

#include <atomic>
#include <cstdint>

template <typename T>
inline void SetLive(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

template <typename T>
inline T GetLive(T& field) {
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}
