// A list guarded by its own re-entrant lock, with a pool of spare nodes: removed nodes go to the pool
// and new elements take their node from it, so a list given spare nodes in advance does not allocate
// while elements come and go.
#pragma once

#include "platform/base/critical_section.h"

#include <list>
#include <utility>

template <class T>
class CLockedList {
public:
    void Add(T value) {
        plat::CriticalSectionLock hold(lock_);
        if (pool_.empty())
            pool_.emplace_back();
        items_.splice(items_.end(), pool_, pool_.begin());
        items_.back() = std::move(value);
    }

    // Unlinks every element that `match` accepts, destroys it and keeps its node as a spare one;
    // 1 when anything was removed, else 0.
    template <class Match>
    int RemoveIf(Match match) {
        plat::CriticalSectionLock hold(lock_);
        int removed = 0;
        for (auto it = items_.begin(); it != items_.end();) {
            auto next = std::next(it);
            if (match(*it)) {
                *it = T{};
                pool_.splice(pool_.end(), items_, it);
                removed = 1;
            }
            it = next;
        }
        return removed;
    }

    // Every element to the pool.
    void Clear() {
        RemoveIf([](const T&) { return true; });
    }

    // Frees the spare nodes and makes n fresh ones.
    void ReserveNodes(unsigned n) {
        plat::CriticalSectionLock hold(lock_);
        pool_.clear();
        pool_.resize(n);
    }

    template <class Match>
    T* FindIf(Match match) {
        plat::CriticalSectionLock hold(lock_);
        for (T& item : items_) {
            if (match(item))
                return &item;
        }
        return nullptr;
    }

    // Calls fn for each element in list order, under the lock.
    template <class Fn>
    void ForEach(Fn fn) {
        plat::CriticalSectionLock hold(lock_);
        for (T& item : items_)
            fn(item);
    }

    int GetCount() const {
        plat::CriticalSectionLock hold(lock_);
        return static_cast<int>(items_.size());
    }
    unsigned GetSpareCount() const {
        plat::CriticalSectionLock hold(lock_);
        return static_cast<unsigned>(pool_.size());
    }

private:
    mutable plat::CriticalSection lock_;
    std::list<T> items_;
    std::list<T> pool_;
};
