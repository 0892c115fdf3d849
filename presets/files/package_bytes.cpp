/*
 * Turns a package entry or a picture file on disk into bytes in memory that the caller owns. An
 * entry takes two calls, one to read it and one to copy it into an ImageBytes; a file takes one,
 * which also checks that it is a picture. Failure comes back as an empty vector or a null pointer.
 */
#include "presets/files/package_bytes.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/infi/infi_archive.h"
#include "platform/base/regular_file.h"
#include "platform/gdi/image_decode.h"

namespace {

std::unique_ptr<ImageBytes> CopyToImageBytes(const void* bytes, std::size_t size) {
    auto image = std::make_unique<ImageBytes>();
    image->data = std::make_unique<char[]>(size);
    std::memcpy(image->data.get(), bytes, size);
    // Bytes read under the two caps come to at most 64 MiB, which an int holds.
    image->size = static_cast<int>(size);
    return image;
}

} // namespace

std::vector<unsigned char> ReadPackageEntry(CInFiArchive& package, const std::string& name) {
    InFiStream* stream = package.OpenEntry(name.c_str());
    if (!stream) {
        return {};
    }
    std::vector<unsigned char> bytes;
    const unsigned size = stream->GetSize();
    // The size is checked before the vector grows, and a short read empties it again, so a caller
    // never gets half an entry.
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
    return bytes.empty() ? nullptr : CopyToImageBytes(bytes.data(), bytes.size());
}

std::unique_ptr<ImageBytes> ReadRegularFile(const std::string& path, std::string* why) {
    std::string bytes;
    plat::FileRefusal refusal = plat::FileRefusal::None;
    std::string whyNot;
    if (!plat::ReadRegularFile(path, kImageFileCap, bytes, &refusal)) {
        // Given an error_code, exists() returns false on trouble instead of throwing, so a path it
        // cannot examine is reported as not on disk.
        std::error_code error;
        whyNot = refusal == plat::FileRefusal::CannotOpen && !std::filesystem::exists(path, error)
                     ? "not on disk"
                     : std::string("on disk but ") + plat::RefusalText(refusal);
    } else if (plat::DetectImageFormat(bytes.data(), bytes.size()) == plat::ImageFormat::Unknown) {
        // Only picture files: a preset must not pull arbitrary files of the user's into the program
        // (and from there into the next file saved and shared).
        whyNot = "on disk but no picture the player reads (BMP, PNG, JPEG, GIF, Targa), or a damaged one";
    } else {
        return CopyToImageBytes(bytes.data(), bytes.size());
    }
    if (why) {
        *why = std::move(whyNot);
    }
    return nullptr;
}
