#include "presets/files/package_bytes.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/infi/infi_archive.h"

bool LooksLikeImage(const unsigned char* bytes, std::size_t size) {
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
    return (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') ||
           (size >= sizeof kPng && std::memcmp(bytes, kPng, sizeof kPng) == 0) ||
           (size >= sizeof kJpeg && std::memcmp(bytes, kJpeg, sizeof kJpeg) == 0);
}

std::vector<unsigned char> ReadPackageEntry(CInFiArchive& package, const std::string& name) {
    InFiStream* stream = package.OpenEntry(name.c_str());
    if (!stream) {
        return {};
    }
    std::vector<unsigned char> bytes;
    const unsigned size = stream->GetSize();
    if (size > 0 && size <= kPackageEntryCap) {
        bytes.resize(size);
        if (stream->Read(bytes.data(), size) != static_cast<int>(size)) {
            bytes.clear();
        }
    }
    package.CloseEntry(stream);
    return bytes;
}

std::unique_ptr<ImageBytes> ToImageBytes(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    auto image = std::make_unique<ImageBytes>();
    image->data = std::make_unique<char[]>(bytes.size());
    std::memcpy(image->data.get(), bytes.data(), bytes.size());
    image->size = static_cast<int>(bytes.size());
    return image;
}

std::unique_ptr<ImageBytes> ReadRegularFile(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused just after.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<ImageBytes> image;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<unsigned long long>(info.st_size) <= kImageFileCap) {
        const auto size = static_cast<std::size_t>(info.st_size);
        auto bytes = std::make_unique<char[]>(size);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = read(fd, bytes.get() + got, size - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        // Only picture files: a preset must not pull arbitrary files of the user's into the program
        // (and from there into the next file saved and shared).
        if (got == size && LooksLikeImage(reinterpret_cast<const unsigned char*>(bytes.get()), size)) {
            image = std::make_unique<ImageBytes>();
            image->data = std::move(bytes);
            image->size = static_cast<int>(size);
        }
    }
    close(fd);
    return image;
}
