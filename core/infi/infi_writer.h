// Writer of InFi packages. Entries come from the caller's memory (not copied: it must stay valid until
// Write returns), from a plain file, or from the entry of the same name in another package. The
// directory follows the buckets of the entry names, so the bucket count decides the order.
#pragma once

#include "core/containers/locked_hash_table.h"
#include "core/containers/short_string.h"
#include "core/infi/infi_format.h"

#include <cstdint>

struct InFiWriterRecord {
    int fromPackage = 0;
    CShortString sourcePath;
    CShortString name;
    CShortString sourceName;
    std::uint16_t flags = 0;
    unsigned char block[infi::kBlockSize] = {};
    std::uint32_t size = 0;
    const void* data = nullptr;
};

class CInFiWriter : public CLockedHashTable<InFiWriterRecord> {
public:
    explicit CInFiWriter(int bucketCount) { SetBucketCount(bucketCount); }

    // 0 for a null or empty name, no data and no source path, a size of 0, a name or path too long to
    // hold, or a new entry beyond the 65535 a package can count. A name already added is dropped
    // and still reported as 1: of several entries with one name only the first is written.
    int AddEntry(int fromPackage, const char* sourcePath, const char* name, const char* sourceName, int flag0,
                 int flags1to3, int flag8, int flags9to11, const void* block, unsigned size,
                 const void* data);

    // 1 when the package was written. The file is built beside `path` and renamed over it only when
    // every source was read and every byte written, so a failure returns 0 and leaves an old file
    // as it was.
    int Write(const char* path);

private:
    // Kept here because counting the table walks every bucket, and AddEntry asks on every call.
    int added_ = 0;
};
