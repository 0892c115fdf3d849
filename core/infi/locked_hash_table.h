// Named values hashed into buckets, each bucket a CLockedList. The hash of a name is -1 plus the sum
// of its bytes; the bucket is its C remainder by the bucket count. The rule decides the directory
// order of a package, so it must not change. Every operation holds the table lock; a bucket's own
// lock is taken inside it.
#pragma once

#include "core/infi/locked_list.h"
#include "core/infi/short_string.h"
#include "platform/base/critical_section.h"

#include <memory>
#include <utility>
#include <vector>

template <class V>
class CLockedHashTable {
public:
    struct Item {
        CShortString key;
        V value{};
    };

    CLockedHashTable() = default;
    CLockedHashTable(const CLockedHashTable&) = delete;
    CLockedHashTable& operator=(const CLockedHashTable&) = delete;
    virtual ~CLockedHashTable() = default;

    virtual int Hash(const char* name) const {
        // Summed unsigned so that an absurdly long name wraps instead of overflowing.
        unsigned sum = 0;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
            sum += *p;
        return static_cast<int>(sum - 1u);
    }

    // Drops every bucket with what it holds and makes n empty ones; 0 buckets returns 0.
    int SetBucketCount(int n) {
        plat::CriticalSectionLock hold(lock_);
        buckets_.reset();
        bucketCount_ = 0;
        count_ = 0;
        if (n <= 0)
            return 0;
        buckets_ = std::make_unique<CLockedList<Item>[]>(static_cast<std::size_t>(n));
        bucketCount_ = n;
        return 1;
    }

    // False without buckets, for a null or empty key, for a key too long to hold, and when the
    // bucket already holds that key: of several equal keys only the first is kept.
    bool Insert(const char* key, V value) {
        plat::CriticalSectionLock hold(lock_);
        int bucket = BucketOf(key);
        if (bucket < 0 || FindIn(bucket, key))
            return false;
        Item item;
        if (!item.key.Assign(key))
            return false;
        item.value = std::move(value);
        buckets_[bucket].Add(std::move(item));
        ++count_;
        return true;
    }

    V* Find(const char* key) {
        plat::CriticalSectionLock hold(lock_);
        int bucket = BucketOf(key);
        return bucket < 0 ? nullptr : FindIn(bucket, key);
    }

    int GetCount() const {
        plat::CriticalSectionLock hold(lock_);
        return count_;
    }
    int GetBucketCount() const {
        plat::CriticalSectionLock hold(lock_);
        return bucketCount_;
    }

    // The values of one bucket in the order they were inserted; -1 for a bucket out of range.
    int GetBucketItems(int bucket, std::vector<V*>& out) {
        plat::CriticalSectionLock hold(lock_);
        out.clear();
        if (bucket < 0 || bucket >= bucketCount_)
            return -1;
        buckets_[bucket].ForEach([&](Item& item) { out.push_back(&item.value); });
        return static_cast<int>(out.size());
    }

    // Empties every bucket; the buckets stay.
    void Clear() {
        plat::CriticalSectionLock hold(lock_);
        for (int i = 0; i < bucketCount_; ++i)
            buckets_[i].Clear();
        count_ = 0;
    }

private:
    // -1 when the key has no bucket. The hash rule gives the empty name a negative remainder except
    // with one bucket, so the empty name is refused here outright.
    int BucketOf(const char* key) const {
        if (bucketCount_ <= 0 || !key || !*key)
            return -1;
        int bucket = Hash(key) % bucketCount_;
        return bucket < 0 ? -1 : bucket;
    }

    V* FindIn(int bucket, const char* key) {
        Item* item = buckets_[bucket].FindIf([&](const Item& it) { return it.key == key; });
        return item ? &item->value : nullptr;
    }

    mutable plat::CriticalSection lock_;
    std::unique_ptr<CLockedList<Item>[]> buckets_;
    int bucketCount_ = 0;
    int count_ = 0;
};
