// Opens the input as an InFi package and reads, seeks and re-reads every entry it indexes.
#include "core/infi/infi_archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The reader takes a path: every input is written over one scratch file.
const std::string& ScratchPath() {
    static const std::string path = [] {
        std::string pattern = "/tmp/kalevo-fuzz-infi-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        std::atexit([] { unlink(ScratchPath().c_str()); });
        return pattern;
    }();
    return path;
}

void ReadEverything(CInFiArchive& archive, const InFiEntry& entry) {
    InFiStream* stream = archive.OpenEntry(entry.name.c_str());
    if (!stream)
        return;
    unsigned size = stream->GetSize();
    std::vector<unsigned char> bytes(size < 65536 ? size : 65536);
    stream->Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    stream->Seek(2, -1);
    stream->Read(bytes.data(), 1);
    stream->Seek(1, -static_cast<int>(size / 2));
    stream->Read(bytes.data(), 2);
    archive.CloseEntry(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CInFiArchive archive;
    if (!archive.Open(path.c_str()))
        return 0;
    archive.ForEach([&archive](const char*, const InFiEntry& entry) { ReadEverything(archive, entry); });
    return 0;
}
