// A list guarded by its own re-entrant lock, with a pool of spare nodes so that adding and removing
// elements does not allocate once the pool is filled (the package reader reserves one node per entry).
// Nodes move between the list and the pool by splicing; an element lives in its node until removed.
#pragma once

#include "platform/base/critical_section.h"

#include <iterator>
#include <list>
#include <optional>
#include <utility>

template <typename T>
class CLockedList {
public:
    CLockedList() = default;
    CLockedList(const CLockedList&) = delete;
    CLockedList& operator=(const CLockedList&) = delete;
    virtual ~CLockedList() = default;

    plat::CriticalSection& GetLock() { return lock_; }

    int GetCount() {
        plat::CriticalSectionLock hold(lock_);
        return static_cast<int>(nodes_.size());
    }
    int GetSpareCount() {
        plat::CriticalSectionLock hold(lock_);
        return static_cast<int>(pool_.size());
    }

    // Appends the element in a spare node when there is one, else in a new node. Returns the stored
    // element, valid until it is removed.
    T& Add(T element) {
        plat::CriticalSectionLock hold(lock_);
        if (pool_.empty()) {
            nodes_.emplace_back();
        } else {
            nodes_.splice(nodes_.end(), pool_, pool_.begin());
        }
        nodes_.back().emplace(std::move(element));
        return *nodes_.back();
    }

    // Removes every node holding an element equal to `element` (its nodes go to the pool); 1 when
    // at least one was found, else 0.
    int Remove(const T& element) {
        plat::CriticalSectionLock hold(lock_);
        int found = 0;
        for (auto it = nodes_.begin(); it != nodes_.end();) {
            auto next = std::next(it);
            if (**it == element) {
                Recycle(it);
                found = 1;
            }
            it = next;
        }
        return found;
    }

    // The first element for which `match` is true, or null. The walk position is left on it, so
    // RemoveAtCursor can take it out.
    template <typename Match>
    T* Find(Match match) {
        plat::CriticalSectionLock hold(lock_);
        for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
            if (match(**it)) {
                cursor_ = it;
                return &**it;
            }
        }
        return nullptr;
    }

    // Takes the element found last by Find out of the list; nothing when there is none.
    void RemoveAtCursor() {
        plat::CriticalSectionLock hold(lock_);
        if (cursor_) {
            Recycle(*cursor_);
        }
    }

    // Visits the elements in list order.
    template <typename Visit>
    void ForEach(Visit visit) {
        plat::CriticalSectionLock hold(lock_);
        for (auto& node : nodes_) {
            visit(*node);
        }
    }

    // Frees the pool and fills a new one with n fresh nodes.
    void ReserveNodes(unsigned n) {
        plat::CriticalSectionLock hold(lock_);
        pool_.clear();
        pool_.resize(n);
    }

    // Removes every element; the nodes go to the pool.
    void Clear() {
        plat::CriticalSectionLock hold(lock_);
        for (auto& node : nodes_) {
            node.reset();
        }
        pool_.splice(pool_.end(), nodes_);
        cursor_.reset();
    }

private:
    using Nodes = std::list<std::optional<T>>;

    void Recycle(typename Nodes::iterator it) {
        if (cursor_ && *cursor_ == it) {
            cursor_.reset();
        }
        it->reset();
        pool_.splice(pool_.end(), nodes_, it);
    }

    plat::CriticalSection lock_;
    Nodes nodes_;
    Nodes pool_;
    std::optional<typename Nodes::iterator> cursor_;
};
