#include "core/infi/infi_archive.h"
#include "tools/klvpack/pack_commands.h"
#include "tools/klvpack/printable_name.h"

int ListPackage(const char* package, std::FILE* out) {
    CInFiArchive archive;
    if (!OpenPackage(archive, package))
        return 1;
    // Bucket order is the directory order of every package the writer makes.
    archive.ForEach([out](const char* name, const InFiEntry& entry) {
        std::fprintf(out, "%10u %10u  %s\n", entry.dataOffset, entry.dataSize, PrintableName(name).c_str());
    });
    return 0;
}
