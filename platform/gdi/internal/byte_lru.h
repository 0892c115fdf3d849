// A map that keeps its most recently used entries within a byte budget: putting an entry in drops
// the least recently used ones until every entry's cost fits. The text caches are filled by what
// pages and skins ask for, so none of them may grow with the input.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace gdi {

template <class Key, class Value, class Hash = std::hash<Key>>
class ByteLru {
public:
    // What an entry costs besides the bytes its value holds elsewhere: the entry, its list node
    // and its index node.
    static constexpr std::size_t kEntryBytes =
        sizeof(Key) + sizeof(Value) + sizeof(std::size_t) + sizeof(Key) + 6 * sizeof(void*);

    explicit ByteLru(std::size_t limit) : limit_(limit) {}
    ByteLru(const ByteLru&) = delete;
    ByteLru& operator=(const ByteLru&) = delete;

    // The value under `key`, now the most recently used; null when there is none. The pointer is
    // valid until the next Put or Clear.
    Value* Find(const Key& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) {
            return nullptr;
        }
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    // Keeps `value` under `key`; `extraBytes` is what the value holds outside itself. An entry that
    // alone is over the budget is not kept. Returns the value kept, or null.
    Value* Put(const Key& key, Value value, std::size_t extraBytes) {
        Erase(key);
        const std::size_t cost = kEntryBytes + extraBytes;
        if (cost > limit_) {
            return nullptr;
        }
        while (bytes_ + cost > limit_ && !order_.empty()) {
            EraseEntry(std::prev(order_.end()));
        }
        order_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, order_.begin());
        bytes_ += cost;
        return &order_.front().value;
    }

    void Clear() {
        index_.clear();
        order_.clear();
        bytes_ = 0;
    }

    std::size_t Bytes() const { return bytes_; }
    std::size_t Limit() const { return limit_; }
    std::size_t Count() const { return order_.size(); }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };
    using Iterator = typename std::list<Entry>::iterator;

    void Erase(const Key& key) {
        const auto it = index_.find(key);
        if (it != index_.end()) {
            EraseEntry(it->second);
        }
    }
    void EraseEntry(Iterator entry) {
        bytes_ -= entry->cost;
        index_.erase(entry->key);
        order_.erase(entry);
    }

    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::list<Entry> order_; // most recently used first
    std::unordered_map<Key, Iterator, Hash> index_;
};

} // namespace gdi
