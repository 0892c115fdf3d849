#include "core/infi/infi_writer.h"
#include "tools/klvpack/pack_commands.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// The size of a regular file, or -1.
std::int64_t SizeOf(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return info.st_size;
}

} // namespace

int BuildPackage(const char* outPath, int specCount, char** specs) {
    // One bucket per entry keeps every look-up to a short walk.
    CInFiWriter writer(specCount < static_cast<int>(infi::kMaxBuckets) ? specCount
                                                                       : static_cast<int>(infi::kMaxBuckets));
    for (int i = 0; i < specCount; ++i) {
        const char* eq = std::strchr(specs[i], '=');
        if (!eq || eq == specs[i] || !eq[1]) {
            std::fprintf(stderr, "klvpack: %s is not entry=path\n", specs[i]);
            return 1;
        }
        std::string name(specs[i], static_cast<std::size_t>(eq - specs[i]));
        const char* path = eq + 1;
        std::int64_t size = SizeOf(path);
        if (size <= 0 || size > UINT32_MAX) {
            std::fprintf(stderr, "klvpack: %s is missing, empty or too large for a package\n", path);
            return 1;
        }
        if (writer.Find(name.c_str())) {
            std::fprintf(stderr, "klvpack: entry %s is given twice\n", name.c_str());
            return 1;
        }
        // The source name is the entry name, so a package does not depend on where it was built.
        if (!writer.AddEntry(0, path, name.c_str(), name.c_str(), 0, 0, 0, 0, nullptr,
                             static_cast<unsigned>(size), nullptr)) {
            std::fprintf(stderr, "klvpack: cannot add entry %s\n", name.c_str());
            return 1;
        }
    }
    if (!writer.Write(outPath)) {
        std::fprintf(stderr, "klvpack: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}
