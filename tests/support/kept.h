// One global's value, noted when the holder is made and put back when it goes: the piece the state
// holders (engine_state.h, shell_state.h) are built of, so that each global they keep is named once.
#pragma once

#include <atomic>

namespace testsupport {

template <class T>
class Kept {
public:
    explicit Kept(T& place) : place_(place), value_(place) {}
    ~Kept() { place_ = value_; }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

private:
    T& place_;
    T value_;
};

template <class T>
class Kept<std::atomic<T>> {
public:
    explicit Kept(std::atomic<T>& place) : place_(place), value_(place.load()) {}
    ~Kept() { place_.store(value_); }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

private:
    std::atomic<T>& place_;
    T value_;
};

} // namespace testsupport
