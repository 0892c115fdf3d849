/*
 * Copies one named archive entry into the caller's buffer, opening and closing the entry's stream
 * within the call.
 */
#include "shell/package_entry.h"

#include "platform/base/debug.h"

bool ReadPackageEntry(CInFiArchive& archive, const char* name, std::vector<BYTE>& bytes) {
    InFiStream* stream = archive.OpenEntry(name);
    if (!stream) {
        plat::DebugOut("shell: %s: no entry %s\n", archive.GetPath(), name);
        return false;
    }
    bytes.resize(stream->GetSize());
    // A zero-length entry succeeds without a read.
    const bool ok = bytes.empty() || stream->Read(bytes.data(), static_cast<unsigned>(bytes.size())) >= 0;
    archive.CloseEntry(stream);
    return ok;
}
