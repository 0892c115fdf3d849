/*
 * Copies entries out of a package into ordinary files, either one entry to a given path or all of
 * them into a folder. Both commands open the archive through OpenPackage and pass each entry to
 * SaveEntry, which reports its own errors, so the callers only turn the result into an exit code.
 */
#include "core/infi/infi_archive.h"
#include "platform/base/paths.h"
#include "tools/klvpack/pack_commands.h"
#include "tools/klvpack/printable_name.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the whole entry into memory before touching the output, so a missing or short entry
// creates no file.
bool SaveEntry(CInFiArchive& archive, const char* name, const std::string& outPath) {
    InFiStream* stream = archive.OpenEntry(name);
    if (!stream) {
        std::fprintf(stderr, "klvpack: no entry %s\n", PrintableName(name).c_str());
        return false;
    }
    std::vector<unsigned char> bytes(stream->GetSize());
    bool read = stream->Read(bytes.data(), stream->GetSize()) == static_cast<int>(stream->GetSize());
    // Closed before the result is checked, so the short-read return doesn't leave the stream open.
    archive.CloseEntry(stream);
    if (!read) {
        std::fprintf(stderr, "klvpack: entry %s is cut short in the package\n", PrintableName(name).c_str());
        return false;
    }
    std::FILE* out = std::fopen(outPath.c_str(), "wb");
    bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes before `written` in the condition so that the file is closed even after a short
    // fwrite. Its result counts too, as buffered data may fail to reach the disk only then.
    written = out && std::fclose(out) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "klvpack: cannot write %s\n", PrintableName(outPath.c_str()).c_str());
        plat::DeleteFileAt(outPath);
    }
    return written;
}

} // namespace

bool OpenPackage(CInFiArchive& archive, const char* package) {
    if (archive.Open(package))
        return true;
    std::fprintf(stderr, "klvpack: %s is not a readable package\n", package);
    return false;
}

int ExtractEntry(const char* package, const char* entry, const char* outPath) {
    CInFiArchive archive;
    return OpenPackage(archive, package) && SaveEntry(archive, entry, outPath) ? 0 : 1;
}

int ExtractAll(const char* package, const char* folder) {
    CInFiArchive archive;
    if (!OpenPackage(archive, package))
        return 1;
    if (!plat::DirectoryExists(folder) && !plat::CreateFolder(folder)) {
        std::fprintf(stderr, "klvpack: cannot make the folder %s\n", folder);
        return 1;
    }
    // Entry names come from the package and may be whole paths (preset files name their images by
    // the path they were packed from): only the last part is used, so nothing lands outside the folder.
    std::set<std::string> taken;
    int failures = 0;
    // A failed entry is counted and the rest are still extracted; one failure is enough for exit
    // code 1.
    archive.ForEach([&](const char* name, const InFiEntry&) {
        std::string file = plat::FileNameOf(name);
        // The insert both tests and claims the name. With "a/x.png" and "b/x.png" the first gets
        // x.png and the second is reported, not written over it.
        if (file.empty() || file == "." || file == ".." || !taken.insert(file).second) {
            std::fprintf(stderr, "klvpack: entry %s has no file name of its own\n",
                         PrintableName(name).c_str());
            ++failures;
        } else if (!SaveEntry(archive, name, plat::JoinPath(folder, file))) {
            ++failures;
        }
    });
    return failures ? 1 : 0;
}
