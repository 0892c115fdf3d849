// A table of named values hashed into buckets, each bucket a CLockedList. The package index and the
// package writer keep their entries here; the hash decides the order of a package's directory, so it
// must not change.
#pragma once

#include "core/containers/locked_list.h"
#include "core/containers/short_string.h"
#include "platform/base/critical_section.h"

#include <memory>
#include <vector>

// -1 plus the sum of the name's bytes as unsigned values, in a signed 32-bit integer.
int HashNameBytes(const char* name);
// The bucket of a hash: the C-style signed remainder; -1 when it is negative (only the empty name).
int BucketOfHash(int hash, int bucketCount);

template <typename V>
class CLockedHashTable {
public:
    struct Entry {
        CShortString key;
        V value;
    };

    CLockedHashTable() = default;
    CLockedHashTable(const CLockedHashTable&) = delete;
    CLockedHashTable& operator=(const CLockedHashTable&) = delete;
    virtual ~CLockedHashTable() = default;

    virtual int Hash(const char* name) const { return HashNameBytes(name); }

    // Drops every bucket with what it holds, then makes n empty ones. 0 (and no buckets) when n < 1.
    int SetBucketCount(int n) {
        plat::CriticalSectionLock hold(lock_);
        buckets_.reset();
        bucketCount_ = 0;
        if (n < 1) {
            return 0;
        }
        buckets_ = std::make_unique<CLockedList<Entry>[]>(static_cast<std::size_t>(n));
        bucketCount_ = n;
        return 1;
    }

    int GetBucketCount() {
        plat::CriticalSectionLock hold(lock_);
        return bucketCount_;
    }

    // The bucket of a name, or -1 when there are no buckets or the name has none.
    int BucketOf(const char* name) {
        plat::CriticalSectionLock hold(lock_);
        if (bucketCount_ < 1 || name == nullptr) {
            return -1;
        }
        return BucketOfHash(Hash(name), bucketCount_);
    }

    // False when there is no bucket for the key, the key is too long to store, or the bucket already
    // holds an equal key (the first one stays).
    bool Insert(const char* key, V value) {
        plat::CriticalSectionLock hold(lock_);
        const int bucket = BucketOf(key);
        if (bucket < 0) {
            return false;
        }
        CLockedList<Entry>& list = buckets_[bucket];
        plat::CriticalSectionLock holdList(list.GetLock());
        if (list.Find([key](const Entry& e) { return e.key == key; }) != nullptr) {
            return false;
        }
        Entry entry{CShortString(), std::move(value)};
        if (!entry.key.Assign(key)) {
            return false;
        }
        list.Add(std::move(entry));
        return true;
    }

    // The stored value, valid until it is removed or the table is cleared or re-sized; null when absent.
    V* Find(const char* key) {
        plat::CriticalSectionLock hold(lock_);
        const int bucket = BucketOf(key);
        if (bucket < 0) {
            return nullptr;
        }
        Entry* entry = buckets_[bucket].Find([key](const Entry& e) { return e.key == key; });
        return entry ? &entry->value : nullptr;
    }

    int GetCount() {
        plat::CriticalSectionLock hold(lock_);
        int count = 0;
        for (int i = 0; i < bucketCount_; ++i) {
            count += buckets_[i].GetCount();
        }
        return count;
    }

    // The values of one bucket in list order, appended to `out`; their number, or -1 when the bucket
    // index is out of range or `out` is null.
    int GetBucketItems(int bucket, std::vector<V*>* out) {
        plat::CriticalSectionLock hold(lock_);
        if (bucket < 0 || bucket >= bucketCount_ || out == nullptr) {
            return -1;
        }
        int n = 0;
        buckets_[bucket].ForEach([&](Entry& e) {
            out->push_back(&e.value);
            ++n;
        });
        return n;
    }

    // Visits every entry, bucket by bucket and in list order inside a bucket.
    template <typename Visit>
    void ForEach(Visit visit) {
        plat::CriticalSectionLock hold(lock_);
        for (int i = 0; i < bucketCount_; ++i) {
            buckets_[i].ForEach([&](Entry& e) { visit(e.key.c_str(), e.value); });
        }
    }

    // Removes every element; the buckets stay.
    void Clear() {
        plat::CriticalSectionLock hold(lock_);
        for (int i = 0; i < bucketCount_; ++i) {
            buckets_[i].Clear();
        }
    }

private:
    plat::CriticalSection lock_;
    std::unique_ptr<CLockedList<Entry>[]> buckets_;
    int bucketCount_ = 0;
};
