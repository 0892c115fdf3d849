#include "core/infi/infi_archive.h"
#include "tools/klvpack/pack_commands.h"

#include <vector>

int ListPackage(const char* package, std::FILE* out) {
    CInFiArchive archive;
    if (!archive.Open(package)) {
        std::fprintf(stderr, "klvpack: %s is not a readable package\n", package);
        return 1;
    }
    // Bucket order is the directory order of every package the writer makes.
    std::vector<InFiEntry*> entries;
    for (int bucket = 0; bucket < archive.GetBucketCount(); ++bucket) {
        archive.GetBucketItems(bucket, entries);
        for (const InFiEntry* entry : entries)
            std::fprintf(out, "%10u %10u  %s\n", entry->dataOffset, entry->dataSize, entry->name.c_str());
    }
    return 0;
}
