#include "core/containers/locked_hash_table.h"

#include <cstdint>

int HashNameBytes(const char* name) {
    // Summed without overflow and wrapped to 32 bits, as the stored directories were ordered.
    std::uint32_t sum = 0xFFFFFFFFu;
    for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
        sum += *p;
    }
    return static_cast<int>(sum);
}

int BucketOfHash(int hash, int bucketCount) {
    if (bucketCount < 1) {
        return -1;
    }
    const int bucket = hash % bucketCount;
    return bucket < 0 ? -1 : bucket;
}
